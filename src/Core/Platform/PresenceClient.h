#pragma once
// The local connection to a running Discord client that shows what the player is doing. Discord's IPC: a
// Unix socket discord-ipc-N (N 0..9) in the runtime folder; frames of opcode and length (32-bit little-endian
// each) and a JSON payload; a handshake with the application id, then SET_ACTIVITY commands. All socket work
// runs on the client's own thread: the caller only hands over the wanted activity and is never held up; a
// missing or failing Discord is logged once per cause and retried after a while.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Morvek::Core::Presence {

enum ActivityKind : int { Other = 0, CreatingCharacter = 1, InGame = 2 };

struct Activity {
    int Kind = Other;
    int64_t Start = 0; // Unix seconds; 0 = no elapsed time shown
    bool operator==(const Activity&) const = default;
};

enum Opcode : uint32_t { Handshake = 0, Frame = 1, Close = 2, Ping = 3, Pong = 4 };

inline constexpr uint32_t MaxPayload = 64 * 1024;

// One frame: opcode, payload length, payload.
std::string EncodeFrame(uint32_t opcode, std::string_view payload);
std::string HandshakeJson(std::string_view applicationId);
std::string ActivityJson(const Activity& activity, int pid, std::string_view nonce);
// What the player sees for each kind.
std::string ActivityText(int kind);
// discord-ipc-0 .. discord-ipc-9 in the runtime folder.
std::vector<std::string> SocketPaths();

class PresenceClient {
public:
    struct Options {
        std::vector<std::string> SocketPaths; // empty: the standard ones
        int RetryMs = 20000;                  // after a failed or lost connection
        int TimeoutMs = 5000;                 // for Discord's answer to the handshake and for a write
    };

    // An empty application id leaves the client off (logged once).
    explicit PresenceClient(std::string applicationId);
    PresenceClient(std::string applicationId, Options options);
    ~PresenceClient();
    PresenceClient(const PresenceClient&) = delete;
    PresenceClient& operator=(const PresenceClient&) = delete;

    // Any thread, at any time; sent once Discord is ready, and again after a reconnection.
    void SetActivity(const Activity& activity);
    // Closes the connection and ends the thread; also done by the destructor.
    void Dispose();
    // Handshake answered: activities are being sent.
    bool Ready() const { return _ready.load(); }

private:
    void Run();
    bool Connect();
    void Disconnect(const std::string& why);
    bool SendFrame(uint32_t opcode, std::string_view payload);
    void ReadAvailable();
    void OnFrame(uint32_t opcode, std::string_view payload);
    void Log(const std::string& line);
    void Wake();

    const std::string _applicationId;
    const Options _options;
    std::thread _thread;
    int _wake[2] = {-1, -1};
    std::atomic<bool> _stop{false};
    std::atomic<bool> _ready{false};

    std::mutex _lock; // guards _wanted
    Activity _wanted;
    bool _hasWanted = false;

    // Worker thread only.
    int _fd = -1;
    std::string _in;
    std::optional<Activity> _sent;
    uint64_t _nonce = 0;
    std::string _lastLog;
};

} // namespace Morvek::Core::Presence
