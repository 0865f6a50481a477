#include "engine/core/Object.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Deferred.h"

namespace engine {

namespace {
struct Registry {
    std::shared_mutex lock;
    std::unordered_map<ObjectId, Object*> byId;
    std::unordered_set<const Object*> live;
    ObjectId next = 1;
};
Registry& Reg() {
    static Registry* r = new Registry(); // never destroyed: objects may outlive static teardown
    return *r;
}
} // namespace

Object::Object() {
    auto& r = Reg();
    std::unique_lock g(r.lock);
    _id = r.next++;
    r.byId.emplace(_id, this);
    r.live.insert(this);
}

Object::~Object() {
    auto& r = Reg();
    std::unique_lock g(r.lock);
    r.byId.erase(_id);
    r.live.erase(this);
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
    auto& r = Reg();
    std::shared_lock g(r.lock);
    auto it = r.byId.find(id);
    return it == r.byId.end() ? nullptr : it->second;
}
bool IsLive(const Object* obj) {
    auto& r = Reg();
    std::shared_lock g(r.lock);
    return r.live.count(obj) != 0;
}
size_t Count() {
    auto& r = Reg();
    std::shared_lock g(r.lock);
    return r.byId.size();
}
} // namespace ObjectDB

} // namespace engine
