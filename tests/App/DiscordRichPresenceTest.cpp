// The Discord presence: the IPC client against a fake Discord on a temporary socket (handshake, activity
// frames, ping, close, garbage, a Discord that never answers), and the node's timing and activity choice.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "App/DiscordRichPresence.h"
#include "App/Main.h"
#include "Core/Data/Json.h"
#include "Core/Platform/PresenceClient.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

namespace fs = std::filesystem;
using namespace Morvek;
using namespace Morvek::Core::Presence;
using Morvek::App::DiscordRichPresence;

namespace {

// One frame with its 8-byte header taken off: the opcode from that header and the payload that
// followed it.
struct Received {
    uint32_t opcode;
    std::string json;
};

// A fake Discord listening on one socket path; one connection at a time.
class FakeDiscord {
public:
    // The socket is already listening when the constructor returns, so a client made on the next
    // line can connect at once. The thread starts last because Run uses the listening socket.
    explicit FakeDiscord(std::string path, bool answerHandshake = true) : _path(std::move(path)), _answer(answerHandshake) {
        _listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The address was zeroed and at most all but one byte is copied, so the path stays
        // terminated. A path longer than the field would be cut.
        std::strncpy(addr.sun_path, _path.c_str(), sizeof addr.sun_path - 1);
        bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(_listen, 4);
        _thread = std::thread([this] { Run(); });
    }
    // Run wakes at least every 20 ms while idle and sees the flag. The descriptors are closed only
    // after the join, when nothing else uses them. Removing the path lets a later FakeDiscord bind
    // the same name, since bind fails on one that exists.
    ~FakeDiscord() {
        _stop = true;
        _thread.join();
        if (_client >= 0) close(_client);
        close(_listen);
        unlink(_path.c_str());
    }

