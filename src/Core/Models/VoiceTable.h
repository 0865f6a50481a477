#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Morvek::Core {

// Which of the 24 voices a new sound takes. Each started sound gets a token, so a holder can tell later whether
// its voice was taken over by another sound.
class VoiceTable {
public:
    static constexpr int Voices = 24;

    struct Slot {
        bool Busy = false;
        bool Loop = false;
        std::string Group;
        int Priority = 0;
        float Gain = 0;
        uint64_t StartMs = 0, UntilMs = 0;
        uint32_t Token = 0;
    };

    // A free voice (or one whose one-shot sound has run its busy time); when a group holds its cap, that group's
    // oldest voice; else the voice of the least important sound (lower priority, then quieter, then older) whose
    // priority is not above the new one's. Negative when none may be taken.
    int Pick(std::optional<std::string_view> group, int groupCap, int priority, float gain, uint64_t nowMs,
             uint64_t busyMs, bool loop);
    void Clear(int voice);
    void SetGain(int voice, float gain);
    bool Loop(int voice) const;
    // The token of the sound a voice plays (0 for a free voice or a number outside 0..23).
    uint32_t Token(int voice) const;
    const Slot& At(int voice) const;

private:
    std::array<Slot, Voices> _slots{};
    uint32_t _nextToken = 0;
};

} // namespace Morvek::Core
