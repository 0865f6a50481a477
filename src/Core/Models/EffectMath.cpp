/*
 * Computes fades, counters, strip cells, text timing, shader looks and sound levels for the view.
 * The methods keep no state: the caller holds the previous value or the elapsed time, passes it in
 * and stores what comes back. Step methods move a shown value toward a goal, while the others map
 * a time, id or distance straight to a result. Broken times and distances are caught before they
 * reach a cast or a division, and PositionalMix passes its gain on to VolumeDb.
 */
#include "Core/Models/EffectMath.h"

#include "engine/core/StringUtil.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

namespace Str = engine::Str;

namespace {
constexpr int32_t GfxGold = 511, GfxSword = 504, GfxStaff = 715, GfxScroll = 609, AnvilGfx = 600;
double MsPerChar() { return 1000.0 / EffectMath::CharsPerSecond; }
bool Finite(double v) { return std::isfinite(v); }
} // namespace

float EffectMath::HpFraction(uint8_t hp) {
    // Must come before the cap below, which would turn 255 into a full bar. Values 101 to 254 do
    // count as full.
    if (hp == 255) return 0;
    return std::min<float>(hp, 100) / 100.0f;
}

EffectMath::Sign EffectMath::NpcSign(uint8_t flags) {
    struct Role {
        uint8_t Flag;
        const char* Caption;
        int32_t Icon;
    };
    // Row order is the priority, because the first matching flag wins: flags 0x05 (quests and
    // merchant) show "Misiones". Hostile has no row, so on its own it gives no sign.
    static constexpr Role Roles[] = {{NpcFlags::Quests, "Misiones", GfxScroll},   {NpcFlags::Merchant, "Comercio", GfxGold},
                                     {NpcFlags::Banker, "Banco", GfxGold},        {NpcFlags::Trainer, "Entrenador", GfxSword},
                                     {NpcFlags::Priest, "Sacerdote", GfxStaff},   {NpcFlags::Gambler, "Apuestas", GfxGold},
                                     {NpcFlags::Workbench, "Trabajo", AnvilGfx}};
    for (const auto& r : Roles)
        if (flags & r.Flag) return Sign{true, r.Caption, r.Icon};
    return {};
}

float EffectMath::SignFadeStep(float alpha, float target, float dt) {
    // The target is repaired first because a broken alpha falls back to it.
    target = std::clamp(Finite(target) ? target : 0.0f, 0.0f, 1.0f);
    alpha = std::clamp(Finite(alpha) ? alpha : target, 0.0f, 1.0f);
    if (!Finite(dt) || dt <= 0) return alpha;
    float step = dt * SignFadePerSecond;
    return alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step);
}

double EffectMath::GoldCountStep(double shown, double target, double dt) {
    if (!Finite(shown) || shown < 0 || !Finite(target)) return target;
    if (!Finite(dt) || dt <= 0) return shown;
    double gap = target - shown;
    // With a gap of 500 and dt 0.016 the step is 80. At a gap of 5 the share is only 0.8, so the
    // minimum of 1 keeps the count moving. From dt 0.1 the whole gap closes at once.
    double step = std::max(1.0, std::abs(gap) * std::min(1.0, dt * 10));
    if (std::abs(gap) <= step) return target;
    return shown + (gap > 0 ? step : -step);
}

float EffectMath::AttributeBoost(int value, int base) {
    // A base of 0 or less cannot be divided by, so any value above it counts as a full boost.
    // Otherwise 15 over a base of 10 gives 0.5, and double the base or more gives 1.
    if (value <= base || base <= 0) return value > base && base <= 0 ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(value - base) / static_cast<float>(base));
}

int32_t EffectMath::UnboundCell(double t, bool on, double sinceEnd) {
    if (std::isnan(t) || t < 0) t = 0;
    if (!on) {
        if (!Finite(sinceEnd) || sinceEnd < 0) sinceEnd = 0;
        // The outro starts at its first cell wherever the loop stood: 0.12 s after the end gives k
        // = 2, cell 22.
        int32_t k = static_cast<int32_t>(std::floor(sinceEnd * UnboundFps));
        return k < UnboundOutro ? UnboundIntro + UnboundLoop + k : -1;
    }
    // The cap keeps an endless t finite for fmod, and the remainder is taken before the cast so
    // that it fits an int. At 1.32 s the frame is 26, which gives cell 10 + 16 % 10 = 16.
    double frame = std::floor(std::min(t, 1e9) * UnboundFps);
    if (frame < UnboundIntro) return static_cast<int32_t>(frame);
    return UnboundIntro + static_cast<int32_t>(std::fmod(frame - UnboundIntro, UnboundLoop));
}

int32_t EffectMath::TypingTime(int64_t length) {
    if (length <= 0) return 0;
    // FadeChars is added so that the last character also finishes its fade: 10 characters take 13
    // / 38 s, rounded up to 343 ms. The length cap keeps the result within int32.
    double ms = (static_cast<double>(std::min<int64_t>(length, 1000000)) + FadeChars) * MsPerChar();
    return static_cast<int32_t>(std::ceil(ms));
}

float EffectMath::RevealFactor(int64_t rowStart, double elapsedMs) {
    if (!Finite(elapsedMs)) return elapsedMs > 0 ? 1.0f : 0.0f;
    double start = static_cast<double>(std::max<int64_t>(rowStart, 0)) * MsPerChar();
    // A row starting at character 38 begins at 1000 ms and is full about 79 ms later.
    double f = (elapsedMs - start) / (FadeChars * MsPerChar());
    return static_cast<float>(std::clamp(f, 0.0, 1.0));
}