    // Frames received so far (all connections).
    std::vector<Received> Frames() {
        // Returns a copy made under the lock, so a test can inspect it while the thread goes on
        // adding frames.
        std::lock_guard g(_lock);
        return _frames;
    }
    int Connections() {
        std::lock_guard g(_lock);
        return _connections;
    }
    // Generous: a loaded machine may take long to reconnect; a fault still fails, only later.
    bool WaitFrames(size_t n, double seconds = 60) {
        // n is a running total since construction, not a number of new frames: a handshake and one
        // activity make 2, and the same pair after a reconnection makes 4. Returns at once if the
        // total is already reached, and false when the time runs out.
        std::unique_lock g(_lock);
        return _changed.wait_for(g, std::chrono::duration<double>(seconds), [&] { return _frames.size() >= n; });
    }
    void Send(uint32_t opcode, const std::string& json) { SendRaw(EncodeFrame(opcode, json)); }
    void SendRaw(const std::string& bytes) {
        // Held during the write so that Hangup cannot close the descriptor halfway. With nobody
        // connected the bytes are dropped.
        std::lock_guard g(_lock);
        if (_client >= 0) (void)!write(_client, bytes.data(), bytes.size());
    }
    void Hangup() {
        std::lock_guard g(_lock);
        if (_client >= 0) close(_client);
        _client = -1;
    }

private:
    // Accepts connections, collects their bytes and cuts them into frames. The input buffer
    // belongs to this thread alone; the client descriptor, the counters and the frames are shared
    // with the test under _lock.
    void Run() {
        std::string in;
        while (!_stop) {
            int client;
            {
                // A copy is enough for this turn, and the lock must not be held while poll waits,
                // or Send and Hangup would be blocked.
                std::lock_guard g(_lock);
                client = _client;
            }
            pollfd fds[2] = {{_listen, POLLIN, 0}, {client, POLLIN, 0}};
            // Without a client only the listening socket is polled. The 20 ms limit brings the
            // loop back to check _stop even when nothing happens.
            if (poll(fds, client >= 0 ? 2 : 1, 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                int c = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
                std::lock_guard g(_lock);
                // A new connection replaces the old one. The buffer is emptied with it, or half a
                // frame from the old connection would be joined to the first bytes of the new one.
                if (_client >= 0) close(_client);
                _client = c;
                _connections++;
                in.clear();
                continue;
            }
            // POLLHUP counts as readable: the read then returns 0 at the end of the stream, which
            // leads to Hangup.
            if (client < 0 || !(fds[1].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(client, buf, sizeof buf);
            if (n <= 0) {
                Hangup();
                continue;
            }
            in.append(buf, size_t(n));
            // A stream keeps no message borders, so one read may bring part of a frame or several.
            // With a length of 2, a frame is cut out once 8 + 2 = 10 bytes are there; what follows
            // stays for the next turn.
            while (in.size() >= 8) {
                uint32_t op = Le(in.data()), len = Le(in.data() + 4);
                if (in.size() < 8 + len) break;
                Received r{op, in.substr(8, len)};
                in.erase(0, 8 + len);
                // Send takes _lock itself and the mutex is not recursive, so this has to come
                // before the guard below. Without the answer, the client is left waiting after its
                // handshake.
                if (op == Handshake && _answer) Send(Frame, R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1}})");
                std::lock_guard g(_lock);
                _frames.push_back(r);
                _changed.notify_all();
            }
        }
    }
    // Goes through uint8_t first because char may be signed: a byte 0xff would otherwise widen to
    // 0xffffffff and spoil the upper bytes. The bytes 02 00 00 00 give 2.
    static uint32_t Le(const char* p) {
        return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
               uint32_t(uint8_t(p[3])) << 24;
    }

    std::string _path;
    bool _answer;
    int _listen = -1;
    int _client = -1;
    int _connections = 0;
    // Atomic because the destructor sets it while Run reads it without the lock.
    std::atomic<bool> _stop{false};
    std::mutex _lock;
    std::condition_variable _changed;
    std::vector<Received> _frames;
    std::thread _thread;
};

class PresenceTest : public ::testing::Test {
protected:
    // A new directory for each test keeps the sockets apart from those of a Discord running on the
    // same machine. The short retry and timeout let the tests go through several reconnections
    // quickly.
    void SetUp() override {
        char tmpl[] = "/tmp/morvek-discord-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        _dir = tmpl;
        _options.SocketPaths = {(_dir / "discord-ipc-0").string(), (_dir / "discord-ipc-1").string()};
        _options.RetryMs = 200;
        _options.TimeoutMs = 500;
        engine::GD::SetQuiet(true);
    }
    void TearDown() override {
        engine::GD::SetQuiet(false);
        fs::remove_all(_dir);
    }
    std::string Socket(int n) const { return (_dir / ("discord-ipc-" + std::to_string(n))).string(); }

