/*
 * Cuts a received byte stream into length-prefixed payloads held in one buffer, where _start to
 * _end marks the unread bytes. Append copies bytes in and checks the header at the front;
 * NextFrame checks again, because taking a frame exposes the next header. A bad length sets
 * _error, which stops both methods from then on.
 */
#include "Core/Protocol/FrameAssembler.h"

#include <algorithm>
#include <cstring>

namespace Morvek::Core::Protocol {

// Append grows the buffer by doubling, so its size must not start at zero.
FrameAssembler::FrameAssembler(std::size_t initialBuffer, std::size_t frameLimit)
    : _buf(std::max<std::size_t>(initialBuffer, HeaderSize + MinPayload)),
      _limit(std::clamp<std::size_t>(frameLimit, MinPayload, DefaultFrameLimit)) {}

bool FrameAssembler::CheckHeader() {
    // A partial header is no error: the length is judged once both bytes are here.
    if (Buffered() < HeaderSize) return true;
    const std::size_t length = static_cast<std::size_t>(_buf[_start]) | (static_cast<std::size_t>(_buf[_start + 1]) << 8);
    if (length < MinPayload) {
        _error = "trama de " + std::to_string(length) + " bytes, sin tipo de mensaje";
        return false;
    }
    if (length > _limit) {
        _error = "trama de " + std::to_string(length) + " bytes, mayor que el límite de " + std::to_string(_limit);
        return false;
    }
    return true;
}

void FrameAssembler::Append(std::span<const std::uint8_t> bytes) {
    if (Failed() || bytes.empty()) return;
    if (_start == _end) _start = _end = 0;
    if (_buf.size() - _end < bytes.size()) {
        // Move the unread bytes to the front first; grow only when that is not enough.
        if (_start > 0) {
            std::memmove(_buf.data(), _buf.data() + _start, _end - _start);
            _end -= _start;
            _start = 0;
        }
        if (_buf.size() - _end < bytes.size()) {
            // With 8192 bytes, 8000 of them unread, and 1000 arriving, one doubling to 16384 is
            // enough.
            std::size_t size = _buf.size();
            while (size - _end < bytes.size()) size *= 2;
            _buf.resize(size);
        }
    }
    std::memcpy(_buf.data() + _end, bytes.data(), bytes.size());
    _end += bytes.size();
    CheckHeader(); // report a bad length as soon as it arrives
}

std::optional<std::span<const std::uint8_t>> FrameAssembler::NextFrame() {
    if (Failed() || !CheckHeader() || Buffered() < HeaderSize) return std::nullopt;
    const std::size_t length = static_cast<std::size_t>(_buf[_start]) | (static_cast<std::size_t>(_buf[_start + 1]) << 8);
    if (Buffered() < HeaderSize + length) return std::nullopt;
    std::span<const std::uint8_t> payload(_buf.data() + _start + HeaderSize, length);
    // Only the index moves, so the returned span still points at intact bytes.
    _start += HeaderSize + length;
    return payload;
}

} // namespace Morvek::Core::Protocol
