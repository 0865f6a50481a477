#pragma once
// The class registry: script classes registered by name with their base, a factory and the members the
// engine may call, read or write by name (the host makes the root from "Main"; tests and automation
// reach members by name). Registration and lookups happen on the main thread.
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/Object.h"
#include "engine/core/Variant.h"

namespace engine {

// Conversions between Variant and the C++ types of registered members, by the engine's rules.
template <typename T> std::remove_cvref_t<T> FromVariant(const Variant& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Variant>) return v;
    else if constexpr (std::is_same_v<U, bool>) return v.AsBool();
    else if constexpr (std::is_enum_v<U>) return static_cast<U>(v.AsInt());
    else if constexpr (std::is_integral_v<U>) return static_cast<U>(v.AsInt());
    else if constexpr (std::is_floating_point_v<U>) return static_cast<U>(v.AsFloat());
    else if constexpr (std::is_same_v<U, std::string>) return v.AsString();
    else if constexpr (std::is_same_v<U, Vector2>) return v.AsVector2();
    else if constexpr (std::is_same_v<U, Vector2i>) {
        if (auto p = v.TryGet<Vector2i>()) return *p;
        Vector2 f = v.AsVector2();
        return Vector2i(int(f.X), int(f.Y));
    } else if constexpr (std::is_same_v<U, Rect2>) {
        auto p = v.TryGet<Rect2>();
        return p ? *p : Rect2();
    } else if constexpr (std::is_same_v<U, Color>) return v.AsColor();
    else if constexpr (std::is_same_v<U, Array>) return v.AsArray();
    else if constexpr (std::is_same_v<U, Dictionary>) return v.AsDictionary();
    else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<U>>>)
        return dynamic_cast<U>(v.AsObject());
    else static_assert(sizeof(U) == 0, "no Variant conversion for this type");
}

template <typename T> Variant ToVariant(const T& v) {
    if constexpr (std::is_enum_v<T>) return Variant(static_cast<int64_t>(v));
    else if constexpr (std::is_pointer_v<T>) return Variant(static_cast<const Object*>(v));
    else return Variant(v);
}

class ClassDB {
public:
    using Factory = std::function<Object*()>;
    using Method = std::function<Variant(Object&, const std::vector<Variant>&)>;
    using Getter = std::function<Variant(const Object&)>;
    using Setter = std::function<void(Object&, const Variant&)>;

    struct MethodInfo {
        Method call;
        int argCount = 0;
    };
    struct PropertyInfo {
        Getter get;
        Setter set; // empty when read-only
    };
    struct ClassInfo {
        std::string name;
        std::string base;
        Factory factory;
        std::map<std::string, MethodInfo> methods;
        std::map<std::string, PropertyInfo> properties;
    };

    template <typename T> class Builder;

    static ClassDB& Singleton();

    // Registers (or replaces) a class. `type` lets an object find its class by its dynamic type.
    ClassInfo& RegisterClass(const std::string& name, const std::string& base, std::type_index type, Factory factory);
    // One line per class, then one line per member:
    //     db.Register<Main>("Main", "Node").Method("Quit", &Main::Quit).Field("Frames", &Main::_frames);
    template <typename T> Builder<T> Register(const std::string& name, const std::string& base);
    void UnregisterClass(const std::string& name);

    bool ClassExists(const std::string& name) const;
    std::vector<std::string> GetClassList() const;
    std::string GetParentClass(const std::string& name) const;
    bool IsParentClass(const std::string& name, const std::string& ancestor) const;
    // A new instance, or null (with a logged reason) when the class is unknown or has no factory.
    Object* Instantiate(const std::string& name) const;

    const ClassInfo* Find(const std::string& name) const;
    const ClassInfo* FindByType(std::type_index type) const;
    // Members are looked up in the class, then its registered bases.
    const MethodInfo* FindMethod(const std::string& className, const std::string& method) const;
    const PropertyInfo* FindProperty(const std::string& className, const std::string& property) const;

private:
    std::map<std::string, ClassInfo> _classes;
    std::map<std::type_index, std::string> _byType;
};

// Members whose names end in "ForTests" are test probes: registered in debug builds only.
template <typename T> class ClassDB::Builder {
public:
    explicit Builder(ClassInfo& info) : _info(info) {}

    template <typename R, typename... A> Builder& Method(const std::string& name, R (T::*fn)(A...)) {
        if (SkipProbe(name)) return *this;
        _info.methods[name] = {Bind<R, A...>(name, [fn](T& self, A... a) -> R { return (self.*fn)(std::forward<A>(a)...); }), int(sizeof...(A))};
        return *this;
    }
    template <typename R, typename... A> Builder& Method(const std::string& name, R (T::*fn)(A...) const) {
        if (SkipProbe(name)) return *this;
        _info.methods[name] = {Bind<R, A...>(name, [fn](T& self, A... a) -> R { return (self.*fn)(std::forward<A>(a)...); }), int(sizeof...(A))};
        return *this;
    }
    // A data member, readable and writable by name.
    template <typename F> Builder& Field(const std::string& name, F T::*member) {
        if (SkipProbe(name)) return *this;
        _info.properties[name] = {
            [member](const Object& o) -> Variant { return ToVariant(dynamic_cast<const T&>(o).*member); },
            [member](Object& o, const Variant& v) { dynamic_cast<T&>(o).*member = FromVariant<F>(v); }};
        return *this;
    }
    // A property made of a getter and an optional setter.
    template <typename G, typename S> Builder& Property(const std::string& name, G (T::*getter)() const, void (T::*setter)(S)) {
        _info.properties[name] = {
            [getter](const Object& o) -> Variant { return ToVariant((dynamic_cast<const T&>(o).*getter)()); },
            [setter](Object& o, const Variant& v) { (dynamic_cast<T&>(o).*setter)(FromVariant<S>(v)); }};
        return *this;
    }
    template <typename G> Builder& Property(const std::string& name, G (T::*getter)() const) {
        _info.properties[name] = {[getter](const Object& o) -> Variant { return ToVariant((dynamic_cast<const T&>(o).*getter)()); }, {}};
        return *this;
    }

private:
    static bool SkipProbe(const std::string& name) {
        static const std::string suffix = "ForTests";
        bool probe = name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        return probe && !OS::IsDebugBuild();
    }
    template <typename R, typename... A, typename F> ClassDB::Method Bind(const std::string& name, F call) {
        return [name, call](Object& o, const std::vector<Variant>& args) -> Variant {
            if (args.size() != sizeof...(A)) {
                GD::PushError("[engine] Call '" + name + "': expected " + std::to_string(sizeof...(A)) + " arguments, got " +
                              std::to_string(args.size()));
                return {};
            }
            T* self = dynamic_cast<T*>(&o);
            if (!self) return {};
            return Invoke<R, A...>(*self, call, args, std::index_sequence_for<A...>{});
        };
    }
    template <typename R, typename... A, typename F, size_t... I>
    static Variant Invoke(T& self, const F& call, const std::vector<Variant>& args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            call(self, FromVariant<A>(args[I])...);
            return {};
        } else {
            return ToVariant(call(self, FromVariant<A>(args[I])...));
        }
    }

    ClassInfo& _info;
};

template <typename T> ClassDB::Builder<T> ClassDB::Register(const std::string& name, const std::string& base) {
    static_assert(std::is_base_of_v<Object, T>, "registered classes derive from Object");
    Factory factory;
    if constexpr (std::is_default_constructible_v<T>) factory = [] { return static_cast<Object*>(new T()); };
    return Builder<T>(RegisterClass(name, base, std::type_index(typeid(T)), std::move(factory)));
}

} // namespace engine
