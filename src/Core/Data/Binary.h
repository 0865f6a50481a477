/*
 * Moves a cursor through bytes one value at a time, so fields must be asked for in the order they
 * lie in the file. Each read goes through Need, which throws a ParseFailure before the cursor
 * moves; GfxTable::Parse catches it and returns a failed Result. The writer mirrors the reader's
 * calls, appending to a buffer that Take hands over at the end.
 */
#pragma once
// Little-endian reading and writing of the binary data files. The reader checks every read against
// the end of its bytes and fails with the file name and the offset.
#include "Core/Data/ParseFailure.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core::Data {

class ByteReader {
public:
    ByteReader(std::span<const uint8_t> bytes, std::string file) : _bytes(bytes), _file(std::move(file)) {}

    size_t Offset() const { return _pos; }
    size_t Remaining() const { return _bytes.size() - _pos; }
    bool AtEnd() const { return _pos == _bytes.size(); }

    [[noreturn]] void Fail(const std::string& what) const { FailAt(_pos, what); }
    // A bad value is noticed only after the cursor has passed it, so the caller gives the field's
    // own offset: a wrong version in bytes 4 and 5 is reported at 4, not 6.
    [[noreturn]] void FailAt(size_t offset, const std::string& what) const {
        throw ParseFailure{_file + ": offset " + std::to_string(offset) + ": " + what};
    }

    void Need(size_t n, const char* what) const {
        // Compares with what is left instead of adding n to the position, so a huge n cannot wrap
        // around.
        if (Remaining() < n) Fail(std::string("truncated (") + what + ")");
    }

    uint8_t U8(const char* what) { Need(1, what); return _bytes[_pos++]; }
    uint16_t U16(const char* what) { Need(2, what); uint16_t v = uint16_t(_bytes[_pos] | (_bytes[_pos + 1] << 8)); _pos += 2; return v; }
    uint32_t U32(const char* what) {
        Need(4, what);
        // Each byte is widened before its shift, since a promoted int shifted by 24 could reach
        // the sign bit. Bytes 01 02 00 00 give 513.
        uint32_t v = uint32_t(_bytes[_pos]) | uint32_t(_bytes[_pos + 1]) << 8 | uint32_t(_bytes[_pos + 2]) << 16 |
                     uint32_t(_bytes[_pos + 3]) << 24;
        _pos += 4;
        return v;
    }
    int32_t I32(const char* what) { return int32_t(U32(what)); }
    float F32(const char* what) { uint32_t u = U32(what); float f; std::memcpy(&f, &u, 4); return f; }
    // The view points into the caller's bytes and must not outlive them.
    std::string_view Bytes(size_t n, const char* what) {
        Need(n, what);
        std::string_view s(reinterpret_cast<const char*>(_bytes.data() + _pos), n);
        _pos += n;
        return s;
    }

private:
    std::span<const uint8_t> _bytes;
    std::string _file;
    size_t _pos = 0;
};

class ByteWriter {
public:
    void U8(uint8_t v) { _out.push_back(v); }
    void U16(uint16_t v) { _out.push_back(uint8_t(v)); _out.push_back(uint8_t(v >> 8)); }
    void U32(uint32_t v) { for (int i = 0; i < 4; ++i) _out.push_back(uint8_t(v >> (8 * i))); }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f) { uint32_t u; std::memcpy(&u, &f, 4); U32(u); }
    void Bytes(std::string_view s) { _out.insert(_out.end(), s.begin(), s.end()); }
    std::vector<uint8_t> Take() { return std::move(_out); }
    size_t Size() const { return _out.size(); }

private:
    std::vector<uint8_t> _out;
};

}
