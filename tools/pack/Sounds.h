#pragma once
// The pack's sound effects (res://assets/sfx/) and music (res://assets/music/), synthesized.
#include "PackOut.h"
#include <cstdint>
#include <string>
#include <vector>

namespace Morvek::Pack {

struct SoundFile {
    uint16_t Number = 0;   // the number the server sends (0 = looked up by name only)
    std::string Key;       // also the name the client looks up
    std::string File;      // under assets/sfx/
    int32_t LengthMs = 0;
    bool Loop = false;
};

struct SoundSet {
    std::vector<SoundFile> Sounds;                  // table order
    std::vector<std::string> Steps;                 // the alternating footsteps
    std::vector<std::pair<int32_t, std::string>> Emitters;  // floor-object graphic -> looping sound key
};

struct MusicSet {
    uint16_t Login = 6;
    std::vector<uint16_t> Tracks;
};

// Writes every WAV and returns the table that sounds.json describes.
SoundSet MakeSounds(PackOut& out);
// Writes the Ogg Vorbis loops and returns what music.json describes.
MusicSet MakeMusic(PackOut& out);

}
