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

private:
    ObjectId _id;
    std::map<std::string, Variant> _meta;
};

// The registry of live objects. Lookups are safe from any thread.
namespace ObjectDB {
Object* Get(ObjectId id);       // null once freed
bool IsLive(const Object* obj); // safe on a dangling pointer
size_t Count();
} // namespace ObjectDB

inline bool IsInstanceValid(const Object* obj) { return obj && ObjectDB::IsLive(obj); }
inline bool IsInstanceValid(ObjectId id) { return ObjectDB::Get(id) != nullptr; }

// A weak handle to an object that may be freed by its owner.
template <typename T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(const T* obj) : _id(obj ? obj->GetInstanceId() : 0) {}
    T* Get() const { return _id ? dynamic_cast<T*>(ObjectDB::Get(_id)) : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { _id = 0; }
    ObjectId Id() const { return _id; }

private:
    ObjectId _id = 0;
};

} // namespace engine
