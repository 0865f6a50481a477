// morvek-devserver: a local game server for tests and local play.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ScriptMessage.h"
#include "Server.h"
#include "engine/core/ProjectSettings.h"

using namespace Morvek::DevServer;

namespace {

// Status 2 reports a command line or script that was refused; status 1 reports a failure such as
// an unreadable file or a server that does not start.
constexpr int ExitUsage = 2;
constexpr int ExitFailed = 1;

// A signal handler receives no user pointer, so it reaches the running server through this global,
// which stays null until main has started one.
Server* gServer = nullptr;
void OnSignal(int) {
    if (gServer) gServer->Stop();
}

// The stream is a parameter because requested help goes to stdout, while help after an unknown
// option goes to stderr.
void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: morvek-devserver [options]\n"
                 "options:\n"
                 "  --host ADDRESS          the address to listen on (default 127.0.0.1)\n"
                 "  --port N                the port to listen on, 0 to 65535 (default 7666; 0 picks a free one)\n"
                 "  --cert FILE --key FILE  serve TLS with this certificate and private key (PEM)\n"
                 "  --pack RES_DIR          the world from this resource pack (default: the built-in test world)\n"
                 "  --seed N                the seed of the game's random numbers (default 1)\n"
                 "  --queue TURNS           queue updates a player waits before entering the world (default 0)\n"
                 "  --respawn-ms MS         how long a slain creature stays away (default 10000)\n"
                 "  --script FILE           scripted events at milliseconds from the start, one a line (# starts a comment):\n"
                 "                            <ms> system <text>      a console line for everyone connected\n"
                 "                            <ms> kick <reason>      everyone is told the reason and disconnected\n"
                 "                            <ms> send <Message> <Field>=<value> ...\n"
                 "                                                    any server message, by its name, to every player\n"
                 "                                                    in the world; values are numbers, true/false,\n"
                 "                                                    \"quoted text\", a place map,x,y or a heading 1-4;\n"
                 "                                                    fields left out (and lists) stay empty, e.g.\n"
                 "                                                    2000 send Toast Kind=1 Title=\"Hola\" Text=\"Bienvenidos\"\n"
                 "  --mail-code CODE        the code every verification mail carries (default: a random one)\n"
                 "  --fixed-clock SECONDS   the server's clock stands at this Unix time\n"
                 "  --staff EMAIL[=RANK]    the account is staff of that rank (4 counsellor to 8 role master; default 6)\n"
                 "  --seed-characters NAMES every new account starts with these characters (comma-separated;\n"
                 "                          names already in use or not valid are left out); EMAIL=NAME seeds\n"
                 "                          only that account\n"
                 "  -h, --help              print this help and exit\n"
                 "  --version               print the version and exit\n");
}

// A whole decimal number within [min, max], or false.
bool ParseNumber(const std::string& text, long long min, long long max, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // The empty test is needed because strtoll leaves end on the terminator for "", which looks
    // like success. "12x" fails on the leftover x, and a value beyond long long fails on ERANGE,
    // which is why errno is cleared first. As out is written on success alone, a caller's default
    // survives a refusal.
    if (text.empty() || *end != '\0' || errno == ERANGE || v < min || v > max) return false;
    out = v;
    return true;
}

// What the command line gathers before anything is built. An empty pack selects the built-in
// world. A negative fixedClock leaves the server's clock alone, which is unambiguous because
// --fixed-clock accepts no negative number.
struct Options {
    ServerOptions server;
    GameOptions game;
    std::string pack;
    long long fixedClock = -1;
};

