/*
 * Wraps simdjson's DOM parser for reading and builds JSON text for writing. Visit parses the text
 * into a Document, hands its root Value to the caller's function and turns a thrown ParseFailure
 * into a failed result. A Value passes an extended path and the pointer to the document's file
 * name on to the values made from it, so no Value may outlive its Document. On the writing side,
 * the _first stack and _afterKey decide where commas go.
 */
#include <charconv>
#include "Core/Data/Json.h"
#include "engine/core/LogExcerpt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

namespace Morvek::Core::Data::Json {

using simdjson::dom::element_type;

void Value::Fail(const std::string& what) const { throw ParseFailure{*_file + ": " + _path + ": " + what}; }

void Value::RequireObject() const {
    if (!_e.is_object()) Fail("expected an object");
}

// Walks all members without stopping at a match, so a later duplicate replaces an earlier one. For
// {"a":1,"a":2} the key "a" gives 2.
std::optional<Value> Value::Find(std::string_view key) const {
    RequireObject();
    std::optional<Value> found;
    simdjson::dom::object obj = _e.get_object().value_unsafe();
    for (auto field : obj) {
        if (field.key == key) found.emplace(field.value, _path + "." + engine::LogExcerpt(key), _file);
    }
    return found;
}

Value Value::Get(std::string_view key) const {
    auto v = Find(key);
    if (!v) Fail("missing key \"" + std::string(key) + "\"");
    return *v;
}

// Two passes: the first notes the last position of each key, the second calls fn only at those
// positions. {"a":1,"b":2,"a":3} gives last a = 2, b = 1, so fn sees b = 2, then a = 3.
void Value::ForEachMember(const std::function<void(std::string_view, const Value&)>& fn) const {
    RequireObject();
    simdjson::dom::object obj = _e.get_object().value_unsafe();
    // Last occurrence of each key wins; keep document order of those last occurrences.
    std::map<std::string_view, size_t> last;
    size_t i = 0;
    for (auto field : obj) last[field.key] = i++;
    i = 0;
    for (auto field : obj) {
        if (last[field.key] == i) fn(field.key, Value(field.value, _path + "." + engine::LogExcerpt(field.key), _file));
        ++i;
    }
}

size_t Value::Size() const {
    if (!_e.is_array()) Fail("expected an array");
    simdjson::dom::array arr = _e.get_array().value_unsafe();
    return arr.size();
}

void Value::ForEachItem(const std::function<void(size_t, const Value&)>& fn) const {
    if (!_e.is_array()) Fail("expected an array");
    size_t i = 0;
    simdjson::dom::array arr = _e.get_array().value_unsafe();
    for (auto item : arr) {
        fn(i, Value(item, _path + "[" + std::to_string(i) + "]", _file));
        ++i;
    }
}

int64_t Value::Int(int64_t min, int64_t max) const {
    int64_t v = 0;
    switch (_e.type()) {
    case element_type::INT64: v = _e.get_int64().value_unsafe(); break;
    // simdjson uses UINT64 only for integers above the int64 maximum, so none of them can fit the
    // result. A number written as 3.0 is a DOUBLE and ends in the default case. Fail does not
    // return, so no case falls through.
    case element_type::UINT64: Fail("integer out of range");
    default: Fail("expected an integer");
    }
    if (v < min || v > max) Fail("integer " + std::to_string(v) + " outside " + std::to_string(min) + ".." + std::to_string(max));
    return v;
}

double Value::Number() const {
    switch (_e.type()) {
    case element_type::INT64: return double(_e.get_int64().value_unsafe());
    case element_type::UINT64: return double(_e.get_uint64().value_unsafe());
    case element_type::DOUBLE: return _e.get_double().value_unsafe();
    default: Fail("expected a number");
    }
}

bool Value::Bool() const {
    if (!_e.is_bool()) Fail("expected true or false");
    return _e.get_bool().value_unsafe();
}

std::string Value::String() const {
    if (!_e.is_string()) Fail("expected a string");
    return std::string(_e.get_string().value_unsafe());
}

// The fallback replaces an absent key only: a member that is null or of another type still fails.
// The fallback itself is not checked against min..max. The other Or getters treat null and wrong
// types the same way.
int64_t Value::IntOr(std::string_view key, int64_t fallback, int64_t min, int64_t max) const {
    auto v = Find(key);
    return v ? v->Int(min, max) : fallback;
}

double Value::NumberOr(std::string_view key, double fallback) const {
    auto v = Find(key);
    return v ? v->Number() : fallback;
}

bool Value::BoolOr(std::string_view key, bool fallback) const {
    auto v = Find(key);
    return v ? v->Bool() : fallback;
}

std::string Value::StringOr(std::string_view key, std::string fallback) const {
    auto v = Find(key);
    return v ? v->String() : fallback;
}

std::vector<int64_t> Value::IntArray(std::string_view key, size_t n, int64_t min, int64_t max) const {
    Value a = Get(key);
    size_t size = a.Size();
    // Fails through a, not this, so that the error text carries the path of the array. A wrong
    // entry is named by its index, as in $.tracks[2].
    if (n != 0 && size != n) a.Fail("expected " + std::to_string(n) + " entries, found " + std::to_string(size));
    std::vector<int64_t> out;
    out.reserve(size);
    a.ForEachItem([&](size_t, const Value& v) { out.push_back(v.Int(min, max)); });
    return out;
}

engine::Result<std::unique_ptr<Document>> Document::Parse(std::string_view text, std::string file) {
    try {
        // Lives on the heap because Values point at _file; the address stays the same when the
        // unique_ptr is moved to the caller.
        auto doc = std::make_unique<Document>();
        // Copied rather than moved, since the bad_alloc handler below still needs file after doc
        // is gone.
        doc->_file = file;
        // Allocating before the parse is what sets the depth limit. The extra byte keeps the
        // capacity above zero for empty text.
        if (doc->_parser.allocate(text.size() + 1, MaxDepth) != simdjson::SUCCESS)
            return engine::Fail(doc->_file + ": cannot allocate the parser");
        // simdjson may read past the end of its input, so it gets a padded copy. The parsed values
        // live in the parser, and the copy can go when this function returns.
        simdjson::padded_string padded(text);
        auto r = doc->_parser.parse(padded);
        if (r.error() != simdjson::SUCCESS) {
            std::string why = r.error() == simdjson::DEPTH_ERROR ? std::string("nested deeper than 64 levels")
                                                                  : simdjson::error_message(r.error());
            return engine::Fail(doc->_file + ": invalid JSON: " + why);
        }
        doc->_root = r.value_unsafe();
        return doc;
    } catch (const std::bad_alloc&) {
        return engine::Fail(file + ": out of memory");
    }
}

engine::Result<void> Visit(std::string_view text, const std::string& file, const std::function<void(const Value&)>& fn) {
    auto doc = Document::Parse(text, file);
    if (!doc) return doc.Fault();
    try {
        // The document is destroyed when Visit returns, so fn must copy out what it needs and keep
        // no Value.
        fn((*doc)->Root());
        return engine::Ok();
    } catch (const ParseFailure& f) {
        return engine::Fail(f.Text);
    } catch (const std::bad_alloc&) {
        return engine::Fail(file + ": out of memory");
    }
}

// ---- Writer ----

void Writer::Separate() {
    // A value right after its key takes no comma, because Key has already separated the member.
    // Otherwise the innermost container's first item only clears its flag and later ones get a
    // comma. At the top level the stack is empty and nothing is written.
    if (_afterKey) { _afterKey = false; return; }
    if (!_first.empty()) {
        if (!_first.back()) _out += ',';
        _first.back() = false;
    }
}

Writer& Writer::BeginObject() { Separate(); _out += '{'; _first.push_back(true); return *this; }
// Needs a matching Begin before it, as it pops that container's flag. The parent's flag was
// already cleared by Separate in the Begin call.
Writer& Writer::EndObject() { _out += '}'; _first.pop_back(); return *this; }
Writer& Writer::BeginArray() { Separate(); _out += '['; _first.push_back(true); return *this; }
Writer& Writer::EndArray() { _out += ']'; _first.pop_back(); return *this; }

Writer& Writer::Key(std::string_view key) {
    Separate();
    Quote(key);
    _out += ':';
    _afterKey = true;
    return *this;
}

Writer& Writer::Int(int64_t v) { Separate(); _out += std::to_string(v); return *this; }

Writer& Writer::Number(double v) {
    Separate();
    // JSON has no form for infinity or NaN, so both are written as 0.0.
    if (!std::isfinite(v)) v = 0;
    // Shortest form that reads back the same value, independent of the machine's locale.
    char buf[40];
    // The shortest form of a double takes at most 24 characters, so 40 are enough and the error
    // code is not looked at.
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    std::string s(buf, end);
    // Keeps a whole number recognisable as floating point: 5 becomes 5.0, while 1e+20 has an
    // exponent and stays as it is. Value::Int would refuse the 5.0 when read back.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    _out += s;
    return *this;
}

Writer& Writer::Bool(bool v) { Separate(); _out += v ? "true" : "false"; return *this; }
Writer& Writer::Null() { Separate(); _out += "null"; return *this; }

Writer& Writer::String(std::string_view v) {
    Separate();
    Quote(v);
    return *this;
}

void Writer::Quote(std::string_view v) {
    _out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass the c < 0x20 test.
    // They are copied unchanged.
    for (unsigned char c : v) {
        switch (c) {
        case '"': _out += "\\\""; break;
        case '\\': _out += "\\\\"; break;
        case '\n': _out += "\\n"; break;
        case '\r': _out += "\\r"; break;
        case '\t': _out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                _out += buf;
            } else {
                _out += char(c);
            }
        }
    }
    _out += '"';
}

// Moves the text out, so call it last, once every container is closed.
std::string Writer::Take() { return std::move(_out); }

}
