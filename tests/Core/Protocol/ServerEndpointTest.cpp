// The server address syntax, as a table.
#include "Core/Protocol/ServerEndpoint.h"

#include <gtest/gtest.h>

using Morvek::Core::Protocol::IsLoopbackHost;
using Morvek::Core::Protocol::ServerEndpoint;

namespace {
// The same 64 hex digits in both cases. The table feeds either one in and expects the upper-case
// form back, so a pin compares equal however it was typed.
const std::string PinLower = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string PinUpper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
} // namespace

TEST(ServerEndpoint, ParsesTheAddressForms) {
    // One accepted address and the fields it must parse into.
    struct Case {
        std::string text;
        std::string host;
        int port;
        bool tls;
        std::string pin;
        bool plainToRemote;
    };
    const Case cases[] = {
        {"127.0.0.1:7666", "127.0.0.1", 7666, false, "", false},
        {"127.0.0.1", "127.0.0.1", 7666, false, "", false},
        {"  localhost:9000 ", "localhost", 9000, false, "", false},
        {"LocalHost", "LocalHost", 7666, false, "", false},
        {"127.8.9.10:1", "127.8.9.10", 1, false, "", false},
        {"[::1]:7667", "::1", 7667, false, "", false},
        {"[::1]", "::1", 7666, false, "", false},
        {"juego.example.org", "juego.example.org", 7666, true, "", false},
        {"juego.example.org:443", "juego.example.org", 443, true, "", false},
        {"10.0.0.5:7666", "10.0.0.5", 7666, true, "", false},
        {"[2001:db8::7]:65535", "2001:db8::7", 65535, true, "", false},
        {"tls://127.0.0.1:7666", "127.0.0.1", 7666, true, "", false},
        {"TLS://juego.example.org", "juego.example.org", 7666, true, "", false},
        {"tcp://juego.example.org:7666", "juego.example.org", 7666, false, "", true},
        {"tcp://[2001:db8::7]", "2001:db8::7", 7666, false, "", true},
        {"tcp://localhost", "localhost", 7666, false, "", false},
        {"tls://juego.example.org:7666#sha256=" + PinLower, "juego.example.org", 7666, true, PinUpper, false},
        {"juego.example.org#SHA256=" + PinUpper, "juego.example.org", 7666, true, PinUpper, false},
        {"127.0.0.1:7666#sha256=" + PinLower, "127.0.0.1", 7666, true, PinUpper, false},
    };
    for (const auto& c : cases) {
        auto r = ServerEndpoint::Parse(c.text);
        ASSERT_TRUE(r.Endpoint) << c.text << ": " << r.Error;
        EXPECT_EQ(r.Error, "");
        EXPECT_EQ(r.Endpoint->Host, c.host) << c.text;
        EXPECT_EQ(r.Endpoint->Port, c.port) << c.text;
        EXPECT_EQ(r.Endpoint->Tls, c.tls) << c.text;
        EXPECT_EQ(r.Endpoint->Pin, c.pin) << c.text;
        EXPECT_EQ(r.Endpoint->PlainToRemote, c.plainToRemote) << c.text;
        // The printed form must parse back to an equal endpoint, so ToString has to carry whatever
        // the defaults would not restore, such as plain TCP to a remote host or a pin.
        auto again = ServerEndpoint::Parse(r.Endpoint->ToString());
        ASSERT_TRUE(again.Endpoint) << r.Endpoint->ToString();
        EXPECT_EQ(*again.Endpoint, *r.Endpoint) << r.Endpoint->ToString();
    }
}

TEST(ServerEndpoint, RefusesBadAddresses) {
    const std::string refused[] = {
        "",
        "   ",
        ":7666",
        "host:",
        "host:0",
        "host:65536",
        "host:99999999",
        "host:-1",
        "host:+80",
        "host:80x",
        "host:80:81",
        "::1",
        "[::1",
        "[::1]x",
        "[nope]:7666",
        "[]:7666",
        "ho st",
        "host/path",
        "-host",
        "host-.example",
        "a..b",
        "udp://host",
        "://host",
        "tls://",
        "tcp://host#sha256=" + PinLower,
        "host#" + PinLower,
        "host#sha256=",
        "host#sha256=" + PinLower.substr(1),
        "host#sha256=" + PinLower + "0",
        "host#sha256=" + PinLower.substr(1) + "g",
    };
    for (const auto& text : refused) {
        auto r = ServerEndpoint::Parse(text);
        // The streamed text is evaluated only when the expectation fails, which is when Endpoint
        // holds a value to print.
        EXPECT_FALSE(r.Endpoint) << "\"" << text << "\" was accepted as " << r.Endpoint->ToString();
        EXPECT_FALSE(r.Error.empty()) << text;
    }
}

TEST(ServerEndpoint, LoopbackTest) {
    for (const char* h : {"127.0.0.1", "127.255.255.254", "::1", "0:0:0:0:0:0:0:1", "localhost", "LOCALHOST"})
        EXPECT_TRUE(IsLoopbackHost(h)) << h;
    // Near misses: an IPv4-mapped loopback address and a name that merely starts with localhost
    // count as remote, as does an empty host.
    for (const char* h : {"128.0.0.1", "10.0.0.1", "::2", "::ffff:127.0.0.1", "localhost.example.org", "example.org", ""})
        EXPECT_FALSE(IsLoopbackHost(h)) << h;
}
