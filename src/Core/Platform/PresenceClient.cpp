/*
 * Keeps one background thread that connects to Discord's socket, sends the handshake, waits for
 * READY and then sends the wanted activity whenever it differs from the last one sent. SetActivity
 * stores the wish under _lock and writes a byte to a pipe; the thread polls that pipe together
 * with the socket, so a change is picked up without delay. Received bytes gather in _in, are cut
 * into frames and handled by OnFrame. Any failure goes through Disconnect, which resets the
 * connection state, and Run then waits RetryMs before connecting again.
 */
#include "Core/Platform/PresenceClient.h"

#include "engine/core/LogExcerpt.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "Core/Data/Json.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/platform/linux/RuntimeDir.h"

namespace Morvek::Core::Presence {

namespace {

using Clock = std::chrono::steady_clock;

// Lowest byte first whatever the machine's own order: 258 becomes 02 01 00 00.
void PutLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}
uint32_t GetLe32(const char* p) {
    uint32_t v = 0;
    // Going through uint8_t matters where char is signed: a byte of 0x80 or more would otherwise
    // spread its sign over the higher bits.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(p[i])) << (8 * i);
    return v;
}

// Clamped to 0..1000 for poll: a past time gives 0, not a negative value that would wait forever,
// and a 20000 ms retry is waited out in slices of at most a second.
int MsUntil(Clock::time_point t) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return ms < 0 ? 0 : ms > 1000 ? 1000 : int(ms);
}

} // namespace

std::string EncodeFrame(uint32_t opcode, std::string_view payload) {
    std::string out;
    PutLe32(out, opcode);
    PutLe32(out, uint32_t(payload.size()));
    out.append(payload);
    return out;
}

std::string HandshakeJson(std::string_view applicationId) {
    return Data::Json::Writer().BeginObject().Field("v", 1).Field("client_id", applicationId).EndObject().Take();
}

std::string ActivityText(int kind) {
    switch (kind) {
    case InGame: return "En el mundo de Morvek";
    case CreatingCharacter: return "Creando un personaje";
    default: return "En el menú principal";
    }
}

std::string ActivityJson(const Activity& activity, int pid, std::string_view nonce) {
    Data::Json::Writer j;
    j.BeginObject().Field("cmd", "SET_ACTIVITY").Key("args").BeginObject().Field("pid", pid);
    j.Key("activity").BeginObject().Field("details", ActivityText(activity.Kind));
    // Without a start time the whole timestamps object is left out, rather than sent with a zero.
    if (activity.Start > 0) j.Key("timestamps").BeginObject().Field("start", activity.Start).EndObject();
    j.EndObject().EndObject().Field("nonce", nonce).EndObject();
    return j.Take();
}

std::vector<std::string> SocketPaths() {
    std::vector<std::string> out;
    const std::string dir = engine::platform::RuntimeDir();
    for (int i = 0; i < 10; ++i) out.push_back(dir + "/discord-ipc-" + std::to_string(i));
    return out;
}

PresenceClient::PresenceClient(std::string applicationId) : PresenceClient(std::move(applicationId), Options{}) {}

