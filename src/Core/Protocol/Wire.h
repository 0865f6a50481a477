#pragma once
// Wire value types and the primitive encoder and decoder every message is built from.
//
// Integers are little-endian; bool is one byte 0 or 1; f32 is IEEE 754 binary32 little-endian; Str is a u16 byte
// length and UTF-8 bytes (checked on decode); List<T> is a u16 count and the elements; Opt<T> is a u8 flag (0 none,
// 1 present) and the value; Array<T, N> is N elements without a count; a record is its fields in declared order.
// Decoding is a trust boundary: every read checks the bytes left, counts are checked against the bytes left before
// anything is reserved, and the first fault stops the reader with a message (no exceptions).
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Morvek::Core::Protocol {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;
using f32 = float;
using Str = std::string;
template <class T> using List = std::vector<T>;
template <class T> using Opt = std::optional<T>;
template <class T, std::size_t N> using Array = std::array<T, N>;

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

// A map position packed in 32 bits: map number in bits 0-15, x in bits 16-23, y in bits 24-31.
// On the wire it is the u32, which is the same bytes as u16 map, u8 x, u8 y.
struct PackedMapPos {
    u32 Value = 0;

    static constexpr PackedMapPos Make(u16 map, u8 x, u8 y) {
        return {static_cast<u32>(map) | (static_cast<u32>(x) << 16) | (static_cast<u32>(y) << 24)};
    }
    constexpr u16 Map() const { return static_cast<u16>(Value & 0xFFFFu); }
    constexpr u8 X() const { return static_cast<u8>((Value >> 16) & 0xFFu); }
    constexpr u8 Y() const { return static_cast<u8>(Value >> 24); }
    bool operator==(const PackedMapPos&) const = default;
};
using Pos = PackedMapPos;

// A heading 1..4 (1 up, 2 right, 3 down = facing the viewer, 4 left); any other byte is a malformed message.
struct Facing {
    static constexpr u8 Up = 1, Right = 2, Down = 3, Left = 4;
    u8 Value = Down;
    bool operator==(const Facing&) const = default;
};

// Appends encoded values to a byte vector. Fails (and stops appending) when a string or a list does not fit its
// u16 length; the caller decides what a failed write means.
class WireWriter {
public:
    explicit WireWriter(std::vector<u8>& out) : _out(out) {}

    bool Ok() const { return _ok; }
    void Fail() { _ok = false; }
    std::vector<u8>& Bytes() { return _out; }

    template <class T> void Integer(T v) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        U u = static_cast<U>(v);
        u8 bytes[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<u8>(u >> (8 * i));
        _out.insert(_out.end(), bytes, bytes + sizeof(T));
    }
    void Raw(const void* data, std::size_t size) {
        const u8* p = static_cast<const u8*>(data);
        _out.insert(_out.end(), p, p + size);
    }
    // A u16 length or count; false (and the writer fails) when it does not fit.
    bool Length(std::size_t n) {
        if (n > 0xFFFF) {
            _ok = false;
            return false;
        }
        Integer(static_cast<u16>(n));
        return true;
    }

private:
    std::vector<u8>& _out;
    bool _ok = true;
};

// Reads values from a span. After the first fault every read fails and Error() names the field and the fault.
class WireReader {
public:
    explicit WireReader(std::span<const u8> bytes) : _bytes(bytes) {}

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    std::size_t Remaining() const { return _bytes.size() - _pos; }
    std::size_t Position() const { return _pos; }

    // The field being read, for error messages ("CharacterList.Characters").
    void SetContext(std::string_view message, std::string_view field) {
        _message = message;
        _field = field;
    }
    void Fail(std::string_view what) {
        if (!_error.empty()) return;
        _error = std::string(what);
        if (!_message.empty()) {
            _error += " (";
            _error += _message;
            if (!_field.empty()) {
                _error += ".";
                _error += _field;
            }
            _error += ")";
        }
    }

    template <class T> bool Integer(T& v) {
        static_assert(std::is_integral_v<T>);
        if (!Take(sizeof(T))) return false;
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(_bytes[_pos + i]) << (8 * i));
        _pos += sizeof(T);
        v = static_cast<T>(u);
        return true;
    }
    // A view of the next n bytes, or empty and a fault when fewer are left.
    std::span<const u8> Bytes(std::size_t n) {
        if (!Take(n)) return {};
        auto s = _bytes.subspan(_pos, n);
        _pos += n;
        return s;
    }
    // A u16 count of elements that each need at least minElementSize bytes; a fault when the bytes left cannot
    // hold that many, so nothing is reserved for elements that are not there.
    bool Count(std::size_t& n, std::size_t minElementSize) {
        u16 c = 0;
        if (!Integer(c)) return false;
        if (minElementSize > 0 && static_cast<std::size_t>(c) > Remaining() / minElementSize) {
            Fail("cuenta " + std::to_string(c) + " mayor que los bytes restantes");
            return false;
        }
        n = c;
        return true;
    }

private:
    bool Take(std::size_t n) {
        if (!_error.empty()) return false;
        if (n > Remaining()) {
            Fail("mensaje truncado");
            return false;
        }
        return true;
    }

    std::span<const u8> _bytes;
    std::size_t _pos = 0;
    std::string _error;
    std::string_view _message;
    std::string_view _field;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::span<const u8> bytes);