    fs::path _dir;
    PresenceClient::Options _options;
};

// The frames that set an activity, as (details, start or 0).
std::vector<std::pair<std::string, int64_t>> Activities(const std::vector<Received>& frames) {
    std::vector<std::pair<std::string, int64_t>> out;
    for (const auto& f : frames) {
        // Handshakes and pongs are skipped, so the result counts activities and not frames.
        if (f.opcode != Frame) continue;
        auto doc = Core::Data::Json::Document::Parse(f.json, "frame");
        EXPECT_TRUE(doc) << doc.ErrorText();
        // EXPECT only records the failure, so this check keeps a frame that did not parse from
        // being dereferenced.
        if (!doc) continue;
        auto root = (*doc)->Root();
        EXPECT_EQ(root.Get("cmd").String(), "SET_ACTIVITY");
        EXPECT_FALSE(root.Get("nonce").String().empty());
        auto args = root.Get("args");
        EXPECT_EQ(args.Get("pid").Int(), engine::OS::GetProcessId());
        auto activity = args.Get("activity");
        // A frame without timestamps yields 0, the same value an Activity uses for having no
        // start.
        int64_t start = 0;
        if (auto t = activity.Find("timestamps")) start = t->Get("start").Int();
        out.emplace_back(activity.Get("details").String(), start);
    }
    return out;
}

} // namespace

TEST_F(PresenceTest, HandshakeThenOneFramePerChangedActivity) {
    FakeDiscord discord(Socket(0));
    PresenceClient client("1234\"5", _options);
    client.SetActivity({InGame, 1700000000});
    // Two frames: the handshake, then the first activity.
    ASSERT_TRUE(discord.WaitFrames(2));
    client.SetActivity({InGame, 1700000000}); // unchanged: nothing sent
    client.SetActivity({CreatingCharacter, 0});
    client.SetActivity({Other, 0});
    ASSERT_TRUE(discord.WaitFrames(3));
    // The third frame may be either of the last two activities. The pause lets a fourth arrive, so
    // that the final one is Other and an unwanted repeat would be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    auto frames = discord.Frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0].opcode, Handshake);
    auto hello = Core::Data::Json::Document::Parse(frames[0].json, "handshake");
    ASSERT_TRUE(hello) << hello.ErrorText();
    EXPECT_EQ((*hello)->Root().Get("v").Int(), 1);
    EXPECT_EQ((*hello)->Root().Get("client_id").String(), "1234\"5"); // escaped, not spliced into the JSON
    auto activities = Activities(frames);
    ASSERT_GE(activities.size(), 2u);
    EXPECT_EQ(activities.front(), std::make_pair(ActivityText(InGame), int64_t(1700000000)));
    EXPECT_EQ(activities.back(), std::make_pair(ActivityText(Other), int64_t(0)));
    // The in-between activity may be overtaken by the next one, never repeated.
    EXPECT_LE(activities.size(), 3u);
    EXPECT_TRUE(client.Ready());
}

TEST_F(PresenceTest, AnActivityWaitsForDiscordAndIsSentAgainAfterAReconnection) {
    PresenceClient client("42", _options);
    client.SetActivity({InGame, 1700000100}); // kept while there is no Discord to send it to
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        // Discord starts later, on the second socket name.
        FakeDiscord discord(Socket(1));
        // Nothing listens on the first path, so the client must have gone on to the second. It
        // sends the activity it was given before there was a connection.
        ASSERT_TRUE(discord.WaitFrames(2));
        EXPECT_EQ(Activities(discord.Frames()).size(), 1u);
        // A ping is answered with the same payload.
        discord.Send(Ping, R"({"n":7})");
        // Handshake, activity and pong make 3, so the pong has index 2.
        ASSERT_TRUE(discord.WaitFrames(3));
        EXPECT_EQ(discord.Frames()[2].opcode, Pong);
        EXPECT_EQ(discord.Frames()[2].json, R"({"n":7})");
        // Discord closes: the client comes back and sends the activity again.
        discord.Send(Close, R"({"code":1000,"message":"bye"})");
        // The new connection adds a handshake and the activity once more, which makes 5; the
        // second handshake has index 3.
        ASSERT_TRUE(discord.WaitFrames(5));
        EXPECT_EQ(discord.Connections(), 2);
        auto frames = discord.Frames();
        EXPECT_EQ(frames[3].opcode, Handshake);
        EXPECT_EQ(Activities(frames).size(), 2u);
    }
}

