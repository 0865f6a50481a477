#pragma once
// Turns a byte stream into frames. Append what the socket gave, then take frames until none is complete:
//
//     assembler.Append(bytes);
//     while (auto payload = assembler.NextFrame()) { ... decode *payload ... }
//     if (assembler.Failed()) { ... end the connection with assembler.Error() ... }
//
// A frame is a u16 little-endian payload length and the payload, which starts with the u16 kind. A length below
// 2 (no room for the kind) or above the frame limit is a bad frame: the assembler fails for good and returns no
// more frames. The buffer starts at the initial size and grows only as far as one frame needs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Morvek::Core::Protocol {

class FrameAssembler {
public:
    static constexpr std::size_t DefaultInitialBuffer = 8192; // bytes
    static constexpr std::size_t DefaultFrameLimit = 65535;   // payload bytes; also the most a u16 length says
    static constexpr std::size_t HeaderSize = 2;
    static constexpr std::size_t MinPayload = 2; // the kind

    explicit FrameAssembler(std::size_t initialBuffer = DefaultInitialBuffer,
                            std::size_t frameLimit = DefaultFrameLimit);

    void Append(std::span<const std::uint8_t> bytes);

    // The payload of the next complete frame (valid until the next Append or NextFrame), or none when no whole
    // frame is buffered or the stream is bad.
    std::optional<std::span<const std::uint8_t>> NextFrame();

    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    // Bytes received and not yet returned as frames.
    std::size_t Buffered() const { return _end - _start; }
    std::size_t Capacity() const { return _buf.size(); }
    std::size_t FrameLimit() const { return _limit; }

private:
    bool CheckHeader();

    std::vector<std::uint8_t> _buf;
    std::size_t _start = 0; // first unread byte
    std::size_t _end = 0;   // one past the last received byte
    std::size_t _limit;
    std::string _error;
};

} // namespace Morvek::Core::Protocol
