/*
 * Keeps two maps, class records by name and names by C++ type, and serves Object's access by name
 * from them. A call, read or write goes from the object's dynamic type to its registered name,
 * then up the chain of base names to the first record that has the member, whose stored function
 * does the work. Bases are linked by name and looked up at each query, so a class may be
 * registered before its base.
 */
#include "engine/core/ClassDB.h"

#include "engine/core/Deferred.h"

namespace engine {

ClassDB& ClassDB::Singleton() {
    static ClassDB* db = new ClassDB(); // never destroyed: objects may be freed during static teardown
    return *db;
}

ClassDB::ClassInfo& ClassDB::RegisterClass(const std::string& name, const std::string& base, std::type_index type, Factory factory) {
    // A name registered again keeps the members already in its record. The returned reference
    // stays valid while other classes are added, because std::map does not move its elements;
    // Builder relies on this.
    auto& info = _classes[name];
    info.name = name;
    info.base = base;
    info.factory = std::move(factory);
    _byType.insert_or_assign(type, name);
    return info;
}

void ClassDB::UnregisterClass(const std::string& name) {
    _classes.erase(name);
    // Several types can map to one name, so the whole map is searched by value.
    std::erase_if(_byType, [&](const auto& kv) { return kv.second == name; });
}

bool ClassDB::ClassExists(const std::string& name) const { return _classes.count(name) != 0; }

std::vector<std::string> ClassDB::GetClassList() const {
    std::vector<std::string> out;
    for (const auto& kv : _classes) out.push_back(kv.first);
    return out;
}

std::string ClassDB::GetParentClass(const std::string& name) const {
    auto* info = Find(name);
    // Empty both for an unknown class and for one without a base, which ends the loop in
    // IsParentClass.
    return info ? info->base : std::string();
}

bool ClassDB::IsParentClass(const std::string& name, const std::string& ancestor) const {
    // Bounded: a registration mistake that makes a cycle must not hang.
    std::string cur = name;
    for (int depth = 0; depth < 64 && !cur.empty(); ++depth) {
        // Compared before any lookup, so a class counts as its own ancestor, and a base matches by
        // name even if it was never registered itself.
        if (cur == ancestor) return true;
        cur = GetParentClass(cur);
    }
    return false;
}

Object* ClassDB::Instantiate(const std::string& name) const {
    auto* info = Find(name);
    if (!info) {
        GD::PushError("[engine] no class named '" + name + "' is registered");
        return nullptr;
    }
    // Register leaves the factory empty for a type that has no default constructor.
    if (!info->factory) {
        GD::PushError("[engine] class '" + name + "' cannot be instantiated by name");
        return nullptr;
    }
    return info->factory();
}

const ClassDB::ClassInfo* ClassDB::Find(const std::string& name) const {
    auto it = _classes.find(name);
    return it == _classes.end() ? nullptr : &it->second;
}

const ClassDB::ClassInfo* ClassDB::FindByType(std::type_index type) const {
    // Matches the exact type only: an object of an unregistered subclass is not found through its
    // registered base, and GetClass then answers "Object".
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : Find(it->second);
}

const ClassDB::MethodInfo* ClassDB::FindMethod(const std::string& className, const std::string& method) const {
    const ClassInfo* info = Find(className);
    // The nearest class wins, so a derived class's method hides a base's of the same name. The
    // depth limit stops a cycle of bases, as in IsParentClass.
    for (int depth = 0; info && depth < 64; ++depth) {
        auto it = info->methods.find(method);
        if (it != info->methods.end()) return &it->second;
        info = Find(info->base);
    }
    return nullptr;
}

const ClassDB::PropertyInfo* ClassDB::FindProperty(const std::string& className, const std::string& property) const {
    const ClassInfo* info = Find(className);
    for (int depth = 0; info && depth < 64; ++depth) {
        auto it = info->properties.find(property);
        if (it != info->properties.end()) return &it->second;
        info = Find(info->base);
    }
    return nullptr;
}

// Object's access by name lives here, next to the registry it reads.

std::string Object::GetClass() const {
    auto* info = ClassDB::Singleton().FindByType(std::type_index(typeid(*this)));
    return info ? info->name : std::string("Object");
}

bool Object::HasMethod(const std::string& method) const {
    return ClassDB::Singleton().FindMethod(GetClass(), method) != nullptr;
}

Variant Object::Call(const std::string& method, const std::vector<Variant>& args) {
    auto* m = ClassDB::Singleton().FindMethod(GetClass(), method);
    if (!m) {
        GD::PushError("[engine] Call: " + GetClass() + " has no method '" + method + "'");
        return {};
    }
    return m->call(*this, args);
}

Variant Object::Get(const std::string& property) const {
    auto* p = ClassDB::Singleton().FindProperty(GetClass(), property);
    if (!p) {
        GD::PushError("[engine] Get: " + GetClass() + " has no property '" + property + "'");
        return {};
    }
    return p->get(*this);
}

bool Object::Set(const std::string& property, const Variant& value) {
    auto* p = ClassDB::Singleton().FindProperty(GetClass(), property);
    // A read-only property has an empty setter, and calling an empty std::function would throw.
    if (!p || !p->set) {
        GD::PushError("[engine] Set: " + GetClass() + " has no writable property '" + property + "'");
        return false;
    }
    p->set(*this, value);
    return true;
}

void Object::CallDeferredByName(const std::string& method, std::vector<Variant> args) const {
    ObjectId id = GetInstanceId();
    // Posts the id rather than `this`, since the object may be freed before the queue runs; the
    // lookup then gives null and the call is dropped. The method name is resolved only at that
    // point, so an unknown one is logged then.
    Deferred::Post(id, [id, method, args = std::move(args)] {
        if (Object* o = ObjectDB::Get(id)) o->Call(method, args);
    });
}

} // namespace engine