TEST_F(PresenceTest, BadFramesAndASilentDiscordNeverHoldTheCaller) {
    {
        FakeDiscord discord(Socket(0));
        PresenceClient client("42", _options);
        client.SetActivity({Other, 0});
        ASSERT_TRUE(discord.WaitFrames(2));
        // The first four bytes keep a valid opcode, and the length that follows reads as
        // 0x7fffffff, or 2147483647. The client has to give up on the header without waiting for
        // such a payload.
        discord.SendRaw(EncodeFrame(Frame, "").substr(0, 4) + std::string("\xff\xff\xff\x7f", 4)); // 2 GiB claimed
        ASSERT_TRUE(discord.WaitFrames(4)); // dropped, reconnected, sent again
        EXPECT_EQ(discord.Connections(), 2);
        // Each bad frame costs the client its connection, so every step adds a handshake and an
        // activity: the totals run 2, 4, 6, 8 over four connections.
        discord.Send(Frame, "not json");
        ASSERT_TRUE(discord.WaitFrames(6));
        discord.Send(9, "{}"); // unknown opcode
        ASSERT_TRUE(discord.WaitFrames(8));
        EXPECT_EQ(discord.Connections(), 4);
    }
    // Accepts and never answers the handshake: nothing is sent, the caller is never held up, and disposing
    // is prompt. The answer is awaited for a minute, so any call that waited for it would take that long,
    // far beyond what a busy machine adds.
    FakeDiscord silent(Socket(0), false);
    auto options = _options;
    options.TimeoutMs = 60000;
    // Held by pointer so that reset destroys the client inside the measured time.
    auto client = std::make_unique<PresenceClient>("42", options);
    ASSERT_TRUE(silent.WaitFrames(1)); // the handshake is out, its answer awaited
    auto start = std::chrono::steady_clock::now();
    // Each start differs from the one before, so none of the calls is dismissed as unchanged.
    for (int i = 0; i < 50; ++i) client->SetActivity({InGame, 1700000000 + i});
    EXPECT_FALSE(client->Ready());
    client.reset();
    // Half of the minute for which the answer is awaited: a single call that waited for it would
    // overrun the limit.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);
    for (const auto& f : silent.Frames()) EXPECT_NE(f.opcode, Frame);
}

TEST_F(PresenceTest, NoApplicationIdMeansNoConnection) {
    FakeDiscord discord(Socket(0));
    PresenceClient client("", _options);
    client.SetActivity({InGame, 1});
    // Longer than the retry time of 200 ms, so a client that connected only on a later attempt
    // would be noticed too.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(discord.Connections(), 0);
}

TEST(PresenceWire, FramesAreOpcodeAndLengthLittleEndianThenThePayload) {
    // The length is given explicitly because the text holds zero bytes, at which a plain C string
    // would end. Opcode 1 and length 2 take four bytes each, then come the two of the payload.
    EXPECT_EQ(EncodeFrame(Frame, "{}"), std::string("\x01\0\0\0\x02\0\0\0{}", 10));
    // Four different bytes make the order visible: the lowest, 04, goes first. An empty payload
    // still has its full 8-byte header.
    EXPECT_EQ(EncodeFrame(0x01020304, ""), std::string("\x04\x03\x02\x01\0\0\0\0", 8));
    EXPECT_EQ(HandshakeJson("a\"b\\c\n"), R"({"v":1,"client_id":"a\"b\\c\n"})"); // escaped, never spliced
    auto paths = Core::Presence::SocketPaths();
    ASSERT_EQ(paths.size(), 10u);
    EXPECT_EQ(fs::path(paths[9]).filename(), "discord-ipc-9");
}

namespace {

// The least that App::Main needs to change screens: bare nodes for the screens, and none for the
// overlay and the music player.
class Screens : public App::ShellParts {
public:
    Node* MakeCharacters(App::Main&, const Core::Protocol::CharacterList&, const std::string&) override { return new Node(); }
    Node* MakeCreation(App::Main&, const std::string&, const std::vector<Core::Protocol::BirthCity>&) override {
        return new Node();
    }
    Node* MakeGame(App::Main&, const Core::Protocol::EnterWorld&) override { return new Node(); }
    Node* MakeEnterOverlay() override { return nullptr; }
    Node* MakeMusicPlayer() override { return nullptr; }
};

class PresenceNodeTest : public PresenceTest {
protected:
    // The base comes first because it fills _options, whose address is handed over here. That
    // address must stay valid until TearDown passes nullptr.
    void SetUp() override {
        PresenceTest::SetUp();
        DiscordRichPresence::SetClientOptionsForTests(&_options);
        setenv("MRV_DISCORD_APP_ID", "777", 1);
        // A value set in the developer's own environment would otherwise decide whether the
        // presence is on.
        unsetenv("MRV_DISCORD");
    }
    void TearDown() override {
        DiscordRichPresence::SetClientOptionsForTests(nullptr);
        unsetenv("MRV_DISCORD_APP_ID");
        unsetenv("MRV_DISCORD");
        PresenceTest::TearDown();
    }
    // The tests run ProcessFrame on it at the end, when the replaced screens are waiting to be
    // freed.
    SceneTree _tree; // frees what the screens queue
};

} // namespace

