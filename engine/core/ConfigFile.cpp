/*
 * Keeps settings as named sections of key and Variant pairs, and turns them into text and back,
 * either plain or encrypted under a pass phrase. Saving runs EncodeToText and hands the text, or
 * its ciphertext, to FileAccess in one piece. Loading reads the whole file, decrypts and
 * authenticates it if needed, and ends in ParseInto, which drives the Parser cursor and stores
 * each pair through SetValue. What Encode writes and what Parser::ParseValue reads must therefore
 * change together. The load and parse methods clear the sections first and again on a syntax
 * error, so a failed load leaves the object empty and not half filled.
 */
#include "engine/core/ConfigFile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>

#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/LogExcerpt.h"
#include "engine/core/StringUtil.h"

namespace engine {

// ---- Sections and values ----

const ConfigFile::Section* ConfigFile::FindSection(const std::string& name) const {
    // A linear search that compares names exactly, case included. Use the pointer before adding or
    // removing sections, since either may move or destroy what it points to.
    for (const auto& s : _sections)
        if (s.name == name) return &s;
    return nullptr;
}
ConfigFile::Section* ConfigFile::FindSection(const std::string& name) {
    for (auto& s : _sections)
        if (s.name == name) return &s;
    return nullptr;
}

// A missing section and a missing key both give the fallback. A stored nil cannot be confused with
// them, because SetValue erases a key instead of storing nil.
Variant ConfigFile::GetValue(const std::string& section, const std::string& key, const Variant& fallback) const {
    if (const Section* s = FindSection(section))
        for (const auto& kv : s->values)
            if (kv.first == key) return kv.second;
    return fallback;
}

namespace {
// Names the text form can write and read back unchanged.
bool WritableSection(const std::string& s) { return s.find_first_of("]\n\r") == std::string::npos && Str::Trim(s) == s; }
// The refused names are those the parser would read differently: "a=b" would come back as key a
// with the value b, and a leading ';', '#' or '[' would turn the line into a comment or a section
// header.
bool WritableKey(const std::string& k) {
    return !k.empty() && k.find_first_of("=\n\r") == std::string::npos && Str::Trim(k) == k && k[0] != ';' && k[0] != '#' &&
           k[0] != '[';
}
} // namespace

// ParseInto also stores through here, so the rules on names and nil hold for loaded text as well
// as for values set in code. A refused name is logged and leaves the settings as they were.
void ConfigFile::SetValue(const std::string& section, const std::string& key, const Variant& value) {
    if (!WritableSection(section) || !WritableKey(key)) {
        GD::PushError("[config] refused the name [" + LogExcerpt(section) + "] '" + LogExcerpt(key) + "': it cannot be saved");
        return;
    }
    // Nil means removal, so "key=null" in a file drops a value that an earlier line gave to the
    // same key.
    if (value.IsNil()) {
        EraseSectionKey(section, key);
        return;
    }
    Section* s = FindSection(section);
    if (!s) {
        // New sections and keys go at the end, and saving follows that order. The search just
        // above keeps section names unique.
        _sections.push_back({section, {}});
        s = &_sections.back();
    }
    // An existing key is overwritten where it stands, so it keeps its place in the saved text.
    // When a file repeats a key in a section, the last value wins.
    for (auto& kv : s->values)
        if (kv.first == key) { kv.second = value; return; }
    s->values.emplace_back(key, value);
}

bool ConfigFile::HasSection(const std::string& section) const { return FindSection(section) != nullptr; }

bool ConfigFile::HasSectionKey(const std::string& section, const std::string& key) const {
    if (const Section* s = FindSection(section))
        for (const auto& kv : s->values)
            if (kv.first == key) return true;
    return false;
}

void ConfigFile::EraseSection(const std::string& section) {
    std::erase_if(_sections, [&](const Section& s) { return s.name == section; });
}

void ConfigFile::EraseSectionKey(const std::string& section, const std::string& key) {
    Section* s = FindSection(section);
    if (!s) return;
    // Removing the last key removes the section too, so HasSection turns false. The pointer s is
    // dead after EraseSection and must not be used below it.
    std::erase_if(s->values, [&](const auto& kv) { return kv.first == key; });
    if (s->values.empty()) EraseSection(section);
}

std::vector<std::string> ConfigFile::GetSections() const {
    std::vector<std::string> out;
    for (const auto& s : _sections) out.push_back(s.name);
    return out;
}

std::vector<std::string> ConfigFile::GetSectionKeys(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = FindSection(section))
        for (const auto& kv : s->values) out.push_back(kv.first);
    return out;
}

