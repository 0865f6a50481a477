/*
 * Turns a line of script text into a server message. The line is first split into a message name
 * and a map of field texts, then the name is matched against the types of the message variant, and
 * each given field is read according to its type in that message. A failure at any step comes back
 * as an error text instead of a message, and nothing is kept between calls.
 */
#include "ScriptMessage.h"

#include <charconv>
#include <limits>
#include <map>
#include <string>
#include <type_traits>

namespace Morvek::DevServer {

namespace P = Core::Protocol;

namespace {

template <class T> struct IsInteger : std::bool_constant<std::is_integral_v<T> && !std::is_same_v<T, bool>> {};

// Reads into a wide integer first so the range is checked before narrowing: 300 for a uint8_t is
// refused, not turned into 44. The whole text must be used, so "12x" fails, and on failure "out"
// is left alone.
template <class T> bool ReadInteger(std::string_view v, T& out) {
    long long n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc{} || end != v.data() + v.size()) return false;
    // Handled apart because the largest uint64_t cast to long long becomes -1, and the general
    // test would then refuse every value.
    if constexpr (std::is_same_v<T, uint64_t>) {
        if (n < 0) return false;
    } else if (n < (long long)std::numeric_limits<T>::min() || n > (long long)std::numeric_limits<T>::max()) {
        return false;
    }
    out = T(n);
    return true;
}

// One field's value from its text; an error text when it does not read.
template <class T> std::string ReadField(std::string_view v, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (v == "true" || v == "1") out = true;
        else if (v == "false" || v == "0") out = false;
        else return "true or false";
    } else if constexpr (IsInteger<T>::value) {
        if (!ReadInteger(v, out)) return "a whole number that fits";
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = std::string(v);
    } else if constexpr (std::is_same_v<T, P::Pos>) {
        uint16_t map = 0;
        uint8_t x = 0, y = 0;
        // In "3,40,52" the commas are at 1 and 4. Without a first comma b takes npos too, so one
        // test covers both; a third comma ends up in y and fails to read there.
        const auto a = v.find(','), b = a == std::string_view::npos ? a : v.find(',', a + 1);
        if (b == std::string_view::npos || !ReadInteger(v.substr(0, a), map) || !ReadInteger(v.substr(a + 1, b - a - 1), x) ||
            !ReadInteger(v.substr(b + 1), y))
            return "a place as map,x,y";
        out = P::PackedMapPos::Make(map, x, y);
    } else if constexpr (std::is_same_v<T, P::Facing>) {
        if (!ReadInteger(v, out.Value) || out.Value < 1 || out.Value > 4) return "a heading 1 to 4";
    } else {
        // Types with no text form still compile through this branch and fail only when a line
        // tries to set them.
        return "a value a script line cannot write";
    }
    return {};
}

// "Name=value" words; a value may be "quoted".
engine::Result<std::map<std::string, std::string>> Words(std::string_view text, std::string& name) {
    std::map<std::string, std::string> fields;
    size_t i = 0;
    auto skip = [&] { while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i; };
    skip();
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') name += text[i++];
    for (skip(); i < text.size(); skip()) {
        const size_t eq = text.find('=', i);
        // A blank before the next equals sign means the current word has none of its own, so it is
        // reported rather than joined to the following field.
        const size_t space = text.find_first_of(" \t", i);
        if (eq == std::string_view::npos || (space != std::string_view::npos && space < eq))
            return engine::Fail("'" + std::string(text.substr(i, space - i)) + "' is not Field=value");
        std::string key(text.substr(i, eq - i)), value;
        i = eq + 1;
        if (i < text.size() && text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) return engine::Fail("the text of " + key + " has no closing quote");
                if (text[i] == '"') { ++i; break; }
                // A backslash makes the next character literal, so an escaped quote does not end
                // the text.
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                value += text[i];
            }
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') value += text[i++];
        }
        if (!fields.emplace(key, value).second) return engine::Fail(key + " is given twice");
    }
    if (name.empty()) return engine::Fail("no message name");
    return fields;
}

// Tries the variant's alternatives one by one, by compile-time recursion, starting at 1, so
// alternative 0 cannot be written. Passing the last one means the name is unknown.
template <size_t I = 1>
engine::Result<P::ServerMessage> Build(const std::string& name, const std::map<std::string, std::string>& fields) {
    if constexpr (I >= std::variant_size_v<P::ServerMessage::Variant>) {
        return engine::Fail("no server message is called '" + name + "'");
    } else {
        using T = std::variant_alternative_t<I, P::ServerMessage::Variant>;
        if (T::MessageName != name) return Build<I + 1>(name, fields);
        T message{};
        std::string error;
        size_t used = 0;
        // Walks the message's fields, not the line's, so a field not given keeps its default.
        // After the first error the rest are skipped, which keeps that error's text.
        VisitFields(message, [&](std::string_view field, auto& value) {
            auto it = fields.find(std::string(field));
            if (it == fields.end() || !error.empty()) return;
            ++used;
            if (std::string want = ReadField(it->second, value); !want.empty())
                error = std::string(field) + " takes " + want + ", not '" + it->second + "'";
        });
        if (!error.empty()) return engine::Fail(error);
        // Fewer matches than given fields means some key belongs to no field; the second walk
        // finds which, for the error text.
        if (used != fields.size())
            for (const auto& [key, value] : fields) {
                bool known = false;
                VisitFields(message, [&](std::string_view field, auto&) { known = known || field == key; });
                if (!known) return engine::Fail(name + " has no field " + key);
            }
        return P::ServerMessage{std::move(message)};
    }
}

} // namespace

engine::Result<P::ServerMessage> ParseServerMessage(std::string_view text) {
    std::string name;
    auto fields = Words(text, name);
    if (!fields) return engine::Fail(fields.ErrorText());
    return Build(name, *fields);
}

} // namespace Morvek::DevServer
