/*
 * Declares a tagged value built on std::variant, with array and dictionary types that hold such
 * values themselves. The type tag is the index of the active alternative in _v, so it can't
 * disagree with the data. Copying a Variant copies numbers, text and vectors but shares the
 * elements of containers. An object is stored as an id, which doesn't keep it alive.
 */
#pragma once
// The dynamic value that settings hold and that calls by name pass.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Object;
// Array and Dictionary are alternatives inside Variant, so they must be defined first. A shared
// pointer to a vector lets them do so while Variant is still incomplete.
class Variant;
using ObjectId = uint64_t;

// Arrays and dictionaries are shared by reference, as in the engine's scripting model.
class Array {
public:
    Array();
    size_t Size() const;
    bool IsEmpty() const { return Size() == 0; }
    void Append(const Variant& v);
    Variant& operator[](size_t i);
    const Variant& operator[](size_t i) const;
    void Clear();
    bool operator==(const Array& o) const;
    // Refers to the shared storage itself, so don't append or clear through any handle while
    // iterating over it.
    const std::vector<Variant>& Items() const;

private:
    std::shared_ptr<std::vector<Variant>> _items;
};

// Keys keep their insertion order.
class Dictionary {
public:
    Dictionary();
    size_t Size() const;
    bool Has(const Variant& key) const;
    Variant Get(const Variant& key, const Variant& fallback) const;
    Variant& operator[](const Variant& key);
    bool Erase(const Variant& key);
    void Clear();
    bool operator==(const Dictionary& o) const;
    const std::vector<std::pair<Variant, Variant>>& Items() const;

private:
    // A flat list of pairs rather than a map: this keeps the insertion order and makes each lookup
    // linear in the size.
    std::shared_ptr<std::vector<std::pair<Variant, Variant>>> _items;
};

// Gives ids a type of their own, so that _v tells an object reference from a number.
struct ObjectRef {
    ObjectId Id = 0;
    bool operator==(const ObjectRef&) const = default;
};

class Variant {
public:
    // The order must match the alternatives of _v, since GetType casts the index: a double sits at
    // index 3, which is Float. Add or move entries in both places together.
    enum class Type { Nil, Bool, Int, Float, String, Vector2, Vector2i, Rect2, Color, Array, Dictionary, Object };

    Variant() = default;
    Variant(bool v) : _v(v) {}
    Variant(int v) : _v(int64_t(v)) {}
    Variant(unsigned v) : _v(int64_t(v)) {}
    Variant(long v) : _v(int64_t(v)) {}
    Variant(long long v) : _v(int64_t(v)) {}
    Variant(unsigned long v) : _v(int64_t(v)) {}
    // Values above INT64_MAX wrap to negative: UINT64_MAX is stored as -1.
    Variant(unsigned long long v) : _v(int64_t(v)) {}
    Variant(float v) : _v(double(v)) {}
    Variant(double v) : _v(v) {}
    // Without this overload a string literal would convert to bool. The pointer must not be null.
    Variant(const char* v) : _v(std::string(v)) {}
    Variant(std::string v) : _v(std::move(v)) {}
    Variant(Vector2 v) : _v(v) {}
    Variant(Vector2i v) : _v(v) {}
    Variant(Rect2 v) : _v(v) {}
    Variant(Color v) : _v(v) {}
    Variant(Array v) : _v(std::move(v)) {}
    Variant(Dictionary v) : _v(std::move(v)) {}
    Variant(const Object* o);

    Type GetType() const { return Type(_v.index()); }
    bool IsNil() const { return GetType() == Type::Nil; }

    // Conversions follow the engine's rules: numbers and bools convert freely,
    // text parses as a number ("1.5", "true"), anything else gives the zero value.
    bool AsBool() const;
    int64_t AsInt() const;
    double AsFloat() const;
    std::string AsString() const;
    Vector2 AsVector2() const;
    Color AsColor() const;
    Array AsArray() const;
    Dictionary AsDictionary() const;
    ObjectId AsObjectId() const;
    Object* AsObject() const; // null when freed

    // No conversion: T must be the stored type itself, so TryGet<double> on an Int gives null. The
    // pointer is good until the Variant is reassigned or destroyed.
    template <typename T> const T* TryGet() const { return std::get_if<T>(&_v); }

    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector2i, Rect2, Color, Array, Dictionary, ObjectRef> _v;
};

} // namespace engine
