// Server address text from settings and the command line: never a crash, and whatever parses has a canonical
// form that parses back to the same endpoint, with a well-formed pin and port.
#include "Core/Protocol/ServerEndpoint.h"

using Morvek::Core::Protocol::ServerEndpoint;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = ServerEndpoint::Parse(text);
    if (!parsed.Endpoint) {
        if (parsed.Error.empty()) __builtin_trap();
        return 0;
    }
    const ServerEndpoint& e = *parsed.Endpoint;
    if (e.Host.empty() || e.Port < 1 || e.Port > 65535) __builtin_trap();
    if (!e.Pin.empty() && (e.Pin.size() != 64 || !e.Tls)) __builtin_trap();
    if (e.PlainToRemote != (!e.Tls && !e.IsLocalMachine())) __builtin_trap();
    auto again = ServerEndpoint::Parse(e.ToString());
    if (!again.Endpoint || !(*again.Endpoint == e)) __builtin_trap();
    return 0;
}