TEST_F(PresenceNodeTest, OffOnlyForMrvDiscordZero) {
    App::Main main(std::make_unique<Screens>());
    struct Case {
        // Only the exact text "0" turns the presence off; "false", "00" and an empty value leave
        // it on.
        const char* value;
        bool client;
    } cases[] = {{"0", false}, {"false", true}, {"", true}, {"00", true}};
    for (const auto& c : cases) {
        setenv("MRV_DISCORD", c.value, 1);
        // Built anew in each turn, after the variable is set, so that no case depends on the one
        // before.
        DiscordRichPresence presence(main);
        EXPECT_EQ(presence.Name(), "DiscordRichPresence");
        presence._Ready();
        EXPECT_EQ(presence.HasClient(), c.client) << c.value;
        // Without a client the node also stops processing, so it does no work per frame.
        EXPECT_EQ(presence.IsProcessing(), c.client) << c.value;
        presence._ExitTree();
        EXPECT_FALSE(presence.HasClient());
    }
}

TEST_F(PresenceNodeTest, ActivityFollowsTheScreensAndEachEntryTakesANewStart) {
    App::Main main(std::make_unique<Screens>());
    DiscordRichPresence presence(main);
    EXPECT_EQ(presence.Current(), (Activity{Other, 0}));
    main.ShowCharacters({}, "a@b.c", false);
    main.ShowCreation("Ana");
    EXPECT_EQ(presence.Current(), (Activity{CreatingCharacter, 0}));
    main.EnterGame({});
    Activity first = presence.Current();
    EXPECT_EQ(first.Kind, InGame);
    EXPECT_NEAR(double(first.Start), double(Time::GetUnixTime()), 2);
    // Start counts whole seconds, so 1.1 s is enough to move the clock to a later one. A start
    // taken again on each call would differ here, and the second entry below must get a greater
    // one.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(presence.Current(), first); // fixed while in the game
    main.LeaveGameToCharacters({});
    // Leaving the game drops the start, so the next entry cannot inherit it.
    EXPECT_EQ(presence.Current(), (Activity{Other, 0}));
    main.EnterGame({});
    EXPECT_GT(presence.Current().Start, first.Start);
    _tree.ProcessFrame(0.016);
}

TEST_F(PresenceNodeTest, SendsOnTheFirstFrameThenOncePerSecond) {
    FakeDiscord discord(Socket(0));
    App::Main main(std::make_unique<Screens>());
    DiscordRichPresence presence(main);
    // The node's callbacks are called by hand, so the test decides how much time passes for it:
    // the deltas are given, not measured.
    presence._Ready();
    presence._Process(0.016);
    // The handshake and the first activity: the first frame sends without waiting for a second to
    // go by.
    ASSERT_TRUE(discord.WaitFrames(2));
    EXPECT_EQ(discord.Frames()[0].json, HandshakeJson("777"));
    main.ShowCreation("Ana");
    // Only 0.5 s have been counted since the first send, so the new screen must not be sent yet.
    // The real pause that follows gives a frame sent too early the time to arrive and be counted.
    presence._Process(0.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Activities(discord.Frames()).size(), 1u); // not yet: the second is not over
    // 0.5 + 0.5 is exactly 1.0, so reaching the second is enough; it need not be exceeded.
    presence._Process(0.5);
    ASSERT_TRUE(discord.WaitFrames(3));
    EXPECT_EQ(Activities(discord.Frames()).back().first, ActivityText(CreatingCharacter));
    presence._ExitTree();
    _tree.ProcessFrame(0.016);
}