// The thread starts in the body, when the members declared after _thread are initialised too. If
// it is not started, the wake descriptors stay at -1, and SetActivity and Dispose still work
// without effect on any connection.
PresenceClient::PresenceClient(std::string applicationId, Options options)
    : _applicationId(std::move(applicationId)), _options(std::move(options)) {
    if (_applicationId.empty()) {
        engine::GD::Print("[discord] sin id de aplicación: la presencia queda apagada");
        return;
    }
    // Both ends are non-blocking: Wake must not hold up the caller when the pipe is full, and the
    // draining loop in Run ends when the pipe is empty.
    if (pipe2(_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        engine::GD::PushError(std::string("[discord] no se pudo preparar el aviso del hilo: ") + std::strerror(errno));
        _wake[0] = _wake[1] = -1;
        return;
    }
    _thread = std::thread([this] { Run(); });
}

PresenceClient::~PresenceClient() { Dispose(); }

// The order matters: _stop is set before the wake so the woken thread sees it, and the pipe is
// closed only after the join because the thread still polls it. A second call finds no thread and
// descriptors of -1, so it does nothing.
void PresenceClient::Dispose() {
    if (_thread.joinable()) {
        _stop.store(true);
        Wake();
        _thread.join();
    }
    for (int& fd : _wake) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void PresenceClient::SetActivity(const Activity& activity) {
    {
        std::lock_guard g(_lock);
        // _hasWanted lets the first call through even when its activity equals the default one;
        // later repeats of the same activity wake nobody.
        if (_hasWanted && _wanted == activity) return;
        _wanted = activity;
        _hasWanted = true;
    }
    Wake();
}

void PresenceClient::Wake() {
    if (_wake[1] < 0) return;
    char c = 0;
    if (write(_wake[1], &c, 1) < 0) {} // a full pipe already wakes the thread
}

// Compares with the previous line only, so a retry that keeps failing the same way prints once,
// while a different line in between lets the message appear again.
void PresenceClient::Log(const std::string& line) {
    if (line == _lastLog) return;
    _lastLog = line;
    engine::GD::Print(line);
}

// Each pass connects if due, checks the handshake deadline, sends a changed activity, then sleeps
// in poll until the pipe, the socket or the timeout ends the wait. _fd below 0 means disconnected;
// _fd open with _ready false means the handshake is unanswered.
void PresenceClient::Run() {
    auto nextTry = Clock::now();
    auto readyBy = Clock::time_point::max();
    while (!_stop.load()) {
        if (_fd < 0 && Clock::now() >= nextTry) {
            if (Connect()) readyBy = Clock::now() + std::chrono::milliseconds(_options.TimeoutMs);
            else nextTry = Clock::now() + std::chrono::milliseconds(_options.RetryMs);
        }
        if (_fd >= 0 && !_ready.load() && Clock::now() >= readyBy) {
            Disconnect("[discord] Discord no respondió al saludo");
            nextTry = Clock::now() + std::chrono::milliseconds(_options.RetryMs);
        }
        if (_fd >= 0 && _ready.load()) {
            Activity wanted;
            bool has;
            {
                // Copied out so that the lock is not held during a send, which can wait for
                // TimeoutMs.
                std::lock_guard g(_lock);
                wanted = _wanted;
                has = _hasWanted;
            }
            // An empty _sent differs from any activity, which is how a new connection gets the
            // current one again. It is set only after a complete send.
            if (has && _sent != wanted) {
                std::string nonce = std::to_string(++_nonce);
                if (SendFrame(Frame, ActivityJson(wanted, engine::OS::GetProcessId(), nonce))) _sent = wanted;
                else nextTry = Clock::now() + std::chrono::milliseconds(_options.RetryMs);
            }
        }
        // Disconnected waits for the next try, connected but not ready for the handshake deadline,
        // and ready for a second at a time.
        int timeout = _fd < 0 ? MsUntil(nextTry) : _ready.load() ? 1000 : MsUntil(readyBy);
        pollfd fds[2] = {{_wake[0], POLLIN, 0}, {_fd, POLLIN, 0}};
        int n = poll(fds, _fd >= 0 ? 2 : 1, timeout);
        if (n < 0 && errno != EINTR) break;
        if (n <= 0) continue;
        if (fds[0].revents) {
            char buf[64];
            // The pipe is emptied because leftover bytes would make the next poll return at once.
            while (read(_wake[0], buf, sizeof buf) > 0) {}
        }
        if (_fd >= 0 && fds[1].revents) {
            ReadAvailable();
            if (_fd < 0) nextTry = Clock::now() + std::chrono::milliseconds(_options.RetryMs);
        }
    }
    if (_fd >= 0) {
        // After Dispose, _stop is set, so a full socket is not waited for and this farewell cannot
        // delay the join.
        SendFrame(Close, "{}");
        close(_fd);
        _fd = -1;
    }
    _ready.store(false);
}

// Takes the first path that accepts a connection. True means only that the handshake was sent;
// _ready waits for Discord's READY event.
bool PresenceClient::Connect() {
    const auto paths = _options.SocketPaths.empty() ? SocketPaths() : _options.SocketPaths;
    for (const auto& path : paths) {
        sockaddr_un addr{};
        // The path and its terminating zero must both fit in sun_path, hence >= and not >.
        if (path.size() >= sizeof addr.sun_path) continue;
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) break;
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            continue;
        }
        _fd = fd;
        // Bytes left from an earlier connection would be read as the header of the first new
        // frame.
        _in.clear();
        _sent.reset();
        if (!SendFrame(Handshake, HandshakeJson(_applicationId))) return false;
        Log("[discord] conectando por " + path);
        return true;
    }
    Log("[discord] Discord no está abierto: sin presencia por ahora");
    return false;
}