// ---- Text form ----

namespace {

// to_chars without a precision gives the shortest digits that read back as the same double, and it
// ignores the locale, so the decimal mark is a point everywhere. 3.0 comes out as "3" and gets
// ".0" added, while 1e+30 has an 'e' and stays as it is.
std::string FormatFloat(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    // Keeps the value a float when read back.
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative, pass
    // the test for control characters and be escaped. As it is, UTF-8 sequences are copied through
    // unchanged.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

// Appends the text form of one value to out and calls itself for the items of arrays and
// dictionaries. Each form written here needs a matching branch in ParseValue.
void Encode(const Variant& v, std::string& out) {
    switch (v.GetType()) {
    case Variant::Type::Nil:
    // An object has no text form. As a key's own value the null erases the key on loading; inside
    // an array or dictionary it stays as a nil item, which keeps the positions of the others.
    case Variant::Type::Object: out += "null"; return;
    case Variant::Type::Bool: out += v.AsBool() ? "true" : "false"; return;
    case Variant::Type::Int: out += std::to_string(v.AsInt()); return;
    case Variant::Type::Float: out += FormatFloat(v.AsFloat()); return;
    case Variant::Type::String: out += Quote(v.AsString()); return;
    case Variant::Type::Vector2: {
        auto p = *v.TryGet<Vector2>();
        out += "Vector2(" + FormatFloat(p.X) + ", " + FormatFloat(p.Y) + ")";
        return;
    }
    case Variant::Type::Vector2i: {
        auto p = *v.TryGet<Vector2i>();
        out += "Vector2i(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
        return;
    }
    case Variant::Type::Rect2: {
        auto r = *v.TryGet<Rect2>();
        out += "Rect2(" + FormatFloat(r.Position.X) + ", " + FormatFloat(r.Position.Y) + ", " + FormatFloat(r.Size.X) + ", " +
               FormatFloat(r.Size.Y) + ")";
        return;
    }
    case Variant::Type::Color: {
        auto c = *v.TryGet<Color>();
        out += "Color(" + FormatFloat(c.R) + ", " + FormatFloat(c.G) + ", " + FormatFloat(c.B) + ", " + FormatFloat(c.A) + ")";
        return;
    }
    case Variant::Type::Array: {
        out += "[";
        const auto& items = v.TryGet<Array>()->Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) out += ", ";
            Encode(items[i], out);
        }
        out += "]";
        return;
    }
    case Variant::Type::Dictionary: {
        out += "{";
        const auto& items = v.TryGet<Dictionary>()->Items();
        for (size_t i = 0; i < items.size(); ++i) {
            // Each entry gets its own line, with the comma at the end of the line before. One
            // entry gives a brace, a newline, the entry, a newline and the closing brace; an empty
            // dictionary is just "{}".
            out += i ? ",\n" : "\n";
            Encode(items[i].first, out);
            out += ": ";
            Encode(items[i].second, out);
        }
        out += items.empty() ? "}" : "\n}";
        return;
    }
    }
}

// A cursor over the whole text, so arrays, dictionaries and strings may span lines.
class Parser {
public:
    // Holds a reference and not a copy, so the text must outlive the parser and stay unchanged
    // while it runs.
    Parser(const std::string& text) : _t(text) {}

