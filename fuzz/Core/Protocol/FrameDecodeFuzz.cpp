// Bytes from the network: split into reads, through the frame assembler, each frame decoded in both directions.
// Beyond "no crash": a payload that decodes must encode back to exactly the same bytes (the wire form is canonical),
// and the assembler must never hand out more than the frame limit.
#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"

#include <cstring>

using namespace Morvek::Core::Protocol;

namespace {

template <class Union> void CheckReencodes(const Union& message, std::span<const u8> payload) {
    MessageWriter writer;
    if (!writer.Write(message)) __builtin_trap();
    auto bytes = writer.Bytes();
    if (bytes.size() != payload.size() + 2 || std::memcmp(bytes.data() + 2, payload.data(), payload.size()) != 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the read size, so frames arrive split and coalesced in many ways.
    const std::size_t chunk = 1 + data[0] % 97;
    std::span<const u8> input(data + 1, size - 1);
    FrameAssembler assembler(64, 65535);
    ServerMessage server;
    ClientMessage client;
    for (std::size_t at = 0; at < input.size(); at += chunk) {
        assembler.Append(input.subspan(at, std::min(chunk, input.size() - at)));
        while (auto frame = assembler.NextFrame()) {
            if (frame->size() > assembler.FrameLimit()) __builtin_trap();
            if (auto s = DecodeServerMessage(*frame, server)) CheckReencodes(server, *frame);
            else if (s.ErrorText().empty() || !server.Empty()) __builtin_trap();
            if (auto c = DecodeClientMessage(*frame, client)) CheckReencodes(client, *frame);
            else if (c.ErrorText().empty() || !client.Empty()) __builtin_trap();
        }
        if (assembler.Failed()) break;
    }
    return 0;
}
