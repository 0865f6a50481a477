// morvek-pack: generates the stand-in resource pack (the res:// tree) deterministically.
#include "Pack.h"
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/ProjectSettings.h"

#ifndef MORVEK_PACK_DEFAULT_DIR
// A build may define this as another folder; it serves both as the initial outDir and as the
// default shown in the help text.
#define MORVEK_PACK_DEFAULT_DIR "pack"
#endif

namespace {

// Scripts can tell the two apart: 2 means the command line was rejected before any work, 1 that
// the command itself ran and failed.
constexpr int ExitUsage = 2;
constexpr int ExitFailed = 1;

struct Command {
    std::string_view name, what;
};
// Feeds the help text only. Parse accepts names through IsCommand, so a new command has to be
// known there as well as listed here.
constexpr Command Commands[] = {
    {"ui-skin", "interface skin, fonts, brand images and icons"},
    {"import-map", "texture pages, shaders, graphics table, characters, maps and game tables"},
    {"import-sounds", "sound effects and sounds.json"},
    {"import-music", "music loops and music.json"},
    {"worldmap", "world-map sheets, creature pictures and worldmap.json"},
    {"all", "everything above"},
    {"contact-sheet", "pictures of the atlas pages and the skin (for the docs)"},
};

void Usage(std::FILE* out) {
    std::fprintf(out, "usage: morvek-pack <command> [--out DIR] [--small]\ncommands:\n");
    // A string_view need not end in a null, so the name is copied into a std::string and the
    // description is printed with an explicit length, which %.* expects as an int.
    for (const Command& c : Commands)
        std::fprintf(out, "  %-14s %.*s\n", std::string(c.name).c_str(), int(c.what.size()), c.what.data());
    std::fprintf(out,
                 "options:\n"
                 "  --out DIR      output folder (default: %s)\n"
                 "  --small        the test variant: two maps, short sounds\n"
                 "  -h, --help     print this help and exit\n"
                 "  --version      print the version and exit\n",
                 MORVEK_PACK_DEFAULT_DIR);
}

struct Options {
    std::string command, outDir = MORVEK_PACK_DEFAULT_DIR;
    bool small = false;
};

// Returns -1 to go on, or the exit code.
int Parse(int argc, char** argv, Options& o) {
    // Arguments are handled left to right and the first decisive one ends the run: "--small
    // --help" prints the help and returns 0, while "--bad --help" returns 2.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") { Usage(stdout); return 0; }
        if (a == "--version") {
            std::printf("morvek-pack %s\n", engine::ProjectSettings::GetSetting("application/config/version").AsString().c_str());
            return 0;
        }
        if (a == "--small") {
            o.small = true;
        } else if (a == "--out") {
            // The following argument is taken as the folder whatever it looks like, and ++i keeps
            // the loop from reading it again as a command. A later --out replaces an earlier one.
            if (i + 1 >= argc) { std::fprintf(stderr, "morvek-pack: --out takes a folder\n"); return ExitUsage; }
            o.outDir = argv[++i];
        } else if (a.rfind("-", 0) == 0) {
            // Searching backwards from position 0 can match only at the start, so "-x" ends up
            // here but "a-b" does not.
            std::fprintf(stderr, "morvek-pack: unknown option '%s'\n", a.c_str());
            Usage(stderr);
            return ExitUsage;
        } else if (!o.command.empty()) {
            // Tested before IsCommand, so a second word gets this message even when it is no known
            // command.
            std::fprintf(stderr, "morvek-pack: one command at a time: '%s' after '%s'\n", a.c_str(), o.command.c_str());
            return ExitUsage;
        } else if (!Morvek::Pack::IsCommand(a)) {
            std::fprintf(stderr, "morvek-pack: unknown command '%s'\n", a.c_str());
            Usage(stderr);
            return ExitUsage;
        } else {
            o.command = a;
        }
    }
    if (o.command.empty()) {
        std::fprintf(stderr, "morvek-pack: no command given\n");
        Usage(stderr);
        return ExitUsage;
    }
    // Negative because 0 is already the exit code of --help and --version.
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    int rc = Parse(argc, argv, o);
    if (rc >= 0) return rc;
    Morvek::Pack::PackOut out(o.outDir, o.small);
    if (auto done = Morvek::Pack::RunCommand(o.command, out); !done) {
        std::fprintf(stderr, "[pack] %s failed: %s\n", o.command.c_str(), done.ErrorText().c_str());
        return ExitFailed;
    }
    std::printf("[pack] %s: %zu files in %s\n", o.command.c_str(), out.Written().size(), o.outDir.c_str());
    return 0;
}
