#pragma once
// JSON reading and writing for the data tables. Reading follows the house rules for data files: strict
// JSON (no comments, no trailing commas), nesting depth at most 64, and a repeated key's last value wins.
// Every failure names the file and the JSON path ("chars.json: $.bodies[3].walk: ...").
#include "Core/Data/ParseFailure.h"
#include "engine/core/Result.h"

#include <simdjson.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core::Data::Json {

constexpr size_t MaxDepth = 64;

// One value of a parsed document with its path, for error texts.
class Value {
public:
    Value(simdjson::dom::element e, std::string path, const std::string* file) : _e(e), _path(std::move(path)), _file(file) {}

    const std::string& Path() const { return _path; }
    [[noreturn]] void Fail(const std::string& what) const;

    bool IsNull() const { return _e.is_null(); }
    bool IsObject() const { return _e.is_object(); }
    bool IsArray() const { return _e.is_array(); }
    bool IsBool() const { return _e.is_bool(); }

    // Object members: the last member with that key, or none / a failure when required.
    std::optional<Value> Find(std::string_view key) const;
    Value Get(std::string_view key) const;
    // Every member in document order; a repeated key is reported once, with its last value, at its last place.
    void ForEachMember(const std::function<void(std::string_view key, const Value&)>& fn) const;

    // Array items in order.
    size_t Size() const;
    void ForEachItem(const std::function<void(size_t index, const Value&)>& fn) const;

    int64_t Int(int64_t min = std::numeric_limits<int64_t>::min(), int64_t max = std::numeric_limits<int64_t>::max()) const;
    double Number() const;
    bool Bool() const;
    std::string String() const;

    // Shorthands for a member: required, or the fallback when the key is absent.
    int64_t Int(std::string_view key, int64_t min, int64_t max) const { return Get(key).Int(min, max); }
    int64_t IntOr(std::string_view key, int64_t fallback, int64_t min, int64_t max) const;
    double NumberOr(std::string_view key, double fallback) const;
    bool BoolOr(std::string_view key, bool fallback) const;
    std::string StringOr(std::string_view key, std::string fallback) const;

    // A member's integer array of exactly n entries (n = 0: any length up to max).
    std::vector<int64_t> IntArray(std::string_view key, size_t n, int64_t min, int64_t max) const;

private:
    void RequireObject() const;
    simdjson::dom::element _e;
    std::string _path;
    const std::string* _file;
};

// A parsed document; keeps the parser alive while values are read. Its values' getters throw, so code
// outside the data library reads them inside Visit or Read.
class Document {
public:
    // The document, or why the text is not JSON.
    static engine::Result<std::unique_ptr<Document>> Parse(std::string_view text, std::string file);
    Value Root() const { return Value(_root, "$", &_file); }

private:
    simdjson::dom::parser _parser;
    simdjson::dom::element _root;
    std::string _file;
};

// Runs a reading function over a document; a failure of the document or of any value read comes back as the
// result's text. The reading function may call the value getters, which fail by throwing a ParseFailure that
// this call catches in the data library, so nothing thrown reaches the caller.
engine::Result<void> Visit(std::string_view text, const std::string& file, const std::function<void(const Value&)>& fn);

template <class T>
engine::Result<T> Read(std::string_view text, const std::string& file, const std::function<T(const Value&)>& fn) {
    std::optional<T> out;
    auto visited = Visit(text, file, [&](const Value& root) { out.emplace(fn(root)); });
    if (!visited) return visited.Fault();
    return std::move(*out);
}

// A small writer producing compact, valid JSON with members in the order written.
class Writer {
public:
    Writer& BeginObject();
    Writer& EndObject();
    Writer& BeginArray();
    Writer& EndArray();
    Writer& Key(std::string_view key);
    Writer& Int(int64_t v);
    Writer& Number(double v);
    Writer& Bool(bool v);
    Writer& String(std::string_view v);
    Writer& Null();
    // Key + value shorthands.
    Writer& Field(std::string_view key, int64_t v) { return Key(key).Int(v); }
    Writer& Field(std::string_view key, int v) { return Key(key).Int(v); }
    Writer& Field(std::string_view key, double v) { return Key(key).Number(v); }
    Writer& Field(std::string_view key, bool v) { return Key(key).Bool(v); }
    Writer& Field(std::string_view key, std::string_view v) { return Key(key).String(v); }
    Writer& Field(std::string_view key, const char* v) { return Key(key).String(v); }
    template <class Seq>
    Writer& IntArray(std::string_view key, const Seq& seq) {
        Key(key).BeginArray();
        for (auto v : seq) Int(int64_t(v));
        return EndArray();
    }
    std::string Take();

private:
    void Separate();
    void Quote(std::string_view v);
    std::string _out;
    std::vector<bool> _first;  // per open container: no item written yet
    bool _afterKey = false;
};

}