std::string EffectMath::WrapSpeech(std::string_view text, const Measure& measure, float width) {
    // Written as a negation so that a NaN width also returns the text unwrapped.
    if (!measure || !(width > 0)) return std::string(text);
    std::vector<std::string> rows;
    for (const auto& paragraph : Str::Split(text, "\n")) {
        std::string row;
        for (const auto& word : Str::Split(paragraph, " ", true)) {
            std::string candidate = row.empty() ? word : row + " " + word;
            if (measure(candidate) <= width) {
                row = candidate;
                continue;
            }
            // The open row is closed first, so the word starts on a fresh one. With room for 5
            // equal characters, "ab cdefghi" becomes "ab", "cdefg", "hi".
            if (!row.empty()) rows.push_back(row);
            row.clear();
            // A word too wide for a row of its own is cut between characters.
            std::string piece;
            // Cutting by code point keeps a multi-byte UTF-8 character whole.
            for (char32_t c : Str::ToUtf32(word)) {
                std::string next = piece;
                Str::AppendUtf8(next, c);
                // A single character wider than the row is still accepted; without the empty check
                // an empty row would be pushed before it.
                if (!piece.empty() && measure(next) > width) {
                    rows.push_back(piece);
                    piece.clear();
                    Str::AppendUtf8(piece, c);
                } else {
                    piece = next;
                }
            }
            // The tail stays open, so the next word can join it.
            row = piece;
        }
        rows.push_back(row);
    }
    return Str::Join(rows, "\n");
}

int32_t EffectMath::ShadedMargin(int32_t w, int32_t h) {
    int32_t side = std::max({w, h, 0});
    // Adding 2 rounds the quarter to the nearest pixel: a side of 50 gives 13, while 20 gives 5
    // and is raised to 8.
    return std::clamp((side + 2) / 4, 8, 64);
}

std::array<float, 5> EffectMath::ShadedTuning(int32_t effectId) {
    // Each effect gets its own stable look from its id (no table to keep in step with the pack).
    uint32_t h = static_cast<uint32_t>(effectId) * 2654435761u;
    std::array<float, 5> out{};
    for (auto& v : out) {
        // Each value carries on from the hash of the one before, so changing a constant or the
        // order changes the looks. Results lie in 0.25..0.75, and id 0 gives 0.25 five times.
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        v = 0.25f + 0.5f * static_cast<float>(h & 0xFFFF) / 65535.0f;
    }
    return out;
}

bool EffectMath::ShadedEnded(double ms, double speedMs, int32_t loops, bool infinite) {
    if (infinite) return false;
    if (!Finite(ms)) return ms > 0;
    // The sum below is done in double, so a huge loop count cannot overflow. With 2 loops of 500
    // ms the effect ends at 1500 ms.
    double cycle = Finite(speedMs) && speedMs > 1 ? speedMs : 1;
    // As the plain sprite: the first cycle and then `loops` more.
    return ms >= (std::max(0, loops) + 1.0) * cycle;
}

EffectMath::FramePair EffectMath::ShadedFrames(double ms, double speedMs, int32_t frames, bool wrap) {
    if (frames <= 1 || !Finite(ms)) return {};
    double cycle = Finite(speedMs) && speedMs > 1 ? speedMs : 1;
    // speedMs is the length of a whole cycle, not of one frame: 4 frames over 800 ms stand at
    // position 1.5 after 300 ms, an even mix of frames 1 and 2.
    double pos = std::max(0.0, ms) / cycle * frames;
    if (wrap) {
        pos = std::fmod(pos, frames);
        int32_t a = std::min(static_cast<int32_t>(pos), frames - 1);
        return {a, (a + 1) % frames, static_cast<float>(std::clamp(pos - a, 0.0, 1.0))};
    }
    // Without wrapping the last frame has nothing to fade into, so it holds from position frames -
    // 1. When wrapping, it fades into frame 0.
    if (pos >= frames - 1) return {frames - 1, frames - 1, 0};
    int32_t a = static_cast<int32_t>(pos);
    return {a, a + 1, static_cast<float>(std::clamp(pos - a, 0.0, 1.0))};
}

const EffectMath::MixProfile& EffectMath::DefaultMix() {
    static const MixProfile profile{};
    return profile;
}

EffectMath::Mix EffectMath::PositionalMix(float dx, float dy, bool positional, bool spatial, const MixProfile& p) {
    Mix m;
    if (!positional || !Finite(dx) || !Finite(dy)) {
        // A sound that should have a position but has a broken one is silenced, not played at full
        // gain.
        m.Audible = positional ? false : true;
        m.Gain = m.Audible ? 1.0f : 0.0f;
        m.VolumeDb = VolumeDb(m.Gain);
        return m;
    }
    float d = std::hypot(dx, dy);
    float gain = 1;
    if (d > p.FullTiles) {
        float span = std::max(p.RangeTiles - p.FullTiles, 0.001f);
        float k = std::clamp(1.0f - (d - p.FullTiles) / span, 0.0f, 1.0f);
        // Squaring makes the gain fall quickly at first and softly near the edge. With the default
        // profile, 9 tiles give k = 0.5 and gain 0.25, about -12 dB, and sounds drop out beyond
        // about 13.8 tiles.
        gain = k * k;
    }
    m.Gain = gain;
    m.Audible = gain >= p.Audible;
    // Only the sideways offset pans: by default dx = 4.5 gives half of MaxPan, 0.4.
    m.Pan = spatial ? std::clamp(dx / std::max(p.PanTiles, 0.001f), -1.0f, 1.0f) * p.MaxPan : 0.0f;
    m.VolumeDb = VolumeDb(gain);
    return m;
}

float EffectMath::VolumeDb(float level) {
    // Catches NaN too, and keeps log10 away from 0.
    if (!(level > 0.001f)) return -80;
    return 20.0f * std::log10(level);
}

} // namespace Morvek::Core