    bool Eof() const { return _p >= _t.size(); }
    // Returning '\0' at the end lets callers compare characters without a bounds check. A zero
    // byte in the text looks the same, so code that must tell them apart asks Eof.
    char Peek() const { return Eof() ? '\0' : _t[_p]; }
    int Line() const { return _line; }
    const std::string& Message() const { return _message; }

    void SkipSpaceOnLine() {
        while (!Eof() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r')) ++_p;
    }
    void SkipSpaceAndNewlines() {
        while (!Eof() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) Advance();
    }
    void SkipToEndOfLine() {
        while (!Eof() && Peek() != '\n') ++_p;
    }
    // Keeps the line number for error messages. Code that moves _p directly must know that it is
    // not stepping over a newline, or count it itself as ParseString does.
    void Advance() {
        if (Peek() == '\n') ++_line;
        ++_p;
    }
    // After a section header or a value: only blanks or a comment may follow on the line.
    bool EndOfStatement() {
        // Blanks include '\r', so lines ending in CRLF pass. The newline itself is left for the
        // main loop, which counts it through Advance.
        SkipSpaceOnLine();
        if (Peek() == ';' || Peek() == '#') SkipToEndOfLine();
        if (!Eof() && Peek() != '\n') return Fail("unexpected text after the value");
        return true;
    }
    bool Fail(const std::string& message) {
        // The first message wins, as it is the closest to the cause. Returning false lets callers
        // write "return Fail(...)".
        if (_message.empty()) _message = message;
        return false;
    }

    bool ParseSection(std::string& name) {
        ++_p; // '['
        // The name ends at the first ']' and must close on the same line. "[ audio ]" gives
        // "audio", and "[]" leads back to the unnamed section.
        size_t start = _p;
        while (!Eof() && Peek() != ']' && Peek() != '\n') ++_p;
        if (Peek() != ']') return Fail("section header without ']'");
        name = Str::Trim(std::string_view(_t).substr(start, _p - start));
        ++_p;
        return EndOfStatement();
    }

    bool ParseKey(std::string& key) {
        // The key runs to the first '=', so "a=b=c" has the key a and leaves "b=c" as the value
        // text. Blanks around the key are trimmed, and quotes would count as part of it.
        size_t start = _p;
        while (!Eof() && Peek() != '=' && Peek() != '\n') ++_p;
        if (Peek() != '=') return Fail("a line that is neither a section, a key=value pair nor a comment");
        key = Str::Trim(std::string_view(_t).substr(start, _p - start));
        ++_p;
        if (key.empty()) return Fail("an empty key");
        return true;
    }

    // Picks the form from the first character, or from a whole word for names and constants. It
    // assigns out only on success and leaves the cursor right after the value, where the caller
    // checks what follows.
    bool ParseValue(Variant& out, int depth = 0) {
        if (depth > MaxDepth) return Fail("values nested too deeply");
        // A key's value starts on its own line; inside arrays and dictionaries lines may break.
        if (depth == 0) SkipSpaceOnLine();
        else SkipSpaceAndNewlines();
        char c = Peek();
        if (c == '"') {
            std::string s;
            if (!ParseString(s)) return false;
            out = Variant(std::move(s));
            return true;
        }
        if (c == '[') return ParseArray(out, depth);
        if (c == '{') return ParseDictionary(out, depth);
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
            // Tested before ParseNumber, which accepts only digits, signs, points and exponents
            // and would fail on the letters.
            if (_t.compare(_p, 4, "-inf") == 0) { _p += 4; out = Variant(-INFINITY); return true; }
            return ParseNumber(out);
        }
        // Collects the whole word before comparing, so "trueish" is reported as unknown and not
        // read as true with text left over.
        std::string word;
        while (!Eof() && (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_')) word += _t[_p++];
        if (word == "true") { out = Variant(true); return true; }
        if (word == "false") { out = Variant(false); return true; }
        if (word == "null") { out = Variant(); return true; }
        if (word == "inf") { out = Variant(INFINITY); return true; }
        if (word == "nan") { out = Variant(NAN); return true; }
        if (word == "Vector2" || word == "Vector2i" || word == "Rect2" || word == "Color") {
            std::vector<double> n;
            if (!ParseNumberList(n)) return false;
            if (word == "Vector2" && n.size() == 2) out = Variant(Vector2(float(n[0]), float(n[1])));
            else if (word == "Vector2i" && n.size() == 2) {
                // Converting a component out of int's range would be undefined.
                for (double d : n)
                    if (!(d >= double(INT32_MIN) && d <= double(INT32_MAX))) return Fail("a Vector2i component out of range");
                // The negated range test above also turns nan away, since nan fails both
                // comparisons. Fractions are cut toward zero, so 1.9 becomes 1 and -1.9 becomes
                // -1.
                out = Variant(Vector2i(int(n[0]), int(n[1])));
            }
            else if (word == "Rect2" && n.size() == 4) out = Variant(Rect2(float(n[0]), float(n[1]), float(n[2]), float(n[3])));
            else if (word == "Color" && (n.size() == 3 || n.size() == 4))
                out = Variant(Color(float(n[0]), float(n[1]), float(n[2]), n.size() == 4 ? float(n[3]) : 1.0f));
            else return Fail("wrong number of components for " + LogExcerpt(word));
            return true;
        }
        return Fail(word.empty() ? "a missing value" : "an unknown value '" + LogExcerpt(word) + "'");
    }

private:
    // Bounds the recursion between ParseValue, ParseArray and ParseDictionary, so deep nesting
    // ends in an error before it can exhaust the stack. A key's own value has depth 0 and the
    // items of an array in it have depth 1.
    static constexpr int MaxDepth = 64;

    bool ParseString(std::string& out) {
        ++_p; // opening quote
        while (true) {
            if (Eof()) return Fail("a string without its closing quote");
            char c = _t[_p];
            if (c == '"') { ++_p; return true; }
            // A string may contain raw newlines, which are kept in the value. They are counted
            // here because this loop does not go through Advance.
            if (c == '\n') ++_line;
            if (c != '\\') { out += c; ++_p; continue; }
            ++_p;
            if (Eof()) return Fail("a string without its closing quote");
            char e = _t[_p++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                char32_t cp;
                if (!Hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF && _t.compare(_p, 2, "\\u") == 0) {
                    _p += 2;
                    char32_t low;
                    if (!Hex4(low)) return false;
                    if (low >= 0xDC00 && low <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else cp = Str::ReplacementChar;
                }
                Str::AppendUtf8(out, cp);
                break;
            }
            default: return Fail(std::string("an unknown escape '\\") + e + "'");
            }
        }
    }

    bool Hex4(char32_t& out) {
        // The length is checked once up front, so the loop can read four characters without
        // testing for the end. Both letter cases are accepted: 00e9 and 00E9 each give 233.
        if (_p + 4 > _t.size()) return Fail("a short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = _t[_p++];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return Fail("a bad \\u escape");
            out = out * 16 + char32_t(d);
        }
        return true;
    }

    bool ParseNumber(Variant& out) {
        size_t start = _p;
        if (Peek() == '-' || Peek() == '+') ++_p;
        bool isFloat = false;
        // Scans loosely and leaves the judging to the conversion below: "1.2.3" is taken whole and
        // then refused. A sign is taken only at the start or right after the exponent letter.
        while (!Eof()) {
            char c = Peek();
            if (c >= '0' && c <= '9') { ++_p; continue; }
            if (c == '.' || c == 'e' || c == 'E') {
                isFloat = true;
                ++_p;
                if ((c == 'e' || c == 'E') && (Peek() == '-' || Peek() == '+')) ++_p;
                continue;
            }
            break;
        }
        std::string text = _t.substr(start, _p - start);
        // from_chars does not accept a leading plus, so it is stepped over for floats.
        const char* b = text.c_str() + (text[0] == '+' ? 1 : 0);
        const char* e = text.c_str() + text.size();
        if (isFloat) {
            double d = 0;
            auto r = std::from_chars(b, e, d);
            // Both tests are needed. The error code catches values outside double's range such as
            // 1e999, and the pointer catches leftovers, as in "1.2.3", where conversion stops at
            // the second point.
            if (r.ec != std::errc() || r.ptr != e) return Fail("a bad number '" + LogExcerpt(text) + "'");
            out = Variant(d);
        } else {
            int64_t i = 0;
            if (!Str::TryParseInt64(text, i)) return Fail("a bad or too large integer '" + LogExcerpt(text) + "'");
            out = Variant(i);
        }
        return true;
    }

    // Reads the bracketed components of Vector2, Vector2i, Rect2 and Color. The caller checks how
    // many there are, because the right number depends on the type's name.
    bool ParseNumberList(std::vector<double>& out) {
        SkipSpaceOnLine();
        if (Peek() != '(') return Fail("'(' expected");
        ++_p;
        while (true) {
            SkipSpaceAndNewlines();
            if (Peek() == ')') { ++_p; return true; }
            // A component too large for a float is written back as inf, so the words read here as well.
            if (_t.compare(_p, 4, "-inf") == 0) { _p += 4; out.push_back(-INFINITY); }
            else if (_t.compare(_p, 3, "inf") == 0) { _p += 3; out.push_back(INFINITY); }
            else if (_t.compare(_p, 3, "nan") == 0) { _p += 3; out.push_back(NAN); }
            else {
                Variant v;
                if (!ParseNumber(v)) return false;
                // AsFloat lets whole numbers stand as components, so "Vector2(1, 2)" reads like
                // "Vector2(1.0, 2.0)".
                out.push_back(v.AsFloat());
            }
            SkipSpaceAndNewlines();
            if (Peek() == ',') { ++_p; continue; }
            if (Peek() != ')') return Fail("',' or ')' expected");
        }
    }

    bool ParseArray(Variant& out, int depth) {
        ++_p; // '['
        Array a;
        while (true) {
            SkipSpaceAndNewlines();
            if (Eof()) return Fail("an array without its ']'");
            // This test comes at the top of each round, so "[]" is accepted and so is a comma
            // before the bracket: "[1, 2,]" has two items. A comma with nothing before it fails as
            // a missing value.
            if (Peek() == ']') { ++_p; out = Variant(a); return true; }
            Variant item;
            if (!ParseValue(item, depth + 1)) return false;
            a.Append(item);
            SkipSpaceAndNewlines();
            if (Peek() == ',') { ++_p; continue; }
            if (Peek() != ']') return Fail("',' or ']' expected in an array");
        }
    }

    bool ParseDictionary(Variant& out, int depth) {
        ++_p; // '{'
        Dictionary d;
        while (true) {
            SkipSpaceAndNewlines();
            if (Eof()) return Fail("a dictionary without its '}'");
            if (Peek() == '}') { ++_p; out = Variant(d); return true; }
            // Keys go through ParseValue too, so a key can be a number or any other value form,
            // and a text key needs quotes.
            Variant key, value;
            if (!ParseValue(key, depth + 1)) return false;
            SkipSpaceAndNewlines();
            if (Peek() != ':') return Fail("':' expected in a dictionary");
            ++_p;
            if (!ParseValue(value, depth + 1)) return false;
            // A repeated key overwrites the earlier value, so the last one in the text counts.
            d[key] = value;
            SkipSpaceAndNewlines();
            if (Peek() == ',') { ++_p; continue; }
            if (Peek() != '}') return Fail("',' or '}' expected in a dictionary");
        }
    }

    const std::string& _t;
    size_t _p = 0;
    int _line = 1;
    std::string _message;
};

} // namespace

// The unnamed section needs its own pass at the front: written after a header, its keys would be
// read back as part of that header's section.
std::string ConfigFile::EncodeToText() const {
    std::string out;
    // Keys set before any section come first, without a header.
    for (const auto& s : _sections) {
        if (!s.name.empty()) continue;
        for (const auto& kv : s.values) {
            out += kv.first + "=";
            Encode(kv.second, out);
            out += "\n";
        }
        out += "\n";
    }
    for (const auto& s : _sections) {
        if (s.name.empty()) continue;
        out += "[" + s.name + "]\n\n";
        for (const auto& kv : s.values) {
            out += kv.first + "=";
            Encode(kv.second, out);
            out += "\n";
        }
        out += "\n";
    }
    return out;
}

// Reads statement by statement until the end or the first error. The current section carries over
// from its header to the keys below it; a header with no keys creates no section, and a repeated
// header adds to the existing one.
Error ConfigFile::ParseInto(const std::string& text, const std::string& source) {
    _sections.clear();
    Parser p(text);
    std::string section;
    // A UTF-8 byte order mark is tolerated.
    size_t skip = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    // Advance can be used for the mark because none of its bytes is a newline, so the line count
    // stays at 1.
    for (size_t i = 0; i < skip; ++i) p.Advance();
    bool ok = true;
    while (ok) {
        p.SkipSpaceAndNewlines();
        if (p.Eof()) break;
        char c = p.Peek();
        if (c == ';' || c == '#') { p.SkipToEndOfLine(); continue; }
        if (c == '[') { ok = p.ParseSection(section); continue; }
        std::string key;
        Variant value;
        // The pair is stored only after the rest of the line has been checked, so "a=1 2" fails
        // without storing 1.
        ok = p.ParseKey(key) && p.ParseValue(value) && p.EndOfStatement();
        if (ok) SetValue(section, key, value);
    }
    if (!ok) {
        _sections.clear();
        GD::PushError("[config] " + source + ":" + std::to_string(p.Line()) + ": " + p.Message());
        return Error::ParseError;
    }
    return Error::Ok;
}

Error ConfigFile::Parse(const std::string& text) { return ParseInto(text, "text"); }

Error ConfigFile::Parse(const std::string& text, const std::string& source) {
    _sections.clear();
    return ParseInto(text, source);
}

namespace {
// The file's bytes, or the error after logging it (a missing file is not logged).
std::optional<std::string> ReadSettingsFile(const std::string& path, Error& err) {
    // MaxBytes caps how much a load may bring into memory; a larger file comes back as an error.
    auto read = FileAccess::ReadWhole(path, ConfigFile::MaxBytes);
    err = read.Err();
    if (err != Error::Ok && err != Error::FileNotFound) {
        // Indexed by the numeric value of read.Why, so the words must stand in the order of
        // FileAccess::Problem. The assertion notices an added entry but not a changed order.
        static constexpr const char* Why[] = {"", "missing", "a folder", "a pipe", "a device", "a socket", "not a file", "too large", "unreadable", "outside its folder"};
        static_assert(std::size(Why) == size_t(FileAccess::Problem::BadPath) + 1, "a word for every problem");
        GD::PushError("[config] cannot read '" + path + "': " + Why[int(read.Why)]);
    }
    return std::move(read.Bytes);
}
} // namespace

// Cleared before reading, so a missing or unreadable file leaves no settings from an earlier load
// behind.
Error ConfigFile::Load(const std::string& path) {
    _sections.clear();
    Error err = Error::Ok;
    auto text = ReadSettingsFile(path, err);
    if (!text) return err;
    return ParseInto(*text, path);
}

Error ConfigFile::Save(const std::string& path) const {
    std::string text = EncodeToText();
    Error err = FileAccess::StoreFileAtomic(path, text.data(), text.size(), false);
    if (err != Error::Ok) GD::PushError("[config] cannot save '" + path + "': " + ErrorName(err));
    return err;
}

// ---- Encrypted form ----
//
// "MRVC" | version 1 | kdf 1 (PBKDF2-HMAC-SHA256) | rounds u32 LE | salt 16 | nonce 12 | ciphertext | tag 16
// The header is authenticated with the text, so changing any byte of the file breaks the tag.

namespace {
constexpr char Magic[4] = {'M', 'R', 'V', 'C'};
constexpr uint8_t FormatVersion = 1, KdfPbkdf2Sha256 = 1;
constexpr size_t SaltSize = 16, NonceSize = 12, TagSize = 16, KeySize = 32;
// Comes to 38 bytes: the rounds start at offset 6, the salt at 10, the nonce at 26 and the
// ciphertext at 38. Both directions use these offsets, so a changed layout needs a new
// FormatVersion.
constexpr size_t HeaderSize = 4 + 1 + 1 + 4 + SaltSize + NonceSize;
// A tampered round count must not make a load hang.
constexpr uint32_t MinRounds = 10000, MaxRounds = 5000000;

// Stretches the pass phrase into the 32 bytes that AES-256 needs. The time taken grows with
// rounds, and the same phrase, salt and rounds give the same key, which is why the file carries
// the last two.
bool DeriveKey(const std::string& pass, const uint8_t* salt, uint32_t rounds, uint8_t* key) {
    return PKCS5_PBKDF2_HMAC(pass.data(), int(pass.size()), salt, int(SaltSize), int(rounds), EVP_sha256(), int(KeySize), key) == 1;
}

// Frees the cipher context on every way out. Allocation can fail, so users test ctx before the
// first call on it.
struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};
} // namespace

