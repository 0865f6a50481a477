// The single-instance guard across real processes: each test gets its own runtime folder, so the lock file
// is private to it. A forked child shares the parent's memory image, so the parent never holds the lock
// through InstanceGuard itself before a fork: it takes the named lock directly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "App/InstanceGuard.h"
#include "engine/platform/linux/NamedLock.h"
#include "engine/core/OS.h"

namespace fs = std::filesystem;
using Morvek::App::InstanceGuard;
using Morvek::Core::SingleInstance::NoLockNeeded;

namespace {

// Points the lock at a new folder through the environment, which forked children inherit, so
// parent and child compete for the same file.
class InstanceGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/morvek-guard-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        _dir = tmpl;
        setenv("XDG_RUNTIME_DIR", _dir.c_str(), 1);
        // Either of these two variables could switch the lock off in a debug build, and the tests
        // would then see no refusal. Without DISPLAY the alert is expected on standard error,
        // where Spawn can capture it.
        unsetenv("MRV_DEV_MULTI_CLIENT");
        unsetenv("MRV_MACHINE_ID");
        unsetenv("DISPLAY");
    }
    void TearDown() override {
        // Gives the lock back while its folder still exists. Harmless for tests that hold nothing.
        InstanceGuard::Release();
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("MORVEK_USER_DIR");
        unsetenv("TMPDIR");
        fs::remove_all(_dir);
    }

    // Whoever receives one must pass it to Wait, which closes the descriptor and reaps the
    // process.
    struct Child {
        pid_t pid = -1;
        int err = -1; // the child's standard error
    };
    // Runs `body` in a child process whose exit code is its result; its standard error is captured.
    template <typename F> Child Spawn(F body) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            dup2(fds[1], 2);
            int code = body();
            // Ends the child at once, without the exit handlers and buffered output it inherited
            // from the test program.
            _exit(code);
        }
        // The parent's copy of the writing end must go, or the read loop in Wait would never see
        // the end of the stream.
        close(fds[1]);
        return {pid, fds[0]};
    }
    // Reads to the end before it waits: a child with more output than the pipe holds would
    // otherwise block while the parent waits for it. Returns the exit code, or -1 when a signal
    // ended the child.
    static int Wait(Child& c, std::string* err = nullptr) {
        std::string text;
        char buf[512];
        ssize_t n;
        while ((n = read(c.err, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
        close(c.err);
        int status = 0;
        waitpid(c.pid, &status, 0);
        if (err) *err = text;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string _dir;
};

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

TEST(InstanceGuardRules, OnlyDebugBuildsMayGoWithoutTheLock) {
    // The values "0" and "false" count as not set, and so does a machine name made of blanks. With
    // `debug` false, even both variables and the flag together do not lift the lock.
    struct Case {
        bool debug, allowMultiple;
        const char *multi, *machine;
        bool noLock;
    } cases[] = {
        {true, false, "", "", false},      {true, true, "", "", true},         {true, false, "1", "", true},
        {true, false, "0", "", false},     {true, false, "false", "", false},  {true, false, "", "otra-pc", true},
        {true, false, "", "  ", false},    {false, true, "1", "otra-pc", false}, {false, false, "", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoLockNeeded(c.debug, c.allowMultiple, c.multi, c.machine), c.noLock)
            << c.debug << c.allowMultiple << " '" << c.multi << "' '" << c.machine << "'";
}

TEST_F(InstanceGuardTest, SecondClientIsRefusedWithOneAlertAndTheFirstKeepsRunning) {
    auto first = Morvek::Core::SingleInstance::TryAcquire();
    ASSERT_TRUE(first);
    // The child turns the result round: a refused claim exits with 0, so success here means that
    // the second client did not get in.
    Child second = Spawn([] { return InstanceGuard::Claim(false, 0) ? 1 : 0; });
    std::string err;
    EXPECT_EQ(Wait(second, &err), 0) << err;
    EXPECT_EQ(Count(err, "Morvek ya está abierto en esta PC.\nSolo se puede jugar con un cliente a la vez."), 1u)
        << err;
    EXPECT_FALSE(Morvek::Core::SingleInstance::TryAcquire()); // still the first client's
}

TEST_F(InstanceGuardTest, RelaunchedClientWaitsForTheOldOneToLetGo) {
    // `ready` tells the parent that the old client has made its claim. `quit` keeps that client
    // alive after it has released the lock.
    int ready[2], quit[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(quit), 0);
    auto start = std::chrono::steady_clock::now(); // before the old client can start its two seconds
    Child old = Spawn([&] {
        close(quit[1]); // ends with the test process too
        bool ok = InstanceGuard::Claim(false, 0);
        (void)!write(ready[1], "x", 1);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        InstanceGuard::Release();
        char c; // still running, lock already given back, until told to end
        (void)!read(quit[0], &c, 1);
        return ok ? 0 : 1;
    });
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // A wait far longer than the old client holds on, so a busy machine's late wake-ups cannot outlast it.
    EXPECT_TRUE(InstanceGuard::Claim(false, 60));
    // The start was taken before the old client's sleep of two seconds, so a shorter time would
    // mean that the lock was taken while still held. The 0.1 is slack.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.9);
    // With WNOHANG a result of 0 means that the child has not ended, so the lock came from Release
    // and not from the process dying.
    EXPECT_EQ(waitpid(old.pid, nullptr, WNOHANG), 0); // taken while the old client still runs
    (void)!write(quit[1], "x", 1);
    // Exit code 0 also confirms that the old client really had the lock, which the parent could
    // not see before.
    EXPECT_EQ(Wait(old), 0);
    for (int fd : {ready[0], ready[1], quit[0], quit[1]}) close(fd);
}

TEST_F(InstanceGuardTest, WaitEndsAfterItsTimeWhenTheLockStaysTaken) {
    auto first = Morvek::Core::SingleInstance::TryAcquire();
    ASSERT_TRUE(first);
    // Exit code 1 means the lock was wrongly obtained, 2 that the wait was too short or far too
    // long, and 0 that it gave up in time.
    Child second = Spawn([] {
        auto start = std::chrono::steady_clock::now();
        bool ok = InstanceGuard::Claim(false, 1);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return ok ? 1 : seconds >= 0.9 && seconds < 60 ? 0 : 2; // waited its second, then gave up
    });
    EXPECT_EQ(Wait(second), 0);
}

TEST_F(InstanceGuardTest, TheSystemReleasesTheLockOfAProcessThatDies) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    Child holder = Spawn([&] {
        InstanceGuard::Claim(false, 0);
        (void)!write(ready[1], "x", 1);
        pause();
        return 0;
    });
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // The child ignores the result of its claim, so this refusal is the proof that it holds the
    // lock.
    EXPECT_FALSE(Morvek::Core::SingleInstance::TryAcquire());
    // SIGKILL cannot be caught, so no code of the child gets to release anything.
    kill(holder.pid, SIGKILL);
    // Returns only once the process is gone. The claim below does not wait at all and could
    // otherwise come too early.
    Wait(holder);
    EXPECT_TRUE(InstanceGuard::Claim(false, 0));
    close(ready[0]);
    close(ready[1]);
}

TEST_F(InstanceGuardTest, ReleaseGivesTheLockBackAndABypassedClaimHoldsNothing) {
    ASSERT_TRUE(InstanceGuard::Claim(false, 0));
    InstanceGuard::Release();
    EXPECT_FALSE(InstanceGuard::Held());
    // The lock taken here is a temporary and is given back at the end of the statement, which lets
    // `other` take it further down.
    EXPECT_TRUE(Morvek::Core::SingleInstance::TryAcquire());
    InstanceGuard::Release(); // nothing held: nothing happens

    if (!engine::OS::IsDebugBuild()) GTEST_SKIP() << "the bypass exists only in debug builds";
    auto other = Morvek::Core::SingleInstance::TryAcquire();
    ASSERT_TRUE(other);
    // The bypass answers true although `other` has the lock, so a true result from Claim does not
    // by itself mean that the lock is held.
    EXPECT_TRUE(InstanceGuard::Claim(true, 0));
    EXPECT_FALSE(InstanceGuard::Held());
}

TEST_F(InstanceGuardTest, ALockFileThatCannotBeUsedIsReportedAsSuchAndEndsWithAnError) {
    const std::string path = engine::platform::NamedLock::PathFor(Morvek::Core::SingleInstance::LockName);
    // `make` puts something unusable at the lock's path, and the report has to contain the
    // system's own text for `cause`.
    struct Case {
        const char* what;
        std::function<void()> make;
        int cause; // the errno the report names
    } cases[] = {
        {"a folder in its place", [&] { fs::create_directory(path); }, EISDIR},
        {"no permission",
         [&] {
             close(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
             chmod(path.c_str(), 0);
         },
         EACCES},
    };
    for (const Case& c : cases) {
        fs::remove_all(path);
        c.make();
        if (c.cause == EACCES && access(path.c_str(), R_OK | W_OK) == 0) continue; // a superuser opens it anyway
        // 100 marks a claim that wrongly succeeded. ExitCode is read in the child because the
        // failed claim took place in that process.
        Child second = Spawn([] { return InstanceGuard::Claim(false, 2) ? 100 : InstanceGuard::ExitCode(); });
        std::string err;
        EXPECT_EQ(Wait(second, &err), InstanceGuard::LockFailedExitCode) << c.what << "\n" << err;
        EXPECT_NE(err.find(std::strerror(c.cause)), std::string::npos) << c.what << "\n" << err;
        EXPECT_NE(err.find(path), std::string::npos) << c.what << "\n" << err;
        // A lock that cannot be opened must not be mistaken for a client that is already running.
        EXPECT_EQ(Count(err, "Morvek ya está abierto"), 0u) << c.what << "\n" << err;
    }
    fs::remove_all(path);
}

TEST_F(InstanceGuardTest, WithoutARuntimeFolderTheLockLivesInTheUsersOwnFolder) {
    unsetenv("XDG_RUNTIME_DIR");
    // Only the shared folder is created here. The user folder is left to the locking code, so the
    // permission check below judges what that code sets.
    const std::string shared = _dir + "/shared", user = _dir + "/user";
    fs::create_directory(shared);
    setenv("TMPDIR", shared.c_str(), 1);
    setenv("MORVEK_USER_DIR", user.c_str(), 1);
    const std::string path = engine::platform::NamedLock::PathFor(Morvek::Core::SingleInstance::LockName);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(user));
    // Another user's file in the shared folder changes nothing.
    close(open((shared + "/Morvek.Cliente.lock").c_str(), O_CREAT | O_WRONLY, 0600));
    auto first = Morvek::Core::SingleInstance::TryAcquire();
    ASSERT_TRUE(first);
    EXPECT_TRUE(fs::exists(path));
    // Masks out the owner's bits: no group or other permission may remain on the folder.
    EXPECT_EQ(fs::status(user).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    EXPECT_FALSE(Morvek::Core::SingleInstance::TryAcquire());
}
