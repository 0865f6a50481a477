// The developer server starter: when it runs at all, probing, launching the start script, waiting, giving up;
// and the project's own scripts/dev-up.sh bringing up morvek-devserver.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "Dev/LocalServer.h"
#include "Morvek.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/ProjectSettings.h"

namespace fs = std::filesystem;
using Morvek::Dev::LocalServer;

namespace {

// A loopback listener on a free port, opened now or later.
class Listener {
public:
    Listener() {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
    }
    ~Listener() { close(_fd); }
    int Port() const { return _port; }
    void Listen() { listen(_fd, 8); }

private:
    int _fd = -1;
    int _port = 0;
};

// A port nobody listens on: bound, never listening.
int ClosedPort(Listener& l) { return l.Port(); }

class LocalServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/morvek-localserver-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        _dir = tmpl;
        LocalServer::ResetForTests();
        engine::OS::SetFeatureInternal("editor", true);
        engine::GD::SetSink([this](engine::LogLevel, const std::string& line) {
            std::lock_guard g(_logLock);
            _log += line + "\n";
        });
    }
    void TearDown() override {
        engine::GD::SetSink({});
        engine::OS::SetFeatureInternal("editor", false);
        LocalServer::ResetForTests();
        fs::remove_all(_dir);
    }
    // A start script that only leaves a mark that it ran.
    std::string MarkingScript() {
        fs::path script = _dir / "dev-up.sh";
        std::ofstream(script) << "#!/bin/sh\ntouch '" << (_dir / "launched").string() << "'\n";
        LocalServer::SetScriptForTests(script.string());
        return script.string();
    }
    bool Launched() const { return fs::exists(_dir / "launched"); }
    // Waits for a condition; the bounds are generous, as a loaded machine may start tasks and scripts late.
    static bool WaitFor(const std::function<bool()>& done, double seconds = 60) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    std::string Log() {
        std::lock_guard g(_logLock);
        return _log;
    }

    fs::path _dir;
    std::mutex _logLock;
    std::string _log;
};

} // namespace

TEST_F(LocalServerTest, OffAtOnceOutsideAnAllowedEditorRunWithItsScript) {
    struct Case {
        const char* name;
        bool editor, allowed, script;
    } cases[] = {{"exported run", false, true, true}, {"--no-local-server", true, false, true}, {"no script", true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalServer::ResetForTests();
        engine::OS::SetFeatureInternal("editor", c.editor);
        Listener nothing;
        LocalServer::SetPortForTests(ClosedPort(nothing));
        if (c.script) MarkingScript();
        else LocalServer::SetScriptForTests((_dir / "missing.sh").string());
        LocalServer::EnsureStarted(c.allowed);
        EXPECT_EQ(LocalServer::Status(), LocalServer::Off);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(LocalServer::Status(), LocalServer::Off);
        EXPECT_FALSE(Launched());
    }
}

TEST_F(LocalServerTest, AServerAlreadyUpIsSeenWithoutLaunchingTheScript) {
    Listener server;
    server.Listen();
    LocalServer::SetPortForTests(server.Port());
    MarkingScript();
    LocalServer::EnsureStarted(true);
    ASSERT_TRUE(WaitFor([] { return LocalServer::Status() == LocalServer::Up; }));
    EXPECT_EQ(LocalServer::Message(), "Servidor local activo"); // only the first probe says so: no poll wait
    EXPECT_FALSE(Launched());
}

TEST_F(LocalServerTest, AServerThatComesUpLaterIsSeenAtTheNextProbe) {
    Listener server;
    LocalServer::SetPortForTests(server.Port());
    MarkingScript();
    LocalServer::EnsureStarted(true);
    ASSERT_TRUE(WaitFor([] { return LocalServer::Status() == LocalServer::Starting; }));
    EXPECT_EQ(LocalServer::Message(), "Iniciando servidor local (la primera vez compila: puede tardar unos minutos)…");
    EXPECT_TRUE(WaitFor([this] { return Launched(); }));
    // The script may run before the starter has logged its launch.
    EXPECT_TRUE(WaitFor([this] { return Log().find("[local-server] dev-up.sh lanzado (pid ") != std::string::npos; }))
        << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500)); // past a probe: nothing listens yet
    EXPECT_EQ(LocalServer::Status(), LocalServer::Starting);
    server.Listen();
    ASSERT_TRUE(WaitFor([] { return LocalServer::Status() == LocalServer::Up; }));
    EXPECT_EQ(LocalServer::Message(), "Servidor local listo");
}

TEST_F(LocalServerTest, GivesUpAtTheDeadline) {
    Listener nothing;
    LocalServer::SetPortForTests(ClosedPort(nothing));
    LocalServer::SetDeadlineSecondsForTests(1);
    MarkingScript();
    LocalServer::EnsureStarted(true);
    ASSERT_TRUE(WaitFor([] { return LocalServer::Status() == LocalServer::Failed; }));
    EXPECT_EQ(LocalServer::Message(), "El servidor local no levantó (ver .work/dev-up.log)");
    EXPECT_TRUE(WaitFor([this] { return Launched(); })); // started at once, though a busy shell may mark it late
}

TEST_F(LocalServerTest, TheProjectScriptBesideThePackStartsTheDevelopmentServer) {
    const std::string script = LocalServer::ScriptPath();
    EXPECT_EQ(fs::path(script).filename(), "dev-up.sh");
    EXPECT_EQ(fs::path(script), (fs::path(engine::ProjectSettings::ResourcePath()).parent_path() / "scripts" / "dev-up.sh").lexically_normal());
    ASSERT_TRUE(fs::exists(script)) << script;
    if (!fs::exists(fs::path(MORVEK_BINARY_DIR) / "bin" / "morvek-devserver")) GTEST_SKIP() << "morvek-devserver not built";

    int port;
    {
        Listener probe; // a free port, given back for the server
        port = probe.Port();
    }
    setenv("MORVEK_PORT", std::to_string(port).c_str(), 1);
    setenv("MORVEK_WORK_DIR", _dir.c_str(), 1);
    setenv("MORVEK_DEV_UP_NO_BUILD", "1", 1); // a wrong build folder fails here instead of building one
    LocalServer::SetPortForTests(port);
    LocalServer::SetDeadlineSecondsForTests(120); // a failure ends the waiting task well within the test's time
    LocalServer::EnsureStarted(true);
    bool up = WaitFor([] { return LocalServer::Status() == LocalServer::Up || LocalServer::Status() == LocalServer::Failed; }, 150);
    // Stop the server the script started (its pid is the script's own, replaced by the server).
    std::ifstream pidFile(_dir / "dev-up.pid");
    int pid = 0;
    pidFile >> pid;
    if (pid > 0) kill(pid, SIGTERM);
    unsetenv("MORVEK_PORT");
    unsetenv("MORVEK_WORK_DIR");
    unsetenv("MORVEK_DEV_UP_NO_BUILD");
    std::ifstream logFile(_dir / "dev-up.log");
    std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(up) << log;
    EXPECT_EQ(LocalServer::Status(), LocalServer::Up) << LocalServer::Message() << "\n" << log;
    EXPECT_EQ(LocalServer::Message(), "Servidor local listo");
    EXPECT_GT(pid, 0);
}
