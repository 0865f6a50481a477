/*
 * Checks the stateless arithmetic behind visual and sound effects: fades, counters, sprite cells,
 * text reveal and wrapping, shader timing and positional volume. Each function gets its whole
 * state as arguments, so a test can pick any moment directly or feed a result back in to simulate
 * frames. Besides worked values, the cases pass zero, negative, huge and NaN inputs, which must
 * give a usable result because one bad frame time would otherwise spread into later frames.
 */
#include "Core/Models/EffectMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvek::Core;

namespace {
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(EffectMath, HpSignsAndFades) {
    // 255 is a marker that gives an empty bar, so it has to be told apart before percentages above
    // 100, such as 180, are clamped to full.
    EXPECT_EQ(EffectMath::HpFraction(255), 0.0f);
    EXPECT_FLOAT_EQ(EffectMath::HpFraction(50), 0.5f);
    EXPECT_FLOAT_EQ(EffectMath::HpFraction(180), 1.0f);

    EXPECT_FALSE(EffectMath::NpcSign(0).Show);
    EXPECT_FALSE(EffectMath::NpcSign(NpcFlags::Hostile).Show);
    // When an NPC has both flags, the quest caption wins over the merchant one.
    auto sign = EffectMath::NpcSign(NpcFlags::Merchant | NpcFlags::Quests);
    EXPECT_TRUE(sign.Show);
    EXPECT_EQ(sign.Caption, "Misiones");
    EXPECT_EQ(sign.Icon, 609);
    EXPECT_EQ(EffectMath::NpcSign(NpcFlags::Banker).Caption, "Banco");

    // The fade moves 4 units a second, so 0.1 s gives 0.4. A start of 3 is first clamped to 1 and
    // then drops to 0.6, while a NaN start takes the target value.
    EXPECT_FLOAT_EQ(EffectMath::SignFadeStep(0, 1, 0.1f), 0.4f);
    EXPECT_FLOAT_EQ(EffectMath::SignFadeStep(0.9f, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(EffectMath::SignFadeStep(0.5f, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(EffectMath::SignFadeStep(std::nanf(""), 1, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(EffectMath::SignFadeStep(3, 0, 0.1f), 0.6f);
}

// The counter must reach the target exactly, not just approach it, or the loop would run into its
// 10000 frame guard. The cases count up, down, by one, across the full unsigned 32-bit range and
// over a gap smaller than one.
TEST(EffectMath, GoldCountLandsExactlyInFiniteFrames) {
    struct Case {
        double from, to, dt;
    } cases[] = {{0, 10000, 1.0 / 60}, {10000, 0, 1.0 / 60}, {5, 6, 1.0 / 144}, {0, 4294967295.0, 1.0 / 30},
                 {100, 99.5, 0.016}};
    for (const auto& c : cases) {
        double shown = c.from;
        int frames = 0;
        while (shown != c.to && frames < 10000) {
            double next = EffectMath::GoldCountStep(shown, c.to, c.dt);
            EXPECT_LE(std::abs(c.to - next), std::abs(c.to - shown)); // never overshoots
            shown = next;
            ++frames;
        }
        EXPECT_EQ(shown, c.to) << c.from << " -> " << c.to;
        EXPECT_LT(frames, 2000);
    }
    // A negative shown value means that nothing has been shown yet, so there is no amount to count
    // from.
    EXPECT_EQ(EffectMath::GoldCountStep(-1, 500, 0.016), 500); // first show jumps
    EXPECT_EQ(EffectMath::GoldCountStep(Nan, 500, 0.016), 500);
    EXPECT_EQ(EffectMath::GoldCountStep(10, 500, Nan), 10);
    EXPECT_EQ(EffectMath::GoldCountStep(10, 500, -1), 10);
}

TEST(EffectMath, AttributeBoostAndUnboundStrip) {
    EXPECT_FLOAT_EQ(EffectMath::AttributeBoost(18, 18), 0.0f);
    // The boost is the gain relative to the base: (27 - 18) / 18 = 0.5. A gain of 42 over 18 is
    // capped at 1, a loss counts as 0, and a base of 0 gives 1 without dividing.
    EXPECT_FLOAT_EQ(EffectMath::AttributeBoost(27, 18), 0.5f);
    EXPECT_FLOAT_EQ(EffectMath::AttributeBoost(60, 18), 1.0f);
    EXPECT_FLOAT_EQ(EffectMath::AttributeBoost(10, 18), 0.0f);
    EXPECT_FLOAT_EQ(EffectMath::AttributeBoost(5, 0), 1.0f);

    // Cells 0 to 9 play once at 20 a second, so 0.49 s gives 9.8 and cell 9. From half a second
    // on, cells 10 to 19 repeat for as long as the effect is held.
    EXPECT_EQ(EffectMath::UnboundCell(0, true, 0), 0);
    EXPECT_EQ(EffectMath::UnboundCell(0.49, true, 0), 9);
    EXPECT_EQ(EffectMath::UnboundCell(0.5, true, 0), 10);
    for (double t = 0.5; t < 30; t += 0.37) {
        int32_t c = EffectMath::UnboundCell(t, true, 0);
        EXPECT_GE(c, 10);
        EXPECT_LE(c, 19);
    }
    EXPECT_EQ(EffectMath::UnboundCell(5, false, 0), 20);
    // After the release the third argument is the time since then: 0.2 s at 20 cells a second is 4
    // past cell 20. From 0.25 s a negative cell means there is nothing left to draw.
    EXPECT_EQ(EffectMath::UnboundCell(5, false, 0.2), 24);
    EXPECT_LT(EffectMath::UnboundCell(5, false, 0.25), 0);
    EXPECT_EQ(EffectMath::UnboundCell(Nan, true, 0), 0);
    EXPECT_GE(EffectMath::UnboundCell(Inf, true, 0), 10);
    EXPECT_EQ(EffectMath::UnboundCell(1, false, Nan), 20);
}

TEST(EffectMath, TypewriterTimesAndReveal) {
    EXPECT_EQ(EffectMath::TypingTime(0), 0);
    EXPECT_EQ(EffectMath::TypingTime(-5), 0);
    EXPECT_EQ(EffectMath::TypingTime(38), 1079); // 41 characters' time, rounded up
    // Adding the three extra characters to the largest 64-bit count would overflow, and a wrapped
    // sum would give a negative time.
    EXPECT_GT(EffectMath::TypingTime(std::numeric_limits<int64_t>::max()), 0);
    EXPECT_EQ(EffectMath::RevealFactor(0, 0), 0.0f);
    EXPECT_GT(EffectMath::RevealFactor(0, 10), 0.0f);
    // A character starts at its index / 38 seconds and takes three character times, 3000 / 38 ms,
    // to become fully visible. Half of that span gives 0.5 in the later check.
    EXPECT_FLOAT_EQ(EffectMath::RevealFactor(0, 3000.0 / 38), 1.0f);
    EXPECT_EQ(EffectMath::RevealFactor(38, 999), 0.0f); // row starts after one second
    EXPECT_FLOAT_EQ(EffectMath::RevealFactor(38, 1000 + 1500.0 / 38), 0.5f);
    EXPECT_EQ(EffectMath::RevealFactor(0, Nan), 0.0f);
}

TEST(EffectMath, SpeechWrapKeepsRowsWithinTheWidth) {
    // Ten units a byte make the widths easy to read: 80 holds exactly the eight bytes of "hola
    // que", and a row that just fits is not broken.
    auto measure = [](std::string_view s) { return static_cast<float>(s.size()) * 10; };
    EXPECT_EQ(EffectMath::WrapSpeech("hola que tal", measure, 80), "hola que\ntal");
    EXPECT_EQ(EffectMath::WrapSpeech("uno\ndos tres", measure, 60), "uno\ndos\ntres");
    // A word longer than a row is cut into row-sized pieces. Without a measure or a positive width
    // the text comes back unchanged.
    EXPECT_EQ(EffectMath::WrapSpeech("abcdefghij", measure, 40), "abcd\nefgh\nij");
    EXPECT_EQ(EffectMath::WrapSpeech("", measure, 40), "");
    EXPECT_EQ(EffectMath::WrapSpeech("sin medida", nullptr, 40), "sin medida");
    EXPECT_EQ(EffectMath::WrapSpeech("ancho cero", measure, 0), "ancho cero");
    std::string wrapped = EffectMath::WrapSpeech("x", measure, 1); // one character wider than the row stays whole
    EXPECT_EQ(wrapped, "x");
}

TEST(EffectMath, ShadedEffects) {
    EXPECT_EQ(EffectMath::ShadedMargin(0, 0), 8);
    // 32 is a quarter of the longer side; results stay between 8 and 64.
    EXPECT_EQ(EffectMath::ShadedMargin(128, 64), 32);
    EXPECT_EQ(EffectMath::ShadedMargin(4000, 10), 64);
    // The same seed must repeat its values, so an effect keeps its look from frame to frame, while
    // neighbouring seeds differ.
    EXPECT_EQ(EffectMath::ShadedTuning(7), EffectMath::ShadedTuning(7));
    EXPECT_NE(EffectMath::ShadedTuning(7), EffectMath::ShadedTuning(8));
    for (float v : EffectMath::ShadedTuning(-123)) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }

    EXPECT_FALSE(EffectMath::ShadedEnded(500, 1000, 1, false));
    EXPECT_TRUE(EffectMath::ShadedEnded(1000, 1000, 0, false));
    // A negative loop count plays one cycle, the same as zero.
    EXPECT_TRUE(EffectMath::ShadedEnded(1000, 1000, -1, false));
    // loops + 1 cycles, as the plain sprite plays them.
    EXPECT_FALSE(EffectMath::ShadedEnded(1999, 1000, 1, false));
    EXPECT_TRUE(EffectMath::ShadedEnded(2000, 1000, 1, false));
    EXPECT_FALSE(EffectMath::ShadedEnded(3999, 1000, 3, false));
    EXPECT_TRUE(EffectMath::ShadedEnded(4000, 1000, 3, false));
    // With the last argument set the effect is endless, and elapsed time no longer matters.
    EXPECT_FALSE(EffectMath::ShadedEnded(1e12, 1000, 1, true));
    EXPECT_TRUE(EffectMath::ShadedEnded(5, 0, 1, false)); // a broken speed still ends

    // 250 ms of a 1000 ms cycle with 4 frames is position 1.0: frame 1 with no blend yet. At 950
    // ms the position is 3.8, so frame 3 blends by 0.8 into the next one.
    auto p = EffectMath::ShadedFrames(250, 1000, 4, true);
    EXPECT_EQ(p.A, 1);
    EXPECT_EQ(p.B, 2);
    EXPECT_NEAR(p.Weight, 0.0f, 1e-5);
    p = EffectMath::ShadedFrames(950, 1000, 4, true);
    EXPECT_EQ(p.A, 3);
    EXPECT_EQ(p.B, 0); // wraps to the first frame
    EXPECT_NEAR(p.Weight, 0.8f, 1e-4);
    // A sprite that does not loop stays on its last frame, with no blend back to the start.
    p = EffectMath::ShadedFrames(5000, 1000, 4, false);
    EXPECT_EQ(p.A, 3);
    EXPECT_EQ(p.B, 3);
    for (double ms : {-10.0, 0.0, 1e15, Nan}) {
        auto q = EffectMath::ShadedFrames(ms, 33, 7, true);
        EXPECT_GE(q.A, 0);
        EXPECT_LT(q.A, 7);
        EXPECT_GE(q.B, 0);
        EXPECT_LT(q.B, 7);
        EXPECT_GE(q.Weight, 0.0f);
        EXPECT_LE(q.Weight, 1.0f);
    }
    EXPECT_EQ(EffectMath::ShadedFrames(100, 1000, 0, true).A, 0);
}

TEST(EffectMath, PositionalMix) {
    const auto& p = EffectMath::DefaultMix();
    // With the third argument false the offset is ignored, so a sound 40 away on both axes still
    // plays at full gain in the centre.
    auto flat = EffectMath::PositionalMix(40, 40, false, true, p);
    EXPECT_TRUE(flat.Audible);
    EXPECT_FLOAT_EQ(flat.Gain, 1.0f);
    EXPECT_FLOAT_EQ(flat.Pan, 0.0f);
    EXPECT_FLOAT_EQ(flat.VolumeDb, 0.0f);

    auto near = EffectMath::PositionalMix(1, 0, true, true, p);
    EXPECT_FLOAT_EQ(near.Gain, 1.0f);
    EXPECT_GT(near.Pan, 0.0f);
    auto left = EffectMath::PositionalMix(-50, 0, true, true, p);
    EXPECT_FALSE(left.Audible);
    EXPECT_FLOAT_EQ(left.VolumeDb, -80.0f);
    auto mid = EffectMath::PositionalMix(-8, 2, true, true, p);
    EXPECT_TRUE(mid.Audible);
    EXPECT_LT(mid.Gain, 1.0f);
    EXPECT_LT(mid.Pan, 0.0f);
    EXPECT_GE(mid.Pan, -p.MaxPan);
    // The fourth argument switches only the panning; distance must lower the gain just the same.
    auto mono = EffectMath::PositionalMix(-8, 2, true, false, p);
    EXPECT_FLOAT_EQ(mono.Pan, 0.0f);
    EXPECT_FLOAT_EQ(mono.Gain, mid.Gain);
    EXPECT_FALSE(EffectMath::PositionalMix(std::nanf(""), 0, true, true, p).Audible);

    // By 20 * log10 a gain of 0.001 would be -60 dB, yet it already counts as silence and gets the
    // -80 floor. A gain of 0.1 follows the formula.
    EXPECT_FLOAT_EQ(EffectMath::VolumeDb(0.001f), -80.0f);
    EXPECT_NEAR(EffectMath::VolumeDb(0.1f), -20.0f, 1e-4);
    EXPECT_FLOAT_EQ(EffectMath::VolumeDb(std::nanf("")), -80.0f);
}