Error ConfigFile::SaveEncryptedPass(const std::string& path, const std::string& pass) const {
    std::string text = EncodeToText();
    // GCM adds no padding, so the ciphertext is as long as the text: 100 bytes of settings make a
    // file of 38 + 100 + 16 = 154 bytes.
    std::vector<uint8_t> out(HeaderSize + text.size() + TagSize);
    uint8_t* h = out.data();
    std::memcpy(h, Magic, 4);
    h[4] = FormatVersion;
    h[5] = KdfPbkdf2Sha256;
    uint32_t rounds = KeyDerivationRounds;
    // Writes the low byte first whatever the machine's byte order: 10000, or 0x2710, is stored as
    // 10 27 00 00. KeyDerivationRounds must lie between MinRounds and MaxRounds, or loading would
    // refuse the file.
    for (int i = 0; i < 4; ++i) h[6 + i] = uint8_t(rounds >> (8 * i));
    uint8_t* salt = h + 10;
    uint8_t* nonce = salt + SaltSize;
    // Drawn afresh for each save. GCM loses its protection when a nonce is used twice with one
    // key, and a new salt also gives a new key for the same phrase.
    if (RAND_bytes(salt, int(SaltSize)) != 1 || RAND_bytes(nonce, int(NonceSize)) != 1) {
        GD::PushError("[config] no random bytes for '" + path + "'");
        return Error::Failed;
    }
    uint8_t key[KeySize];
    if (!DeriveKey(pass, salt, rounds, key)) return Error::Failed;
    CipherCtx c;
    int len = 0;
    // The order is fixed by OpenSSL: choose the cipher, set the nonce length, then give key and
    // nonce. The update with a null output authenticates the header without encrypting it and must
    // come before the text. The tag exists only after the final call.
    bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, int(NonceSize), nullptr) == 1 &&
              EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key, nonce) == 1 &&
              EVP_EncryptUpdate(c.ctx, nullptr, &len, h, int(HeaderSize)) == 1 &&
              EVP_EncryptUpdate(c.ctx, out.data() + HeaderSize, &len, reinterpret_cast<const uint8_t*>(text.data()), int(text.size())) == 1 &&
              EVP_EncryptFinal_ex(c.ctx, out.data() + HeaderSize + size_t(len), &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, int(TagSize), out.data() + HeaderSize + text.size()) == 1;
    OPENSSL_cleanse(key, sizeof key);
    // Wiped before ok is tested, so a failed encryption clears the key and the plain text too.
    // OPENSSL_cleanse is used because a compiler may drop a memset on memory that is not read
    // again.
    OPENSSL_cleanse(text.data(), text.size());
    if (!ok) {
        GD::PushError("[config] cannot encrypt '" + path + "'");
        return Error::Failed;
    }
    Error err = FileAccess::StoreFileAtomic(path, out.data(), out.size(), true);
    if (err != Error::Ok) GD::PushError("[config] cannot save '" + path + "': " + ErrorName(err));
    return err;
}

