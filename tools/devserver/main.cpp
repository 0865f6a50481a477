// morvek-devserver: a local game server for tests and local play.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Server.h"

using namespace Morvek::DevServer;

namespace {
Server* gServer = nullptr;
void OnSignal(int) {
    if (gServer) gServer->Stop();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: morvek-devserver [--host 127.0.0.1] [--port 7666] [--cert FILE --key FILE]\n"
                 "                        [--pack RES_DIR] [--seed N] [--queue TURNS] [--script FILE]\n"
                 "                        [--mail-code CODE] [--fixed-clock UNIX_SECONDS]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    ServerOptions server;
    GameOptions game;
    std::string pack;
    int64_t fixedClock = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--host" && (v = next())) server.Host = v;
        else if (a == "--port" && (v = next())) server.Port = std::atoi(v);
        else if (a == "--cert" && (v = next())) server.CertFile = v;
        else if (a == "--key" && (v = next())) server.KeyFile = v;
        else if (a == "--seed" && (v = next())) game.Seed = uint32_t(std::strtoul(v, nullptr, 10));
        else if (a == "--queue" && (v = next())) game.QueueTurns = std::atoi(v);
        else if (a == "--pack" && (v = next())) pack = v;
        else if (a == "--mail-code" && (v = next())) game.MailCode = v;
        else if (a == "--fixed-clock" && (v = next())) fixedClock = std::strtoll(v, nullptr, 10);
        else if (a == "--script" && (v = next())) {
            std::ifstream in(v);
            if (!in) { std::fprintf(stderr, "[devserver] cannot read script %s\n", v); return 1; }
            std::string line;
            while (std::getline(in, line)) {
                auto space = line.find(' ');
                if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
                server.Script.emplace_back(std::strtoull(line.c_str(), nullptr, 10), line.substr(space + 1));
            }
        } else return Usage();
    }
    if (server.Port < 0 || server.Port > 65535) return Usage();

    World world = World::Builtin();
    if (!pack.empty()) {
        auto loaded = World::LoadPack(pack + "/data");
        if (!loaded) {
            std::fprintf(stderr, "[devserver] %s\n", loaded.ErrorText().c_str());
            return 1;
        }
        world = std::move(*loaded);
    }
    Server s(server, game, std::move(world));
    if (fixedClock >= 0) s.GetGame().SetUnixClock([fixedClock] { return fixedClock; });
    if (auto started = s.Start(); !started) {
        std::fprintf(stderr, "[devserver] %s\n", started.ErrorText().c_str());
        return 1;
    }
    gServer = &s;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    s.Run();
    return 0;
}