void PresenceClient::Disconnect(const std::string& why) {
    if (_fd >= 0) close(_fd);
    _fd = -1;
    _ready.store(false);
    _sent.reset();
    _in.clear();
    Log(why);
}

// Sends the whole frame, however many partial writes it takes, under one deadline of TimeoutMs. On
// false the connection has already been dropped, so callers must not go on using _fd. MSG_NOSIGNAL
// turns a write to a closed peer into an error instead of a SIGPIPE that would end the process.
bool PresenceClient::SendFrame(uint32_t opcode, std::string_view payload) {
    const std::string frame = EncodeFrame(opcode, payload);
    size_t done = 0;
    auto until = Clock::now() + std::chrono::milliseconds(_options.TimeoutMs);
    while (done < frame.size()) {
        ssize_t n = send(_fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Clock::now() < until && !_stop.load()) {
            // Discord is slow to read: wait for room, or for Dispose.
            pollfd fds[2] = {{_fd, POLLOUT, 0}, {_wake[0], POLLIN, 0}};
            poll(fds, 2, MsUntil(until));
            continue;
        }
        Disconnect(std::string("[discord] no se pudo escribir: ") + (n < 0 ? std::strerror(errno) : "tiempo agotado"));
        return false;
    }
    return true;
}

// Reads until the socket has nothing more, then handles the complete frames; an incomplete one
// stays in _in for the next call. A length of 20 needs 28 bytes with the header.
void PresenceClient::ReadAvailable() {
    char buf[4096];
    for (;;) {
        ssize_t n = recv(_fd, buf, sizeof buf, 0);
        if (n > 0) {
            _in.append(buf, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return Disconnect(n == 0 ? "[discord] Discord cerró la conexión" : std::string("[discord] conexión perdida: ") + std::strerror(errno));
    }
    // OnFrame can disconnect, so _fd is tested again before each frame.
    while (_fd >= 0 && _in.size() >= 8) {
        uint32_t opcode = GetLe32(_in.data()), length = GetLe32(_in.data() + 4);
        if (length > MaxPayload) return Disconnect("[discord] mensaje de Discord demasiado grande");
        if (_in.size() < 8 + size_t(length)) break;
        // Copied out first, since the erase below and a Disconnect inside OnFrame both change _in.
        std::string payload = _in.substr(8, length);
        _in.erase(0, 8 + size_t(length));
        OnFrame(opcode, payload);
    }
}

// A message inside data replaces a top-level one. Unreadable JSON ends the connection only for
// Frame; a ping's payload is echoed unchanged, whether it parses or not.
void PresenceClient::OnFrame(uint32_t opcode, std::string_view payload) {
    std::string evt, message;
    auto read = Data::Json::Visit(payload, "discord", [&](const Data::Json::Value& root) {
        if (!root.IsObject()) return;
        if (auto e = root.Find("evt"); e && !e->IsNull()) evt = e->String();
        if (auto m = root.Find("message"); m && !m->IsNull()) message = m->String();
        if (auto data = root.Find("data"); data && data->IsObject())
            if (auto m = data->Find("message"); m && !m->IsNull()) message = m->String();
    });
    if (!read && opcode == Frame) return Disconnect("[discord] respuesta de Discord ilegible");
    switch (opcode) {
    case Frame:
        if (!_ready.load() && evt == "READY") {
            // Run's next pass sees this and sends the wanted activity.
            _ready.store(true);
            Log("[discord] conectado");
        } else if (evt == "ERROR") {
            Log("[discord] Discord rechazó la actividad: " + engine::LogExcerpt(message));
        }
        break;
    case Ping: SendFrame(Pong, payload); break;
    case Close: Disconnect("[discord] Discord cerró la conexión: " + engine::LogExcerpt(message)); break;
    case Pong: break;
    default: Disconnect("[discord] mensaje desconocido de Discord (" + std::to_string(opcode) + ")"); break;
    }
}

} // namespace Morvek::Core::Presence