// ---- Encoding and decoding by type. Records provide VisitFields (generated from the message lists). ----

template <class T> struct IsList : std::false_type {};
template <class T> struct IsList<std::vector<T>> : std::true_type {};
template <class T> struct IsOpt : std::false_type {};
template <class T> struct IsOpt<std::optional<T>> : std::true_type {};
template <class T> struct IsArray : std::false_type {};
template <class T, std::size_t N> struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
concept Record = requires(T& t) { VisitFields(t, [](std::string_view, auto&) {}); };

template <class T> std::size_t MinWireSize();

namespace Detail {
template <class T> std::size_t ComputeMinWireSize() {
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) return sizeof(T);
    else if constexpr (std::is_same_v<T, f32>) return 4;
    else if constexpr (std::is_same_v<T, PackedMapPos>) return 4;
    else if constexpr (std::is_same_v<T, Facing>) return 1;
    else if constexpr (std::is_same_v<T, Str> || IsList<T>::value) return 2;
    else if constexpr (IsOpt<T>::value) return 1;
    else if constexpr (IsArray<T>::value) return std::tuple_size_v<T> * MinWireSize<typename T::value_type>();
    else {
        static_assert(Record<T>, "not a wire type");
        std::size_t n = 0;
        T probe{};
        VisitFields(probe, [&n](std::string_view, auto& f) { n += MinWireSize<std::remove_cvref_t<decltype(f)>>(); });
        return n;
    }
}
} // namespace Detail

// The fewest bytes a value of T can take on the wire (computed once per type).
template <class T> std::size_t MinWireSize() {
    static const std::size_t size = Detail::ComputeMinWireSize<T>();
    return size;
}

template <class T> void Encode(WireWriter& w, const T& v) {
    if constexpr (std::is_same_v<T, bool>) w.Integer<u8>(v ? 1 : 0);
    else if constexpr (std::is_integral_v<T>) w.Integer(v);
    else if constexpr (std::is_same_v<T, f32>) w.Integer(std::bit_cast<u32>(v));
    else if constexpr (std::is_same_v<T, PackedMapPos>) w.Integer(v.Value);
    else if constexpr (std::is_same_v<T, Facing>) w.Integer(v.Value);
    else if constexpr (std::is_same_v<T, Str>) {
        if (w.Length(v.size())) w.Raw(v.data(), v.size());
    } else if constexpr (IsList<T>::value) {
        if (!w.Length(v.size())) return;
        for (const auto& e : v) Encode(w, e);
    } else if constexpr (IsOpt<T>::value) {
        w.Integer<u8>(v ? 1 : 0);
        if (v) Encode(w, *v);
    } else if constexpr (IsArray<T>::value) {
        for (const auto& e : v) Encode(w, e);
    } else {
        static_assert(Record<T>, "not a wire type");
        VisitFields(v, [&w](std::string_view, const auto& f) { Encode(w, f); });
    }
}

template <class T> void Decode(WireReader& r, T& v) {
    if (!r.Ok()) return;
    if constexpr (std::is_same_v<T, bool>) {
        u8 b = 0;
        if (!r.Integer(b)) return;
        if (b > 1) return r.Fail("booleano no válido " + std::to_string(b));
        v = b != 0;
    } else if constexpr (std::is_integral_v<T>) {
        r.Integer(v);
    } else if constexpr (std::is_same_v<T, f32>) {
        u32 bits = 0;
        if (r.Integer(bits)) v = std::bit_cast<f32>(bits);
    } else if constexpr (std::is_same_v<T, PackedMapPos>) {
        r.Integer(v.Value);
    } else if constexpr (std::is_same_v<T, Facing>) {
        u8 h = 0;
        if (!r.Integer(h)) return;
        if (h < Facing::Up || h > Facing::Left) return r.Fail("orientación no válida " + std::to_string(h));
        v.Value = h;
    } else if constexpr (std::is_same_v<T, Str>) {
        u16 n = 0;
        if (!r.Integer(n)) return;
        auto bytes = r.Bytes(n);
        if (!r.Ok()) return;
        if (!IsValidUtf8(bytes)) return r.Fail("texto que no es UTF-8");
        v.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else if constexpr (IsList<T>::value) {
        std::size_t n = 0;
        if (!r.Count(n, MinWireSize<typename T::value_type>())) return;
        v.clear();
        v.resize(n);
        for (auto& e : v) {
            Decode(r, e);
            if (!r.Ok()) return;
        }
    } else if constexpr (IsOpt<T>::value) {
        u8 flag = 0;
        if (!r.Integer(flag)) return;
        if (flag > 1) return r.Fail("marca de opcional no válida " + std::to_string(flag));
        if (flag == 0) {
            v.reset();
            return;
        }
        v.emplace();
        Decode(r, *v);
    } else if constexpr (IsArray<T>::value) {
        for (auto& e : v) Decode(r, e);
    } else {
        static_assert(Record<T>, "not a wire type");
        VisitFields(v, [&r](std::string_view, auto& f) { Decode(r, f); });
    }
}

} // namespace Morvek::Core::Protocol
