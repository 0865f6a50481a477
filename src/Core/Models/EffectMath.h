#pragma once
// The pure timing and animation rules of the character view and the effects: hp bars, NPC signs, the gold
// count, potion meters, the unbound strip, the typewriter, speech wrapping, shaded effects and the sound mix.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Morvek::Core {

// CharacterAppear.NpcFlags: what an NPC offers (the sign over it and its menu follow from them).
struct NpcFlags {
    static constexpr uint8_t Merchant = 0x01;
    static constexpr uint8_t Banker = 0x02;
    static constexpr uint8_t Quests = 0x04;
    static constexpr uint8_t Trainer = 0x08;
    static constexpr uint8_t Priest = 0x10;
    static constexpr uint8_t Gambler = 0x20;
    static constexpr uint8_t Hostile = 0x40;
    static constexpr uint8_t Workbench = 0x80;
};

struct EffectMath {
    // ---- Character view ----
    // Health bar fill 0..1 from the percent byte; 255 (no bar) and 0 give 0.
    static float HpFraction(uint8_t hp);
    struct Sign {
        bool Show = false;
        std::string Caption;
        int32_t Icon = 0; // graphic number
    };
    // The sign over an NPC: its most telling role (quests, then shop, bank, trainer, priest, gambler).
    static Sign NpcSign(uint8_t npcFlags);
    static constexpr float SignFadePerSecond = 4; // a full fade takes 0.25 s
    // Moves alpha toward target (both 0..1) by at most dt x 4.
    static float SignFadeStep(float alpha, float target, float dt);

    // ---- Side panel ----
    // The purse label's count toward the amount: it closes the gap at 10 per second, at least one coin a
    // frame, landing exactly on the amount; a negative or broken shown value jumps there.
    static double GoldCountStep(double shown, double target, double dt);
    // A potion meter: how far the value stands above its base, as a share of the base (0 without a boost).
    static float AttributeBoost(int value, int base);

    // ---- Power looks ----
    static constexpr int UnboundFps = 20;
    static constexpr int UnboundIntro = 10, UnboundLoop = 10, UnboundOutro = 5; // cells of each band
    // The strip cell of the unbound spirit: intro 0..9, then the loop 10..19 while on, then after the end the
    // outro 20..24; negative once the outro has played.
    static int32_t UnboundCell(double t, bool on, double sinceEnd);

    // ---- Speech ----
    static constexpr double CharsPerSecond = 38;
    static constexpr double FadeChars = 3; // a character fades in over the time of three
    // Milliseconds the typewriter needs for a text of `length` characters.
    static int32_t TypingTime(int64_t length);
    // A row's share of its height and opacity, 0..1 (0 = not shown yet), from its first character's index.
    static float RevealFactor(int64_t rowStart, double elapsedMs);
    using Measure = std::function<float(std::string_view)>;
    // Greedy word wrap: rows no wider than width, joined by line feeds; existing line feeds are kept; a word
    // wider than a row is broken between characters.
    static std::string WrapSpeech(std::string_view text, const Measure& measure, float width);

    // ---- Shaded effects ----
    // Room on each side of the frame, in pixels: a quarter of the larger side, 8..64.
    static int32_t ShadedMargin(int32_t w, int32_t h);
    // heat, embers, bloom, grade, blend for an effect: fixed per id, each 0..1.
    static std::array<float, 5> ShadedTuning(int32_t effectId);
    // Whether a finite effect has played its loops + 1 cycles (a negative count plays once).
    static bool ShadedEnded(double ms, double speedMs, int32_t loops, bool infinite);
    struct FramePair {
        int32_t A = 0, B = 0;
        float Weight = 0; // of B
    };
    // The two frames to cross-fade at ms; wrapping cycles, otherwise it holds on the last frame.
    static FramePair ShadedFrames(double ms, double speedMs, int32_t frames, bool wrap);

    // ---- Sound ----
    struct MixProfile {
        float FullTiles = 3;  // heard at full gain up to here
        float RangeTiles = 15; // silent from here
        float PanTiles = 9;   // fully to one side from here
        float MaxPan = 0.8f;
        float Audible = 0.01f; // below this gain a sound is not played
    };
    static const MixProfile& DefaultMix();
    struct Mix {
        bool Audible = false;
        float Gain = 0;
        float Pan = 0;
        float VolumeDb = -80;
    };
    // A sound dx, dy tiles from the listener. Without a position it mixes as at the listener; without spatial
    // sound it keeps the distance but not the pan.
    static Mix PositionalMix(float dx, float dy, bool positional, bool spatial, const MixProfile& profile);
    // -80 dB at 0.001 or less, else 20 log10(level).
    static float VolumeDb(float level);
};

} // namespace Morvek::Core