// The script's lines, each checked; the first bad one is named in `error`.
bool ReadScript(const std::string& path, ServerOptions& server, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script '" + path + "'";
        return false;
    }
    std::string line;
    // The count advances in the loop header, so skipped lines count too and the number in an error
    // matches the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // A # starts a comment in the first column alone; further along it is part of the line.
        if (line.empty() || line[0] == '#') continue;
        // Fills error and returns false, so that a check can report and leave in one statement.
        auto bad = [&](const std::string& why) {
            error = path + ", line " + std::to_string(number) + ": " + why;
            return false;
        };
        // Splits at the first space: "2000 kick Bye" gives 2000 milliseconds and the event "kick
        // Bye".
        const auto space = line.find(' ');
        long long ms = 0;
        if (space == std::string::npos || !ParseNumber(line.substr(0, space), 0, 1LL << 40, ms))
            return bad("a line starts with the milliseconds and a word");
        const std::string event = line.substr(space + 1);
        // Searching backwards from position 0 tests for a prefix. The message is parsed here to
        // find mistakes before the server starts; the result is dropped and the event is stored as
        // text.
        if (event.rfind("send ", 0) == 0) {
            if (auto message = ParseServerMessage(event.substr(5)); !message) return bad(message.ErrorText());
        } else if (event.rfind("system ", 0) != 0 && event.rfind("kick ", 0) != 0) {
            return bad("unknown event '" + event.substr(0, event.find(' ')) + "' (system, kick or send)");
        }
        server.Script.emplace_back(uint64_t(ms), event);
    }
    // Events may stand in the file in any order. The stable sort keeps those with the same
    // millisecond in the order they were read, and a second --script is merged into the same list.
    std::stable_sort(server.Script.begin(), server.Script.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

// Returns -1 to go on, or the exit code.
int Parse(int argc, char** argv, Options& o) {
    // Options take effect from left to right, so a repeated single-valued option keeps its last
    // value, and --help or --version ends the parsing at once.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Holds i by reference, so taking a value also moves the loop past it. The next argument
        // is taken whatever it looks like, even when it starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        // Prints the complaint itself, leaving the caller to return the exit code. The range
        // passed in must fit the type the result is later cast to, as 0 to 4294967295 fits
        // uint32_t.
        auto number = [&](long long min, long long max, long long& out, const char* what) {
            std::string v;
            if (value(v) && ParseNumber(v, min, max, out)) return true;
            std::fprintf(stderr, "morvek-devserver: %s takes %s\n", a.c_str(), what);
            return false;
        };
        auto text = [&](std::string& out, const char* what) {
            if (value(out)) return true;
            std::fprintf(stderr, "morvek-devserver: %s takes %s\n", a.c_str(), what);
            return false;
        };
        long long n = 0;
        if (a == "--help" || a == "-h") { Usage(stdout); return 0; }
        if (a == "--version") {
            std::printf("morvek-devserver %s\n",
                        engine::ProjectSettings::GetSetting("application/config/version").AsString().c_str());
            return 0;
        }
        if (a == "--host") {
            if (!text(o.server.Host, "an address")) return ExitUsage;
        } else if (a == "--port") {
            if (!number(0, 65535, n, "a number from 0 to 65535")) return ExitUsage;
            o.server.Port = int(n);
        } else if (a == "--cert") {
            if (!text(o.server.CertFile, "a PEM file")) return ExitUsage;
        } else if (a == "--key") {
            if (!text(o.server.KeyFile, "a PEM file")) return ExitUsage;
        } else if (a == "--seed") {
            if (!number(0, 4294967295LL, n, "a number from 0 to 4294967295")) return ExitUsage;
            o.game.Seed = uint32_t(n);
        } else if (a == "--queue") {
            if (!number(0, 1000000, n, "a number from 0 to 1000000")) return ExitUsage;
            o.game.QueueTurns = int(n);
        } else if (a == "--respawn-ms") {
            if (!number(0, 86400000, n, "milliseconds from 0 to 86400000")) return ExitUsage;
            o.game.RespawnMs = uint32_t(n);
        } else if (a == "--pack") {
            if (!text(o.pack, "a folder")) return ExitUsage;
        } else if (a == "--mail-code") {
            if (!text(o.game.MailCode, "a code")) return ExitUsage;
        } else if (a == "--fixed-clock") {
            if (!number(0, 1LL << 40, n, "a Unix time in seconds")) return ExitUsage;
            o.fixedClock = n;
        } else if (a == "--seed-characters") {
            std::string names;
            if (!text(names, "names separated by commas")) return ExitUsage;
            // Splits at commas and drops empty pieces. For "Ana,,Leo" at goes 0, 4, 5, 9 and the
            // names are Ana and Leo. Capping comma at the text's length matters for the last
            // piece: npos + 1 would wrap to 0 and start the loop over.
            for (std::size_t at = 0; at <= names.size();) {
                const std::size_t comma = std::min(names.find(',', at), names.size());
                if (comma > at) o.game.SeedCharacters.push_back(names.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (a == "--staff") {
            std::string v;
            if (!text(v, "an e-mail")) return ExitUsage;
            const auto eq = v.find('=');
            long long rank = 6;
            // Without '=' the default rank of 6 stands. An '=' with nothing after it is refused,
            // since an empty number does not parse.
            if (eq != std::string::npos && !ParseNumber(v.substr(eq + 1), 4, 8, rank)) {
                std::fprintf(stderr, "morvek-devserver: --staff takes a rank from 4 to 8 after '='\n");
                return ExitUsage;
            }
            // When there is no '=', eq is npos and substr returns the whole text.
            std::string email = v.substr(0, eq);
            // ASCII letters are lowered so that spellings differing in case share one Staff entry,
            // where the last rank given wins.
            for (char& c : email)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            o.game.Staff[email] = uint8_t(rank);
        } else if (a == "--script") {
            std::string path;
            if (!text(path, "a file")) return ExitUsage;
            std::string error;
            if (!ReadScript(path, o.server, error)) {
                std::fprintf(stderr, "morvek-devserver: %s\n", error.c_str());
                // Opening the file again tells the two failures apart: if it can be read, its
                // content was at fault and the status is 2, otherwise 1.
                return std::ifstream(path) ? ExitUsage : ExitFailed;
            }
        } else {
            std::fprintf(stderr, "morvek-devserver: unknown option '%s'\n", a.c_str());
            Usage(stderr);
            return ExitUsage;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    int rc = Parse(argc, argv, o);
    // Zero ends the program here as well, after --help or --version has printed its text.
    if (rc >= 0) return rc;

    // Used unless a pack replaces it. A pack that fails to load ends the program and does not fall
    // back on this world.
    World world = World::Builtin();
    if (!o.pack.empty()) {
        auto loaded = World::LoadPack(o.pack + "/data");
        if (!loaded) {
            std::fprintf(stderr, "[devserver] %s\n", loaded.ErrorText().c_str());
            return ExitFailed;
        }
        world = std::move(*loaded);
    }
    Server s(o.server, o.game, std::move(world));
    const long long fixedClock = o.fixedClock;
    // Set before Start, so the server already has the fixed time while it starts.
    if (fixedClock >= 0) s.GetGame().SetUnixClock([fixedClock] { return int64_t(fixedClock); });
    if (auto started = s.Start(); !started) {
        std::fprintf(stderr, "[devserver] %s\n", started.ErrorText().c_str());
        return ExitFailed;
    }
    // Assigned after a successful Start and before the handlers are installed, so OnSignal finds a
    // started server. The pointer stays good throughout Run because s is a local of main.
    gServer = &s;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The plain path suppresses this signal with MSG_NOSIGNAL on each send, but TLS writes happen
    // inside OpenSSL. Ignoring it makes a write to a closed socket return an error where it would
    // otherwise end the process.
    std::signal(SIGPIPE, SIG_IGN);
    s.Run();
    return 0;
}
