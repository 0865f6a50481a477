// The network client against peers on the loopback interface: plain and TLS servers made here, with a
// self-signed certificate generated per run.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "Core/Protocol/ConnectionTexts.h"
#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/Handshake.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"
#include "Net/NetClient.h"
#include "net/ScriptedPeer.h"
#include "engine/core/GD.h"
#include "Server.h"

using namespace Morvek::Net;
using namespace Morvek::Core::Protocol;
using namespace std::chrono_literals;

using namespace netpeer;

namespace {

// Collects onDone results.
struct Done {
    // The future is taken from the promise while the object is built, so the promise must stay
    // declared above it. A promise can be fulfilled once, so one Done serves one connection
    // attempt.
    std::promise<std::optional<std::string>> promise;
    std::future<std::optional<std::string>> future = promise.get_future();
    // The callback keeps a pointer to this object, so the object must stay alive and in place
    // until the attempt has reported.
    NetClient::DoneCallback Callback() {
        return [this](std::optional<std::string> r) { promise.set_value(std::move(r)); };
    }
    // An empty optional means the connection is up; a text says why it is not. Reading the result
    // uses up the future, so call this once per object.
    std::optional<std::string> Get() {
        EXPECT_EQ(future.wait_for(30s), std::future_status::ready);
        return future.get();
    }
};

// Waits (bounded) for the client to report a drop.
std::optional<std::string> WaitForDrop(NetClient& client) {
    // 3000 rounds of 5 ms bound the wait at about 15 seconds. ConsumeDisconnect hands a drop out
    // once, so a drop returned here is gone from the client.
    for (int i = 0; i < 3000; ++i) {
        if (auto drop = client.ConsumeDisconnect()) return drop;
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

// Polls within the same bound as WaitForDrop. The message is taken out of the inbox, so a second
// call waits for the next one.
bool WaitForMessage(NetClient& client, ServerMessage& out) {
    for (int i = 0; i < 3000; ++i) {
        if (client.TryDequeue(out)) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// Answers a Hello with a ServerHello, then echoes nothing until the client goes.
void HelloHandler(PeerConn& c) {
    // One assembler serves the whole connection, so bytes read beyond one frame are still there
    // for the next.
    FrameAssembler assembler;
    ClientMessage m = c.Next(assembler);
    if (!m.Is<Hello>()) return;
    c.Send(ServerHello{42, 200, 300});
    // An empty message stands for the end of the connection. Without this loop the handler would
    // return at once and the client would see a drop.
    while (!c.Next(assembler).Empty()) {
    }
}

std::string Addr(const std::string& scheme, const std::string& host, int port, const std::string& pin = "") {
    return scheme + host + ":" + std::to_string(port) + (pin.empty() ? "" : "#sha256=" + pin);
}

} // namespace

TEST(NetClient, PlainHelloRoundTripAndServerCloseIsADrop) {
    // Lets the test choose the moment the server hangs up: the handler waits on it and closes the
    // connection by returning. It is declared before the peer, so it is destroyed after it.
    std::promise<void> close;
    auto closeFuture = close.get_future().share();
    Peer peer(Peer::Mode::Plain, [&](PeerConn& c) {
        FrameAssembler assembler;
        if (!c.Next(assembler).Is<Hello>()) return;
        c.Send(ServerHello{7, 100, 200});
        closeFuture.wait();
    });
    NetClient client;
    Done done;
    client.Connect(Addr("", "127.0.0.1", peer.Port()), done.Callback());
    EXPECT_EQ(done.Get(), std::nullopt);
    EXPECT_TRUE(client.Connected());
    client.Send(Handshake::MakeHello(std::string(32, 'a')));
    ServerMessage msg;
    ASSERT_TRUE(WaitForMessage(client, msg));
    ASSERT_TRUE(msg.Is<ServerHello>());
    EXPECT_EQ(msg.As<ServerHello>()->Challenge, 7u);
    close.set_value();
    // The player's text and the short detail are separate: the text comes from ConsumeDisconnect,
    // the detail stays readable through LastDropDetail afterwards.
    EXPECT_EQ(WaitForDrop(client), std::string(ConnectionTexts::EndOfStream));
    EXPECT_EQ(client.LastDropDetail(), "EOF");
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.ConsumeDisconnect(), std::nullopt); // handed out once
}

TEST(NetClient, TlsPinAcceptsMatchInEitherCaseAndRefusesMismatch) {
    Peer peer(Peer::Mode::Tls, HelloHandler);
    std::string lower = TestCert().sha256Hex;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // No extra trust is given to these clients, so the pin alone makes the self-signed certificate
    // acceptable.
    for (const std::string& pin : {TestCert().sha256Hex, lower}) {
        NetClient client;
        Done done;
        client.Connect(Addr("tls://", "localhost", peer.Port(), pin), done.Callback());
        ASSERT_EQ(done.Get(), std::nullopt) << pin;
        client.Send(Handshake::MakeHello(std::string(32, 'b')));
        ServerMessage msg;
        ASSERT_TRUE(WaitForMessage(client, msg));
        EXPECT_TRUE(msg.Is<ServerHello>());
        client.Disconnect();
    }
    NetClient client;
    Done done;
    // 64 hexadecimal digits make a well-formed fingerprint, so the refusal comes from the
    // comparison and not from reading the address.
    client.Connect(Addr("tls://", "localhost", peer.Port(), std::string(64, 'A')), done.Callback());
    EXPECT_EQ(done.Get(), std::string(ConnectionTexts::ConnectFailed) + std::string(ConnectionTexts::TlsRefused));
}

TEST(NetClient, TlsWithoutPinChecksChainAndHostName) {
    Peer peer(Peer::Mode::Tls, HelloHandler);
    const std::string refused = std::string(ConnectionTexts::ConnectFailed) + std::string(ConnectionTexts::TlsRefused);
    {
        // Not signed by anything the system trusts.
        NetClient client;
        Done done;
        client.Connect(Addr("tls://", "localhost", peer.Port()), done.Callback());
        EXPECT_EQ(done.Get(), refused);
    }
    {
        // Trusted, and made out to the host asked for.
        NetClient client;
        // The trust is set per client and before Connect; the client above, without it, is refused
        // by the same peer.
        client.SetExtraTrustForTests(TestCert().certPem);
        Done done;
        client.Connect(Addr("tls://", "localhost", peer.Port()), done.Callback());
        EXPECT_EQ(done.Get(), std::nullopt);
    }
    {
        // Trusted, but made out to another name than the one asked for.
        NetClient client;
        client.SetExtraTrustForTests(TestCert().certPem);
        Done done;
        // Same peer, certificate and trust as in the block before; just the host asked for
        // differs, so the name check is what refuses.
        client.Connect(Addr("tls://", "127.0.0.1", peer.Port()), done.Callback());
        EXPECT_EQ(done.Get(), refused);
    }
}

TEST(NetClient, StalledHandshakePastTheLimitTimesOut) {
    Peer peer(Peer::Mode::StallBeforeTls, nullptr);
    NetClient client;
    // The limit must cover the TLS handshake and not just the TCP connection, since this peer
    // stalls before TLS begins. It is kept short so the test ends soon.
    client.SetConnectTimeoutForTests(300ms);
    Done done;
    client.Connect(Addr("tls://", "localhost", peer.Port(), TestCert().sha256Hex), done.Callback());
    EXPECT_EQ(done.Get(),
              std::string(ConnectionTexts::ConnectFailed) + std::string(ConnectionTexts::ConnectTimedOut));
    EXPECT_FALSE(client.Connected());
}

TEST(NetClient, SecondConnectSupersedesTheFirst) {
    Peer stall(Peer::Mode::StallBeforeTls, nullptr);
    Peer good(Peer::Mode::Plain, HelloHandler);
    NetClient client;
    // A short limit lets the stalled attempt come to its end while the test waits for it.
    client.SetConnectTimeoutForTests(200ms);
    // Atomic because the callback may run on another thread than the test.
    std::atomic<int> firstCalls{0};
    auto first = client.Connect(Addr("tls://", "localhost", stall.Port(), TestCert().sha256Hex),
                                [&](std::optional<std::string>) { ++firstCalls; });
    Done done;
    client.Connect(Addr("", "127.0.0.1", good.Port()), done.Callback());
    EXPECT_EQ(done.Get(), std::nullopt);
    // Without waiting for the first task to finish, a count of 0 could just mean that its callback
    // had not run yet.
    engine::WorkerThreadPool::Singleton().WaitForTaskCompletion(first);
    EXPECT_EQ(firstCalls.load(), 0);
    EXPECT_TRUE(client.Connected());
    // The attempt that was replaced must not show up as a drop of the new connection either.
    EXPECT_EQ(client.ConsumeDisconnect(), std::nullopt);
}

TEST(NetClient, ConnectFailuresNameTheCause) {
    NetClient client;
    {
        Done done;
        client.Connect("tcp://host#sha256=00", done.Callback());
        auto r = done.Get();
        ASSERT_TRUE(r);
        // Searching from position 0 matches at the very start alone, so this checks the leading
        // text and leaves the cause after it open.
        EXPECT_EQ(r->rfind(ConnectionTexts::ConnectFailed, 0), 0u);
    }
    {
        // A port nobody listens on: held bound, never listening, so no test running alongside can take it.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one on bind; getsockname then reads back
        // which.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        int port = ntohs(addr.sin_port);
        Done done;
        client.Connect(Addr("", "127.0.0.1", port), done.Callback());
        auto r = done.Get();
        ::close(fd);
        // Checked after the socket is closed, since a failing ASSERT leaves the test at once and
        // would skip the close.
        ASSERT_TRUE(r);
        // The system's own wording for the error follows the fixed prefix, so the expected text is
        // built with strerror too.
        EXPECT_EQ(*r, std::string(ConnectionTexts::ConnectFailed) + std::strerror(ECONNREFUSED));
    }
}

TEST(NetClient, DisconnectEmptiesTheInboxAndReportsNothing) {
    Peer peer(Peer::Mode::Plain, [](PeerConn& c) {
        FrameAssembler assembler;
        if (!c.Next(assembler).Is<Hello>()) return;
        // Five answers to one Hello: the test reads the first, which leaves four for Disconnect to
        // clear away.
        for (int i = 0; i < 5; ++i) c.Send(ServerHello{u64(i + 1), 1, 1});
        while (!c.Next(assembler).Empty()) {
        }
    });
    NetClient client;
    Done done;
    client.Connect(Addr("", "127.0.0.1", peer.Port()), done.Callback());
    ASSERT_EQ(done.Get(), std::nullopt);
    client.Send(Handshake::MakeHello(std::string(32, 'c')));
    ServerMessage msg;
    ASSERT_TRUE(WaitForMessage(client, msg));
    std::this_thread::sleep_for(50ms); // let the rest arrive
    client.Disconnect();
    EXPECT_FALSE(client.TryDequeue(msg));
    EXPECT_FALSE(client.Connected());
    client.Send(Handshake::MakeHello(std::string(32, 'c'))); // dropped silently
    std::this_thread::sleep_for(50ms);
    // Leaving by one's own Disconnect is not a drop, even after the reader has had time to notice
    // the closed socket.
    EXPECT_EQ(client.ConsumeDisconnect(), std::nullopt);
    EXPECT_FALSE(client.TryDequeue(msg));
}

// A server that speaks only an older TLS than 1.2 refuses the handshake for its version: the player is told so,
// not that a certificate was wrong.
TEST(NetClient, AHandshakeRefusedForTheVersionSaysSo) {
    Peer old(Peer::Mode::Tls, HelloHandler);
    SSL_CTX_set_security_level(old.Context(), 0); // the library refuses TLS 1.1 at any higher level
    // The context is narrowed to TLS 1.0 and 1.1 before the client connects, which leaves no
    // version that a client asking for at least 1.2 can agree on.
    SSL_CTX_set_min_proto_version(old.Context(), TLS1_VERSION);
    SSL_CTX_set_max_proto_version(old.Context(), TLS1_1_VERSION);
    NetClient client;
    // The certificate is trusted here so that the version is the one reason left to refuse.
    client.SetExtraTrustForTests(TestCert().certPem);
    Done done;
    client.Connect(Addr("tls://", "localhost", old.Port()), done.Callback());
    EXPECT_EQ(done.Get(), std::string(ConnectionTexts::ConnectFailed) + std::string(ConnectionTexts::TlsVersionRefused));
}

// The owner gives up on an open connection whose server went quiet: one drop, with the silent-server text and
// the owner's detail; counts of what was heard and asked run over the client's life.
TEST(NetClient, GivingUpOnAQuietServerIsOneDrop) {
    Peer peer(Peer::Mode::Plain, HelloHandler);
    NetClient client;
    client.GiveUp("nada"); // not connected: nothing
    EXPECT_EQ(client.ConsumeDisconnect(), std::nullopt);
    Done done;
    client.Connect(Addr("", "127.0.0.1", peer.Port()), done.Callback());
    ASSERT_EQ(done.Get(), std::nullopt);
    // Asked runs on over the client's life, so the count is compared with its value just before
    // the send.
    const std::uint64_t asked = client.Asked();
    client.Send(Handshake::MakeHello("m"));
    EXPECT_EQ(client.Asked(), asked + 1);
    ServerMessage reply;
    ASSERT_TRUE(WaitForMessage(client, reply));
    // HelloHandler answers once, and this client has had no earlier connection, so exactly one
    // message has been heard.
    EXPECT_EQ(client.Heard(), 1u);
    client.GiveUp("sin respuesta");
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.ConsumeDisconnect(), std::string(ConnectionTexts::Silent));
    EXPECT_EQ(client.LastDropDetail(), "sin respuesta");
    // The connection is already given up, so this call must change nothing, the stored detail
    // included.
    client.GiveUp("otra vez");
    // Gives the reader time to notice that the socket has ended, which must not be reported on top
    // of the first drop.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(client.ConsumeDisconnect(), std::nullopt) << "the socket's end that followed is not a second drop";
    EXPECT_EQ(client.LastDropDetail(), "sin respuesta");
}

TEST(NetClient, FullOutboxWithAStalledPeerFailsTheConnection) {
    // Holds the handler until the test is over. If it returned earlier, the connection would close
    // and the drop would be an end of stream instead of a full queue.
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    Peer peer(Peer::Mode::Plain, [&](PeerConn&) { releaseFuture.wait(); }); // never reads
    NetClient client;
    Done done;
    client.Connect(Addr("", "127.0.0.1", peer.Port()), done.Callback());
    ASSERT_EQ(done.Get(), std::nullopt);
    // Large messages fill the socket buffers quickly; then the outbox fills behind the blocked writer.
    const auto big = Handshake::MakeHello(std::string(60000, 'x'));
    std::optional<std::string> drop;
    // The number of rounds is an upper bound; the loop ends at the first drop. Send itself returns
    // nothing, so the failure is learned from ConsumeDisconnect.
    for (int i = 0; i < 4000 && !drop; ++i) {
        client.Send(big);
        drop = client.ConsumeDisconnect();
    }
    EXPECT_EQ(drop, std::string(ConnectionTexts::SendQueueFull));
    EXPECT_EQ(client.LastDropDetail(), std::string(ConnectionTexts::DetailSendQueueFull));
    client.Send(big); // dropped silently after the failure
    EXPECT_EQ(client.ConsumeDisconnect(), std::nullopt);
    // Lets the waiting handler return, so that the peer can be taken down at the end of the test.
    release.set_value();
}

TEST(NetClient, TrustedWithoutPinFollowsStandardValidation) {
    ServerEndpoint ep;
    // The last argument is the outcome of the standard check; without a pin it decides alone.
    EXPECT_TRUE(NetClient::Trusted(ep, TestCert().der, true));
    EXPECT_FALSE(NetClient::Trusted(ep, TestCert().der, false));
    ep.Pin = TestCert().sha256Hex;
    // A matching pin outweighs a failed standard check.
    EXPECT_TRUE(NetClient::Trusted(ep, TestCert().der, false));
    // With a pin set, an empty certificate is refused even though the standard check is given as
    // passed.
    EXPECT_FALSE(NetClient::Trusted(ep, {}, true));
}

// Against the development server, in process on a free loopback port.
namespace {

// Runs the development server's loop on a thread of its own for as long as the object lives, or
// until Stop. The thread uses this object through its pointer, so the object has to stay where it
// was built.
class RunningDevServer {
public:
    explicit RunningDevServer(Morvek::DevServer::ServerOptions options = {}) {
        // Replaces whatever port the caller set: 0 asks for a free one, and Port tells which it
        // became once the server has started.
        options.Port = 0;
        Morvek::DevServer::GameOptions game;
        game.PasswordIterations = 1000;
        _server = std::make_unique<Morvek::DevServer::Server>(options, game, Morvek::DevServer::World::Builtin());
        auto started = _server->Start();
        _started = started.Ok();
        EXPECT_TRUE(_started) << (_started ? "" : started.ErrorText());
        // The thread starts after a successful Start alone, so Stop has to ask whether there is
        // one to join.
        if (_started) _thread = std::thread([this] { _server->Run(); });
    }
    ~RunningDevServer() { Stop(); }
    // The order matters: Stop makes Run return, the join waits until the thread no longer uses the
    // server, and then it may be destroyed. A second call, such as the destructor's, finds no
    // server and does nothing.
    void Stop() {
        if (!_server) return;
        _server->Stop();
        if (_thread.joinable()) _thread.join();
        _server.reset();
    }
    // Asks the server itself, so it must be called before Stop has destroyed it.
    int Port() const { return _port ? _port : _server->Port(); }

private:
    std::unique_ptr<Morvek::DevServer::Server> _server;
    std::thread _thread;
    bool _started = false;
    int _port = 0;
};

// The server is passed in so that it can be stopped halfway, while the client is still connected.
// An ASSERT that fails here leaves this helper, not the test that called it.
void HelloAndCloseAgainst(RunningDevServer& server, const std::string& address) {
    NetClient client;
    Done done;
    client.Connect(address, done.Callback());
    ASSERT_EQ(done.Get(), std::nullopt);
    client.Send(Handshake::MakeHello(std::string(32, 'f')));
    ServerMessage msg;
    ASSERT_TRUE(WaitForMessage(client, msg));
    EXPECT_TRUE(msg.Is<ServerHello>()) << msg.Name();
    server.Stop();
    auto drop = WaitForDrop(client);
    ASSERT_TRUE(drop);
    // The closing can reach the client as a plain end of stream or as a socket error, depending on
    // timing, so both texts are accepted.
    EXPECT_TRUE(*drop == ConnectionTexts::EndOfStream || *drop == ConnectionTexts::InputOutput) << *drop;
    EXPECT_FALSE(client.Connected());
}

} // namespace

TEST(NetClientDevServer, HelloOverTcpAndTheServerClosingIsADrop) {
    RunningDevServer server;
    HelloAndCloseAgainst(server, "127.0.0.1:" + std::to_string(server.Port()));
}

TEST(NetClientDevServer, HelloOverTlsWithAPinnedCertificate) {
    // The process number in the name keeps test processes running side by side out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("morvek-net-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the server opens it.
    std::ofstream(cert) << TestCert().certPem;
    std::ofstream(key) << TestCert().keyPem;
    {
        // The server lives in an inner block, so it is gone before the directory with its
        // certificate and key is removed.
        Morvek::DevServer::ServerOptions options;
        options.CertFile = cert;
        options.KeyFile = key;
        RunningDevServer server(options);
        // The address has no scheme, unlike the pinned ones above; host, port and pin are enough
        // here.
        HelloAndCloseAgainst(server, "localhost:" + std::to_string(server.Port()) + "#sha256=" + TestCert().sha256Hex);
    }
    std::filesystem::remove_all(dir);
}

TEST(NetClient, AMessageReadBeforeDisconnectNeverReachesTheNextConnection) {
    Peer first(Peer::Mode::Plain, [](PeerConn& c) {
        FrameAssembler assembler;
        if (!c.Next(assembler).Is<Hello>()) return;
        c.Send(ServerHello{1, 1, 1});
        while (!c.Next(assembler).Empty()) {
        }
    });
    Peer second(Peer::Mode::Plain, HelloHandler); // answers with challenge 42
    NetClient client;
    // The first connection's message is held between decoding and queueing until the client has moved on.
    std::promise<void> decoded, goOn;
    auto goOnFuture = goOn.get_future().share();
    // The hook can run on the readers of both connections, so the counter is atomic. Just the
    // first message is held: the second connection's has to pass, and fulfilling the promise twice
    // would throw.
    std::atomic<int> held{0};
    client.SetBeforeQueueForTests([&] {
        if (held++ == 0) {
            decoded.set_value();
            goOnFuture.wait();
        }
    });
    Done done;
    client.Connect(Addr("", "127.0.0.1", first.Port()), done.Callback());
    ASSERT_EQ(done.Get(), std::nullopt);
    client.Send(Handshake::MakeHello(std::string(32, 'g')));
    // Moving on before the old reader is inside the hook would miss the moment under test, which
    // lies between decoding and queueing.
    ASSERT_EQ(decoded.get_future().wait_for(30s), std::future_status::ready);
    client.Disconnect();
    Done again;
    client.Connect(Addr("", "127.0.0.1", second.Port()), again.Callback());
    ASSERT_EQ(again.Get(), std::nullopt);
    goOn.set_value(); // the old reader now tries to queue its message
    client.Send(Handshake::MakeHello(std::string(32, 'h')));
    ServerMessage msg;
    ASSERT_TRUE(WaitForMessage(client, msg));
    ASSERT_TRUE(msg.Is<ServerHello>());
    EXPECT_EQ(msg.As<ServerHello>()->Challenge, 42u); // the second connection's, not the first's
    // Gives the released reader time to try; a message that slipped through would now be in the
    // inbox behind the one just read.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(client.TryDequeue(msg));
}

namespace {
// A host-name lookup that answers only when let go, like a resolver that hangs.
struct SlowResolver {
    std::mutex lock;
    std::condition_variable cv;
    bool release = false;
    // The first counts lookups begun and the second those finished, so while they differ a lookup
    // is still using this object.
    std::atomic<int> calls{0}, answered{0};
    int port = 0;
    NetClient::Resolver Function() {
        return [this](const std::string&, int) {
            ++calls;
            int to;
            {
                std::unique_lock g(lock);
                cv.wait(g, [&] { return release; });
                // The port is copied under the lock, so the real lookup below runs without holding
                // it.
                to = port;
            }
            // The name asked for is ignored: the answer is the loopback address, so no outside
            // name server takes part.
            NetClient::Lookup found = NetClient::SystemResolve("127.0.0.1", to);
            ++answered; // the last use of this object
            return found;
        };
    }
    void Release() {
        std::lock_guard g(lock);
        release = true;
        cv.notify_all();
    }
    // A client may have abandoned a lookup that is still waiting on this object's lock. The
    // destructor therefore lets all of them go and waits, for about 15 seconds at most, until the
    // finished ones have caught up with the begun.
    ~SlowResolver() {
        Release();
        for (int i = 0; i < 3000 && answered.load() < calls.load(); ++i) std::this_thread::sleep_for(5ms);
    }
};
} // namespace

TEST(NetClient, AHangingLookupCountsAgainstTheConnectLimit) {
    // Declared before the client, so the client is destroyed first and the resolver it points to
    // is still there.
    SlowResolver resolver;
    NetClient client;
    client.SetResolverForTests(resolver.Function());
    client.SetConnectTimeoutForTests(300ms);
    Done done;
    client.Connect(Addr("", "slow.example", 7666), done.Callback());
    EXPECT_EQ(done.Get(), std::string(ConnectionTexts::ConnectFailed) + std::string(ConnectionTexts::ConnectTimedOut));
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(resolver.answered.load(), 0); // reported while the lookup still hangs
}

TEST(NetClient, AnAttemptAbandonedDuringItsLookupHasNoEffect) {
    Peer peer(Peer::Mode::Plain, HelloHandler);
    SlowResolver resolver;
    resolver.port = peer.Port();
    NetClient client;
    client.SetResolverForTests(resolver.Function());
    // Two ways to abandon an attempt, on one client: by Disconnect in the first round, by a newer
    // Connect in the second.
    for (bool reconnect : {false, true}) {
        std::atomic<int> calls{0};
        // Remembered before Connect, so the loop below can tell when the new lookup has begun and
        // the attempt is abandoned in the middle of it.
        const int lookups = resolver.calls.load();
        auto task = client.Connect(Addr("", "slow.example", peer.Port()), [&](std::optional<std::string>) { ++calls; });
        while (resolver.calls.load() == lookups) std::this_thread::sleep_for(1ms);
        if (reconnect) {
            // The hanging resolver is taken out, or the second Connect would wait for it as well.
            client.SetResolverForTests(nullptr);
            Done done;
            client.Connect(Addr("", "127.0.0.1", peer.Port()), done.Callback());
            ASSERT_EQ(done.Get(), std::nullopt);
        } else {
            client.Disconnect();
        }
        // The abandoned attempt ends without waiting for its lookup, and says nothing.
        engine::WorkerThreadPool::Singleton().WaitForTaskCompletion(task);
        EXPECT_EQ(resolver.answered.load(), 0);
        EXPECT_EQ(calls.load(), 0);
        EXPECT_EQ(client.Connected(), reconnect);
        EXPECT_EQ(client.ConsumeDisconnect(), std::nullopt);
    }
    // Frees the lookups of both rounds. They answer with the peer's real port, so an attempt that
    // still carried on would reach it and raise the accepted count above 1.
    resolver.Release();
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(client.Connected()); // the late answer did not replace the connection
    EXPECT_EQ(peer.Accepted(), 1);
}

TEST(NetClient, DisconnectEndsATlsSessionWithACloseNotification) {
    std::promise<bool> sawClose;
    Peer peer(Peer::Mode::Tls, [&](PeerConn& c) {
        FrameAssembler assembler;
        if (!c.Next(assembler).Is<Hello>()) return;
        c.Send(ServerHello{5, 1, 1});
        while (!c.Next(assembler).Empty()) {
        }
        // The loop above ends for a bare socket close too; the received-shutdown flag tells
        // whether the client sent its TLS close notification first.
        sawClose.set_value((SSL_get_shutdown(c.ssl) & SSL_RECEIVED_SHUTDOWN) != 0);
    });
    NetClient client;
    Done done;
    client.Connect(Addr("tls://", "localhost", peer.Port(), TestCert().sha256Hex), done.Callback());
    ASSERT_EQ(done.Get(), std::nullopt);
    client.Send(Handshake::MakeHello(std::string(32, 'i')));
    ServerMessage msg;
    ASSERT_TRUE(WaitForMessage(client, msg));
    client.Disconnect();
    // Taking the future this late is fine: a value set earlier is kept in the promise's shared
    // state.
    auto future = sawClose.get_future();
    ASSERT_EQ(future.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(future.get());
}

TEST(NetClient, EveryTlsFailureShowsThePlayerTextAndLogsTheCause) {
    // Not TLS at all: the peer answers the client's greeting with plain text.
    Peer garbage(Peer::Mode::Plain, [](PeerConn& c) {
        std::uint8_t buf[512];
        (void)c.Read(buf, sizeof buf);
        // 200 letters are no valid TLS record, so the handshake fails on content and not on a
        // closed connection. The read that follows keeps the socket open until the client gives
        // up.
        c.Write(std::vector<std::uint8_t>(200, 'Z'));
        (void)c.Read(buf, sizeof buf);
    });
    Peer untrusted(Peer::Mode::Tls, HelloHandler);
    struct Case {
        const char* what;
        std::string address;
    } cases[] = {
        {"garbage", Addr("tls://", "localhost", garbage.Port())},
        {"untrusted certificate", Addr("tls://", "localhost", untrusted.Port())},
        {"pin mismatch", Addr("tls://", "localhost", untrusted.Port(), std::string(64, 'A'))},
    };
    for (const Case& c : cases) {
        // The sink may be called from another thread, so the lines are guarded while they are
        // written and while they are searched.
        std::mutex lock;
        std::vector<std::string> lines;
        engine::GD::SetSink([&](engine::LogLevel, const std::string& line) {
            std::lock_guard g(lock);
            lines.push_back(line);
        });
        NetClient client;
        Done done;
        client.Connect(c.address, done.Callback());
        EXPECT_EQ(done.Get(), std::string(ConnectionTexts::ConnectFailed) + std::string(ConnectionTexts::TlsRefused))
            << c.what;
        // The sink refers to locals of this round, so it is taken out before they go. This also
        // means that the cause must be logged before the callback reports.
        engine::GD::SetSink(nullptr);
        const std::string prefix = "[net] TLS rechazado: ";
        std::lock_guard g(lock);
        // Other lines may be logged as well, so the search looks for the one that begins with the
        // prefix.
        auto logged = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        ASSERT_NE(logged, lines.end()) << c.what;
        EXPECT_GT(logged->size(), prefix.size()) << c.what; // the cause beside the player's text
    }
}
