#pragma once
// Where the game server is and how to reach it, parsed from an address text:
//
//     [tls:// | tcp://] host [:port] [#sha256=<64 hex digits>]
//
// host is a name, an IPv4 address or an IPv6 address in brackets ("[::1]"); port 1..65535, 7666 when left out.
// Without a scheme the connection uses TLS unless the host is a loopback address (127.0.0.0/8, ::1, "localhost"),
// where a plain connection is the local development setup (a pin still asks for TLS). Plain TCP to any other host needs "tcp://"; the parsed
// endpoint then has PlainToRemote set so the client can warn. The pin is the SHA-256 of the server certificate in
// either letter case, kept in upper case; a pin needs TLS. Surrounding blanks are ignored; the scheme is not case
// sensitive.
#include <optional>
#include <string>
#include <string_view>

namespace Morvek::Core::Protocol {

struct ServerEndpointParse;

struct ServerEndpoint {
    static constexpr int DefaultPort = 7666;

    std::string Host; // also the TLS server name; without brackets for IPv6
    int Port = DefaultPort;
    bool Tls = true;
    std::string Pin;            // "" = none; else 64 upper-case hex digits
    bool PlainToRemote = false; // plain TCP to a host that is not this machine (explicit "tcp://")

    // The host is this machine (the loopback test above).
    bool IsLocalMachine() const;
    bool operator==(const ServerEndpoint&) const = default;

    static ServerEndpointParse Parse(std::string_view text);

    // The canonical text form (scheme always written); Parse(ToString()) gives the endpoint back.
    std::string ToString() const;
};

struct ServerEndpointParse {
    std::optional<ServerEndpoint> Endpoint;
    std::string Error; // Spanish, for "No se pudo conectar: " + Error; "" on success
};

// True for 127.0.0.0/8, ::1 (also written out in full) and "localhost" in any letter case.
bool IsLoopbackHost(std::string_view host);

} // namespace Morvek::Core::Protocol
