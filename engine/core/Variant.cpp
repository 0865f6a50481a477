/*
 * Converts and compares the dynamic value, and implements the array and dictionary it can hold. A
 * container reaches its elements through a shared pointer, so copying one, or a Variant that holds
 * one, gives a second handle to the same elements. The As... conversions branch on the held type
 * and return a default where there is no conversion, so callers who must tell the cases apart
 * check GetType first. An object is held as an id and looked up in ObjectDB on each access.
 * Nothing here locks, so handles used from several threads need outside synchronisation.
 */
#include "engine/core/Variant.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Object.h"

namespace engine {

// The other methods dereference _items without a null check, which holds because construction
// creates the vector. A moved-from Array has no vector and must be assigned before its next use.
Array::Array() : _items(std::make_shared<std::vector<Variant>>()) {}
size_t Array::Size() const { return _items->size(); }
void Array::Append(const Variant& v) { _items->push_back(v); }
// No bounds check: i must be below Size(). An Append through any handle to the same storage may
// reallocate it and leave the returned reference dangling.
Variant& Array::operator[](size_t i) { return (*_items)[i]; }
const Variant& Array::operator[](size_t i) const { return (*_items)[i]; }
void Array::Clear() { _items->clear(); }
// Handles to the same storage are equal without looking at the elements, so an array holding NaN
// equals its own copy. Otherwise elements are compared in order, nested containers included.
bool Array::operator==(const Array& o) const { return _items == o._items || *_items == *o._items; }
const std::vector<Variant>& Array::Items() const { return *_items; }

Dictionary::Dictionary() : _items(std::make_shared<std::vector<std::pair<Variant, Variant>>>()) {}
size_t Dictionary::Size() const { return _items->size(); }
// A linear scan using Variant's ==, so Int 1 and Float 1.0 are the same key.
bool Dictionary::Has(const Variant& key) const {
    for (const auto& kv : *_items)
        if (kv.first == key) return true;
    return false;
}
// Returns a copy and adds nothing on a miss. A nested container in the copy still shares its
// elements with the stored one.
Variant Dictionary::Get(const Variant& key, const Variant& fallback) const {
    for (const auto& kv : *_items)
        if (kv.first == key) return kv.second;
    return fallback;
}
// Looking up a missing key adds it with a Nil value, so a plain read should use Get or Has. A
// later insertion or erase can invalidate the reference.
Variant& Dictionary::operator[](const Variant& key) {
    for (auto& kv : *_items)
        if (kv.first == key) return kv.second;
    _items->emplace_back(key, Variant());
    return _items->back().second;
}
// Later entries move down one place, so the order is kept. The loop ends at the erase because the
// iterator is no longer valid after it.
bool Dictionary::Erase(const Variant& key) {
    for (auto it = _items->begin(); it != _items->end(); ++it)
        if (it->first == key) { _items->erase(it); return true; }
    return false;
}
void Dictionary::Clear() { _items->clear(); }
// Insertion order counts: {a:1, b:2} and {b:2, a:1} differ unless they are the same storage.
bool Dictionary::operator==(const Dictionary& o) const { return _items == o._items || *_items == *o._items; }
const std::vector<std::pair<Variant, Variant>>& Dictionary::Items() const { return *_items; }

// A null pointer leaves the value Nil rather than an Object with id 0.
Variant::Variant(const Object* o) {
    if (o) _v = ObjectRef{o->GetInstanceId()};
}

namespace {
// Reads a number from the start of the text and ignores what follows: "1.5abc" gives 1.5. It
// returns false only when strtod consumed nothing.
bool ParseDouble(const std::string& s, double& out) {
    const char* begin = s.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    char* end = nullptr;
    out = std::strtod(begin, &end);
    return end != begin;
}
} // namespace

bool Variant::AsBool() const {
    switch (GetType()) {
    case Type::Bool: return std::get<bool>(_v);
    case Type::Int: return std::get<int64_t>(_v) != 0;
    case Type::Float: return std::get<double>(_v) != 0.0;
    case Type::String: {
        const auto& s = std::get<std::string>(_v);
        if (s == "true" || s == "True") return true;
        if (s == "false" || s == "False") return false;
        double d;
        // Text that starts with a number counts by its value, so "0.0" is false. Other text is
        // true unless empty.
        return ParseDouble(s, d) ? d != 0.0 : !s.empty();
    }
    case Type::Object: return AsObject() != nullptr;
    case Type::Nil: return false;
    // Vectors, colours and containers are true even when zero or empty.
    default: return true;
    }
}

int64_t Variant::AsInt() const {
    switch (GetType()) {
    case Type::Bool: return std::get<bool>(_v) ? 1 : 0;
    case Type::Int: return std::get<int64_t>(_v);
    case Type::Float: {
        double d = std::get<double>(_v);
        // NaN is the one value unequal to itself; casting it to an integer would be undefined.
        if (!(d == d)) return 0;
        // Casting a double outside the int64 range is undefined, so values are clamped slightly
        // before the limit of about 9.22e18.
        if (d >= 9.2e18) return INT64_MAX;
        if (d <= -9.2e18) return INT64_MIN;
        return int64_t(d);
    }
    case Type::String: {
        const auto& s = std::get<std::string>(_v);
        if (s == "true") return 1;
        double d;
        if (!ParseDouble(s, d)) return 0;
        // Goes through the Float case for its clamping and truncation: "-2.7" gives -2. Whole
        // numbers above 2^53 can lose their last digits on the way.
        return Variant(d).AsInt();
    }
    default: return 0;
    }
}

double Variant::AsFloat() const {
    switch (GetType()) {
    case Type::Bool: return std::get<bool>(_v) ? 1.0 : 0.0;
    case Type::Int: return double(std::get<int64_t>(_v));
    case Type::Float: return std::get<double>(_v);
    case Type::String: {
        const auto& s = std::get<std::string>(_v);
        if (s == "true") return 1.0;
        double d;
        return ParseDouble(s, d) ? d : 0.0;
    }
    default: return 0.0;
    }
}

std::string Variant::AsString() const {
    char buf[160];
    switch (GetType()) {
    case Type::Nil: return "";
    case Type::Bool: return std::get<bool>(_v) ? "true" : "false";
    case Type::Int: return std::to_string(std::get<int64_t>(_v));
    case Type::Float: {
        double d = std::get<double>(_v);
        // Shortest text that reads back to the same value; whole numbers keep no ".0".
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        // to_chars writes no terminator, so r.ptr marks the end. The longest result for a double
        // has 24 characters, well within buf.
        return std::string(buf, r.ptr);
    }
    case Type::String: return std::get<std::string>(_v);
    case Type::Vector2: {
        auto v = std::get<Vector2>(_v);
        // %g keeps six significant digits, so unlike the Float case this text may not read back
        // exactly: 1234567 prints as 1.23457e+06.
        std::snprintf(buf, sizeof buf, "(%g, %g)", v.X, v.Y);
        return buf;
    }
    case Type::Vector2i: {
        auto v = std::get<Vector2i>(_v);
        std::snprintf(buf, sizeof buf, "(%d, %d)", v.X, v.Y);
        return buf;
    }
    case Type::Rect2: {
        auto r = std::get<Rect2>(_v);
        std::snprintf(buf, sizeof buf, "[P: (%g, %g), S: (%g, %g)]", r.Position.X, r.Position.Y, r.Size.X, r.Size.Y);
        return buf;
    }
    case Type::Color: {
        auto c = std::get<Color>(_v);
        std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", c.R, c.G, c.B, c.A);
        return buf;
    }
    case Type::Array: return "[Array]";
    case Type::Dictionary: return "{Dictionary}";
    // Prints the stored id without a lookup, so it also works after the object is freed.
    case Type::Object: return "<Object#" + std::to_string(std::get<ObjectRef>(_v).Id) + ">";
    }
    return "";
}

Vector2 Variant::AsVector2() const {
    if (auto v = std::get_if<Vector2>(&_v)) return *v;
    if (auto v = std::get_if<Vector2i>(&_v)) return Vector2(float(v->X), float(v->Y));
    return {};
}
Color Variant::AsColor() const {
    if (auto v = std::get_if<Color>(&_v)) return *v;
    if (auto s = std::get_if<std::string>(&_v)) return Color::FromHtml(*s);
    return {};
}
Array Variant::AsArray() const {
    if (auto v = std::get_if<Array>(&_v)) return *v;
    // A new, empty array with no tie to this Variant: what is appended to it doesn't show up here.
    return {};
}
Dictionary Variant::AsDictionary() const {
    if (auto v = std::get_if<Dictionary>(&_v)) return *v;
    return {};
}
ObjectId Variant::AsObjectId() const {
    if (auto v = std::get_if<ObjectRef>(&_v)) return v->Id;
    return 0;
}
Object* Variant::AsObject() const { return ObjectDB::Get(AsObjectId()); }

bool Variant::operator==(const Variant& o) const {
    // Numbers compare by value across int and float, as the engine does.
    if ((GetType() == Type::Int || GetType() == Type::Float) && (o.GetType() == Type::Int || o.GetType() == Type::Float)) {
        // Compared as integers, because as doubles 2^53 and 2^53 + 1 would be equal.
        if (GetType() == Type::Int && o.GetType() == Type::Int) return std::get<int64_t>(_v) == std::get<int64_t>(o._v);
        return AsFloat() == o.AsFloat();
    }
    // Different types are unequal here: Bool true isn't equal to Int 1, nor a Vector2i to a
    // Vector2.
    return _v == o._v;
}

} // namespace engine