Error ConfigFile::LoadEncryptedPass(const std::string& path, const std::string& pass) {
    _sections.clear();
    Error err = Error::Ok;
    auto data = ReadSettingsFile(path, err);
    if (!data) return err;
    return ParseEncrypted(*data, pass, path);
}

// Checks run from cheap to costly, and each makes the next one possible: the size before the
// magic, the full header before its fields, the round count before the key derivation.
Error ConfigFile::ParseEncrypted(const std::string& bytes, const std::string& pass, const std::string& path) {
    _sections.clear();
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    if (data.empty()) {
        GD::PushError("[config] '" + path + "' is empty");
        return Error::FileCorrupt;
    }
    if (data.size() < 4 || std::memcmp(data.data(), Magic, 4) != 0) {
        GD::PushError("[config] '" + path + "' is not an encrypted settings file");
        return Error::FileUnrecognized;
    }
    // Guarantees at least 54 bytes, so the header reads below stay in bounds and the subtraction
    // for cipherSize cannot wrap. Exactly 54 means an empty text, which is valid.
    if (data.size() < HeaderSize + TagSize) {
        GD::PushError("[config] '" + path + "' is truncated");
        return Error::FileCorrupt;
    }
    const uint8_t* h = data.data();
    if (h[4] != FormatVersion || h[5] != KdfPbkdf2Sha256) {
        GD::PushError("[config] '" + path + "' has an unknown format version");
        return Error::FileUnrecognized;
    }
    uint32_t rounds = 0;
    for (int i = 0; i < 4; ++i) rounds |= uint32_t(h[6 + i]) << (8 * i);
    // The round count is used before the tag can vouch for it, since the key depends on it. Hence
    // the range test here.
    if (rounds < MinRounds || rounds > MaxRounds) {
        GD::PushError("[config] '" + path + "' is damaged");
        return Error::FileCorrupt;
    }
    const uint8_t* salt = h + 10;
    const uint8_t* nonce = salt + SaltSize;
    size_t cipherSize = data.size() - HeaderSize - TagSize;
    std::vector<uint8_t> tag(data.end() - TagSize, data.end());
    std::string text(cipherSize, '\0');
    uint8_t key[KeySize];
    if (!DeriveKey(pass, salt, rounds, key)) return Error::Failed;
    CipherCtx c;
    int len = 0;
    // Mirrors the encryption: the same header bytes go in first as authenticated data. The
    // expected tag must be set before the final call, which compares it and fails on a mismatch.
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, int(NonceSize), nullptr) == 1 &&
              EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key, nonce) == 1 &&
              EVP_DecryptUpdate(c.ctx, nullptr, &len, h, int(HeaderSize)) == 1 &&
              EVP_DecryptUpdate(c.ctx, reinterpret_cast<uint8_t*>(text.data()), &len, data.data() + HeaderSize, int(cipherSize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, int(TagSize), tag.data()) == 1 &&
              EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<uint8_t*>(text.data()) + len, &len) == 1;
    OPENSSL_cleanse(key, sizeof key);
    // Text decrypted before the tag check is unverified, so it is wiped and not parsed. A wrong
    // phrase and a changed byte both show up only as a tag mismatch, so the message names both.
    if (!ok) {
        OPENSSL_cleanse(text.data(), text.size());
        GD::PushError("[config] '" + path + "': wrong pass phrase or damaged file");
        return Error::Unauthorized;
    }
    // Parsing finishes before the wipe below, as the parser reads from this very buffer. The text
    // is wiped whether or not parsing succeeded, while the parsed values stay in memory.
    Error err = ParseInto(text, path);
    OPENSSL_cleanse(text.data(), text.size());
    return err;
}

} // namespace engine
