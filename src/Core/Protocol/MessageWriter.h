#pragma once
// Encodes messages as complete frames into one reusable buffer: a u16 little-endian payload length, then the
// payload (u16 kind and the fields). The network client resets it before each send and copies the bytes out;
// the development server may write several frames before sending them at once.
#include "Core/Protocol/Messages.h"

namespace Morvek::Core::Protocol {

class MessageWriter {
public:
    static constexpr std::size_t MaxPayload = 65535; // bytes after the length field
    static constexpr std::size_t InitialCapacity = 512;

    MessageWriter() { _buf.reserve(InitialCapacity); }

    // Appends one frame. False, with the buffer as it was, when a string or list passes its u16 length or the
    // payload passes MaxPayload: such a message cannot be sent and nothing of it is kept.
    template <Message T> bool Write(const T& message) {
        const std::size_t start = _buf.size();
        _buf.push_back(0);
        _buf.push_back(0);
        WireWriter w(_buf);
        EncodePayload(w, message);
        const std::size_t payload = _buf.size() - start - 2;
        if (!w.Ok() || payload > MaxPayload) {
            _buf.resize(start);
            return false;
        }
        _buf[start] = static_cast<u8>(payload & 0xFF);
        _buf[start + 1] = static_cast<u8>(payload >> 8);
        return true;
    }
    template <class Tag, class... Ts> bool Write(const MessageOf<Tag, Ts...>& message) {
        return message.Visit([&](const auto& m) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(m)>, std::monostate>) return false;
            else return Write(m);
        });
    }

    // Forgets what was written; keeps the capacity.
    void Reset() { _buf.clear(); }
    std::size_t Length() const { return _buf.size(); }
    std::span<const u8> Bytes() const { return _buf; }

private:
    std::vector<u8> _buf;
};

} // namespace Morvek::Core::Protocol
