// morvek-pack: generates the stand-in resource pack (the res:// tree) deterministically.
#include "Pack.h"
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#ifndef MORVEK_PACK_DEFAULT_DIR
#define MORVEK_PACK_DEFAULT_DIR "pack"
#endif

namespace {
void Usage() {
    std::fprintf(stderr,
                 "usage: morvek-pack <command> [--out DIR] [--small]\n"
                 "commands:\n"
                 "  ui-skin        interface skin, fonts, brand images and icons\n"
                 "  import-map     texture pages, shaders, graphics table, characters, maps and game tables\n"
                 "  import-sounds  sound effects and sounds.json\n"
                 "  import-music   music loops and music.json\n"
                 "  worldmap       world-map sheets, creature pictures and worldmap.json\n"
                 "  all            everything above\n"
                 "  contact-sheet  pictures of the atlas pages and the skin (for the docs)\n"
                 "options:\n"
                 "  --out DIR      output folder (default: %s)\n"
                 "  --small        the test variant: two maps, short sounds\n",
                 MORVEK_PACK_DEFAULT_DIR);
}
}

int main(int argc, char** argv) {
    if (argc < 2) { Usage(); return 2; }
    std::string command = argv[1], outDir = MORVEK_PACK_DEFAULT_DIR;
    bool small = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) outDir = argv[++i];
        else if (std::strcmp(argv[i], "--small") == 0) small = true;
        else { Usage(); return 2; }
    }
    if (!Morvek::Pack::IsCommand(command)) { Usage(); return 2; }
    Morvek::Pack::PackOut out(outDir, small);
    if (auto done = Morvek::Pack::RunCommand(command, out); !done) {
        std::fprintf(stderr, "[pack] %s failed: %s\n", command.c_str(), done.ErrorText().c_str());
        return 1;
    }
    std::printf("[pack] %s: %zu files in %s\n", command.c_str(), out.Written().size(), outDir.c_str());
    return 0;
}
