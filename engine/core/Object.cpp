#include "engine/core/Object.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

#include "engine/core/Deferred.h"

namespace engine {

namespace ObjectDB {
std::atomic<SlotInternal*> ChunksInternal[MaxChunksInternal];
}

namespace {
using ObjectDB::ChunkSlotsInternal;
using ObjectDB::ChunksInternal;
using ObjectDB::MaxChunksInternal;
using ObjectDB::SlotInternal;

struct Registry {
    std::shared_mutex lock;
    std::unordered_set<const Object*> live; // for IsLive on a pointer that may dangle
    std::vector<uint32_t> freeSlots;          // most recently freed last, so a hot slot stays in cache
    uint32_t chunks = 0;
    uint32_t used = 0; // slots ever handed out
    size_t count = 0;
};
Registry& Reg() {
    static Registry* r = new Registry(); // never destroyed: objects may outlive static teardown
    return *r;
}

SlotInternal& SlotAt(uint32_t index) {
    return ChunksInternal[index / ChunkSlotsInternal].load(std::memory_order_relaxed)[index % ChunkSlotsInternal];
}

// Under the registry's lock.
uint32_t TakeSlot(Registry& r) {
    if (!r.freeSlots.empty()) {
        const uint32_t index = r.freeSlots.back();
        r.freeSlots.pop_back();
        return index;
    }
    if (r.used == r.chunks * ChunkSlotsInternal) {
        if (r.chunks == MaxChunksInternal) {
            std::fputs("ObjectDB: out of object slots\n", stderr);
            std::abort();
        }
        ChunksInternal[r.chunks].store(new SlotInternal[ChunkSlotsInternal], std::memory_order_release);
        ++r.chunks;
    }
    return r.used++;
}
} // namespace

Object::Object() {
    auto& r = Reg();
    std::unique_lock g(r.lock);
    const uint32_t index = TakeSlot(r);
    SlotInternal& slot = SlotAt(index);
    _id = ObjectId(slot.NextGeneration) << 32 | index;
    // The pointer is in place before the id says the slot is taken.
    slot.Obj.store(this, std::memory_order_release);
    slot.Id.store(_id, std::memory_order_release);
    r.live.insert(this);
    ++r.count;
}

Object::~Object() { RetireInternal(); }

void Object::RetireInternal() {
    auto& r = Reg();
    std::unique_lock g(r.lock);
    const uint32_t index = uint32_t(_id);
    SlotInternal& slot = SlotAt(index);
    if (slot.Id.load(std::memory_order_relaxed) != _id) return; // retired already
    slot.Id.store(0, std::memory_order_release);
    slot.Obj.store(nullptr, std::memory_order_release);
    r.live.erase(this);
    --r.count;
    // A slot whose generation has run out stays empty: reusing it could bring an old id back.
    if (++slot.NextGeneration != 0) r.freeSlots.push_back(index);
}

void Object::SetMeta(const std::string& name, const Variant& value) { _meta[name] = value; }
bool Object::HasMeta(const std::string& name) const { return _meta.count(name) != 0; }
Variant Object::GetMeta(const std::string& name, const Variant& fallback) const {
    auto it = _meta.find(name);
    return it == _meta.end() ? fallback : it->second;
}
void Object::RemoveMeta(const std::string& name) { _meta.erase(name); }

void Object::CallDeferred(std::function<void()> fn) const { Deferred::Post(_id, std::move(fn)); }

namespace ObjectDB {
Object* Get(ObjectId id) {
    if (id == 0) return nullptr;
    const SlotInternal* slot = SlotOfInternal(id);
    if (!slot || slot->Id.load(std::memory_order_acquire) != id) return nullptr;
    Object* obj = slot->Obj.load(std::memory_order_acquire);
    // Read again: the slot may have been freed and taken by another object in between.
    return slot->Id.load(std::memory_order_acquire) == id ? obj : nullptr;
}
bool IsLive(const Object* obj) {
    auto& r = Reg();
    std::shared_lock g(r.lock);
    return r.live.count(obj) != 0;
}
size_t Count() {
    auto& r = Reg();
    std::shared_lock g(r.lock);
    return r.count;
}
} // namespace ObjectDB

} // namespace engine
