/*
 * Turns an address text into a host, port, TLS flag and certificate pin, and writes such an
 * endpoint back as text. Parse trims the text, then takes the scheme off the front and the pin off
 * the back, so that only host and port are left to split. The TLS choice comes last because it
 * depends on the scheme, the host and the pin together. The first fault ends parsing with a
 * Spanish message and no endpoint.
 */
#include "Core/Protocol/ServerEndpoint.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Morvek::Core::Protocol {

namespace {

constexpr std::string_view PinPrefix = "#sha256=";
constexpr std::size_t PinDigits = 64;

bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsIpv4(const std::string& host) {
    in_addr a{};
    return inet_pton(AF_INET, host.c_str(), &a) == 1;
}

bool IsIpv6(const std::string& host) {
    in6_addr a{};
    return inet_pton(AF_INET6, host.c_str(), &a) == 1;
}

// A DNS name: labels of letters, digits and '-' (not at either end), separated by single dots.
bool IsHostName(std::string_view host) {
    // DNS allows at most 253 characters in a written name and 63 in a label.
    if (host.empty() || host.size() > 253) return false;
    std::size_t label = 0;
    char prev = '.';
    for (char c : host) {
        if (c == '.') {
            // A dot must close a label that has characters and does not end in '-', so "a..b" and
            // "a-.b" fail here.
            if (label == 0 || prev == '-') return false;
            label = 0;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            if (label == 0 && c == '-') return false;
            if (++label > 63) return false;
        } else {
            return false;
        }
        prev = c;
    }
    // No dot closes the last label, so its end is checked here; "host." fails with label at 0.
    return label > 0 && prev != '-';
}

ServerEndpointParse Fail(std::string error) { return {std::nullopt, std::move(error)}; }

} // namespace

bool IsLoopbackHost(std::string_view host) {
    if (IEquals(host, "localhost")) return true;
    std::string h(host);
    in_addr a4{};
    if (inet_pton(AF_INET, h.c_str(), &a4) == 1) return (ntohl(a4.s_addr) >> 24) == 127;
    in6_addr a6{};
    if (inet_pton(AF_INET6, h.c_str(), &a6) == 1) {
        static const in6_addr loopback = IN6ADDR_LOOPBACK_INIT;
        // Comparing the 16 parsed bytes makes "0:0:0:0:0:0:0:1" equal to "::1".
        return std::memcmp(&a6, &loopback, sizeof a6) == 0;
    }
    return false;
}

bool ServerEndpoint::IsLocalMachine() const { return IsLoopbackHost(Host); }

ServerEndpointParse ServerEndpoint::Parse(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.empty()) return Fail("dirección de servidor vacía");

    ServerEndpoint e;
    enum class Scheme { None, Tls, Tcp } scheme = Scheme::None;
    if (auto p = s.find("://"); p != std::string_view::npos) {
        std::string_view name = s.substr(0, p);
        if (IEquals(name, "tls")) scheme = Scheme::Tls;
        else if (IEquals(name, "tcp")) scheme = Scheme::Tcp;
        else return Fail("esquema de dirección desconocido \"" + std::string(name) + "\" (se admite tls:// o tcp://)");
        s.remove_prefix(p + 3);
    }

    // The pin is cut off before the split at ':', or its text would end up in the port or the host
    // name.
    if (auto p = s.find('#'); p != std::string_view::npos) {
        std::string_view pin = s.substr(p);
        s = s.substr(0, p);
        if (pin.size() < PinPrefix.size() || !IEquals(pin.substr(0, PinPrefix.size()), PinPrefix))
            return Fail("huella de certificado no válida (se espera #sha256= y 64 dígitos hexadecimales)");
        pin.remove_prefix(PinPrefix.size());
        if (pin.size() != PinDigits ||
            !std::all_of(pin.begin(), pin.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return Fail("huella de certificado no válida (se espera #sha256= y 64 dígitos hexadecimales)");
        // Stored in one letter case so that operator== treats two spellings of the same pin as
        // equal.
        e.Pin.resize(pin.size());
        std::transform(pin.begin(), pin.end(), e.Pin.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    }

    std::string_view hostPart;
    std::string_view portPart;
    // Tells "host", which keeps the default port, from "host:", whose empty port is a fault.
    bool hasPort = false;
    if (!s.empty() && s.front() == '[') {
        auto close = s.find(']');
        if (close == std::string_view::npos) return Fail("falta el corchete de cierre de la dirección IPv6");
        // For "[::1]:7666", close is 4, so hostPart is "::1" and rest is ":7666".
        hostPart = s.substr(1, close - 1);
        std::string_view rest = s.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return Fail("texto inesperado después de la dirección IPv6");
            hasPort = true;
            portPart = rest.substr(1);
        }
        if (!IsIpv6(std::string(hostPart))) return Fail("dirección IPv6 no válida");
    } else {
        auto colon = s.find(':');
        // In "::1:7666" the port cannot be told from the address, so a second colon outside
        // brackets is refused.
        if (colon != std::string_view::npos && s.find(':', colon + 1) != std::string_view::npos)
            return Fail("una dirección IPv6 se escribe entre corchetes, por ejemplo [::1]:7666");
        hostPart = s.substr(0, colon);
        if (colon != std::string_view::npos) {
            hasPort = true;
            portPart = s.substr(colon + 1);
        }
        if (hostPart.empty()) return Fail("falta el nombre del servidor");
        std::string h(hostPart);
        if (!IsIpv4(h) && !IsHostName(hostPart)) return Fail("nombre de servidor no válido \"" + h + "\"");
    }
    if (hostPart.empty()) return Fail("falta el nombre del servidor");
    e.Host = std::string(hostPart);

    if (hasPort) {
        // At most five digits keeps the number at 99999 or less, so the int cannot overflow before
        // the range test; "70000" passes here and fails there.
        if (portPart.empty() || portPart.size() > 5 ||
            !std::all_of(portPart.begin(), portPart.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Fail("puerto no válido \"" + std::string(portPart) + "\"");
        int port = 0;
        for (char c : portPart) port = port * 10 + (c - '0');
        if (port < 1 || port > 65535) return Fail("puerto fuera de rango " + std::to_string(port));
        e.Port = port;
    }

    const bool local = e.IsLocalMachine();
    switch (scheme) {
    case Scheme::Tls: e.Tls = true; break;
    case Scheme::Tcp: e.Tls = false; break;
    // With no scheme, "localhost" gives plain TCP, while a remote host or a pin gives TLS.
    case Scheme::None: e.Tls = !local || !e.Pin.empty(); break;
    }
    if (!e.Tls && !e.Pin.empty()) return Fail("una huella de certificado necesita una conexión TLS");
    e.PlainToRemote = !e.Tls && !local;
    return {std::move(e), {}};
}

std::string ServerEndpoint::ToString() const {
    std::string s = Tls ? "tls://" : "tcp://";
    // A host from Parse holds a colon only when it is IPv6, and Parse needs the brackets back.
    if (Host.find(':') != std::string::npos) s += "[" + Host + "]";
    else s += Host;
    s += ":" + std::to_string(Port);
    if (!Pin.empty()) s += std::string(PinPrefix) + Pin;
    return s;
}

} // namespace Morvek::Core::Protocol
