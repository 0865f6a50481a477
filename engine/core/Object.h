#pragma once
// The base of every engine object: an instance id, liveness and metadata.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Variant.h"

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetInstanceId() const { return _id; }

    void SetMeta(const std::string& name, const Variant& value);
    bool HasMeta(const std::string& name) const;
    Variant GetMeta(const std::string& name, const Variant& fallback = Variant()) const;
    void RemoveMeta(const std::string& name);

    // Runs `fn` later on the main thread, after this frame's callbacks; dropped if this object
    // is freed first. Callable from any thread.
    void CallDeferred(std::function<void()> fn) const;

    // Access by name to the members registered with ClassDB (tests and automation). An unknown
    // name logs an error and gives nil (Set: false).
    std::string GetClass() const; // the registered class name, "Object" when not registered
    bool HasMethod(const std::string& method) const;
    Variant Call(const std::string& method, const std::vector<Variant>& args = {});
    Variant Get(const std::string& property) const;
    bool Set(const std::string& property, const Variant& value);
    // Like Call, later on the main thread; dropped if this object is freed first. Any thread.
    void CallDeferredByName(const std::string& method, std::vector<Variant> args = {}) const;

protected:
    // From here on the object reads as freed (ids, weak references, IsInstanceValid), though its
    // destructor is still running: for a base whose destructor outlives the derived parts and
    // calls out (a node deleting its children). Runs at the latest in ~Object.
    void RetireInternal();

private:
    ObjectId _id;
    std::map<std::string, Variant> _meta;
};

// The registry of live objects. Lookups are safe from any thread.
//
// An id names a slot of a table and the slot's generation: the low 32 bits are the slot, the high
// 32 bits the generation it had when the object took it. Freeing an object clears its slot and a
// later object gets the next generation, so an old id never names the new object. A slot whose
// generation runs out is not used again. Checking an id is two plain reads, without a lock.
namespace ObjectDB {
Object* Get(ObjectId id);       // null once freed
bool IsLive(const Object* obj); // safe on a dangling pointer
size_t Count();

struct SlotInternal {
    std::atomic<ObjectId> Id{0}; // the living object's id, 0 while free
    std::atomic<Object*> Obj{nullptr};
    uint32_t NextGeneration = 1; // only touched under the registry's lock
};
constexpr uint32_t ChunkBitsInternal = 12;
constexpr uint32_t ChunkSlotsInternal = 1u << ChunkBitsInternal;
constexpr uint32_t MaxChunksInternal = 1u << 16;
// Chunks are added as objects grow in number and never move or go away.
extern std::atomic<SlotInternal*> ChunksInternal[MaxChunksInternal];

inline const SlotInternal* SlotOfInternal(ObjectId id) {
    const uint32_t index = uint32_t(id);
    const uint32_t chunk = index >> ChunkBitsInternal;
    if (chunk >= MaxChunksInternal) return nullptr;
    const SlotInternal* slots = ChunksInternal[chunk].load(std::memory_order_acquire);
    return slots ? &slots[index & (ChunkSlotsInternal - 1)] : nullptr;
}

// Whether the object of this id is still alive: the cheap form of Get(id) != nullptr.
inline bool IsLive(ObjectId id) {
    if (id == 0) return false;
    const SlotInternal* slot = SlotOfInternal(id);
    return slot && slot->Id.load(std::memory_order_acquire) == id;
}
} // namespace ObjectDB

inline bool IsInstanceValid(const Object* obj) { return obj && ObjectDB::IsLive(obj); }
inline bool IsInstanceValid(ObjectId id) { return ObjectDB::IsLive(id); }

// A weak handle to an object that may be freed by its owner. It keeps the pointer it was given and
// the object's id, so a check is a read of the id's slot, and no cast.
template <typename T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(const T* obj) : _obj(const_cast<T*>(obj)), _id(obj ? obj->GetInstanceId() : 0) {}
    T* Get() const { return ObjectDB::IsLive(_id) ? _obj : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return ObjectDB::IsLive(_id); }
    void Reset() {
        _obj = nullptr;
        _id = 0;
    }
    ObjectId Id() const { return _id; }

private:
    T* _obj = nullptr;
    ObjectId _id = 0;
};

} // namespace engine
