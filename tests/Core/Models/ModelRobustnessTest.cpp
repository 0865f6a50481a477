// Every model of the HUD and the game view takes whatever the server sends: thousands of messages with extreme and
// random field values, on a clock that jumps anywhere, must keep each model's answers in range (and the sanitizers
// quiet).
#include "Core/Models/CastModel.h"
#include "Core/Models/ClanFeedModel.h"
#include "Core/Models/ConsoleModel.h"
#include "Core/Models/CreationModel.h"
#include "Core/Models/GatheringModel.h"
#include "Core/Models/GoHomeModel.h"
#include "Core/Models/QuestTrackerModel.h"
#include "Core/Models/SpectateDirector.h"
#include "Core/Models/SpectateModel.h"
#include "Core/Models/StatsModel.h"
#include "Core/Models/VeilPhase.h"
#include "Core/Models/WorldModel.h"
#include "Core/Protocol/MessageSample.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Morvek::Core;
using Protocol::Testing::Fill;
using Protocol::Testing::SampleRandom;

namespace {
// The value starts initialised, so a field that Fill left alone would still be defined and the run
// repeatable.
template <class T> T Sample(SampleRandom& rng) {
    T v{};
    Fill(rng, v);
    return v;
}
// A quarter of the draws are 0 and a quarter lie within 5000 of the largest value, where adding a
// duration can wrap round. The other half stay below 2^40.
uint64_t Clock(SampleRandom& rng) {
    switch (rng.Below(4)) {
    case 0: return 0;
    case 1: return UINT64_MAX - rng.Below(5000);
    default: return rng.Below(1ull << 40);
    }
}
// Both ends count as inside. NaN and infinity fail, so a division by zero in a model can't pass as
// an answer.
bool Unit(float v) { return std::isfinite(v) && v >= 0 && v <= 1; }
} // namespace

TEST(ModelRobustness, RandomMessagesKeepAnswersInRange) {
    // The fixed seed repeats the same sequence on each run. Adding or removing a draw shifts all
    // later ones, so a failing round is tied to the exact order of calls below. The models live
    // through all the rounds and carry their state from one to the next.
    SampleRandom rng(20261226);
    StatsModel stats;
    ConsoleModel console;
    ClanFeedModel clan;
    GatheringModel gather;
    GoHomeModel home;
    SpectateModel spectate;
    SpectateDirector director;
    QuestTrackerModel tracker;
    VeilPhase veil;
    CastModel cast;
    SpellListModel spells;
    for (int i = 0; i < 4000; ++i) {
        const uint64_t now = Clock(rng);
        stats.Take(Sample<Protocol::Stats>(rng));
        stats.Take(Sample<Protocol::StatsBoost>(rng), now);
        stats.Take(Sample<Protocol::StatsDetail>(rng));
        stats.Take(Sample<Protocol::StatsSkills>(rng));
        if (rng.Below(8) == 0) stats.OnLevelChange(now);
        // This is drawn independently of now and may be earlier, so an elapsed time taken by plain
        // unsigned subtraction would wrap to a huge number.
        const uint64_t later = Clock(rng);
        EXPECT_TRUE(Unit(stats.BlinkIntensity(later)));
        EXPECT_TRUE(Unit(stats.SecondPulse(later)));
        EXPECT_GE(stats.BoostWarningBeat(later), -1);
        EXPECT_LE(stats.BoostWarningBeat(later), 14);
        EXPECT_GE(stats.XpPercent(), 0);
        EXPECT_LE(stats.XpPercent(), 100);
        EXPECT_GE(stats.XpMissing(), 0);
        EXPECT_LE(stats.Vitals().Hunger, 100);

        console.Take(Sample<Protocol::ConsoleLine>(rng));
        console.Take(Sample<Protocol::ConsoleNotice>(rng));
        console.Take(Sample<Protocol::ChannelLine>(rng));
        // The draw isn't limited to existing tabs, so negative and far too large indices arrive
        // here as well.
        console.Select(static_cast<int>(rng.Next()));

        const auto channel = Sample<Protocol::ChannelLine>(rng);
        // The feed counts in seconds as a double. Near the top of the 64-bit range a double moves
        // in steps of 2048, so clock draws up to 5000 apart collapse into a few distinct times.
        clan.Add(channel.Sender, channel.Text, static_cast<double>(now) / 1000);
        clan.Prune(static_cast<double>(later) / 1000);
        // When later is before now, the entry just added has a negative age, and its alpha must
        // still stay within 0 to 1.
        for (const auto& e : clan.Entries()) EXPECT_TRUE(Unit(e.Alpha(static_cast<double>(later) / 1000)));

        gather.Take(Sample<Protocol::Working>(rng));
        gather.Take(Sample<Protocol::Gain>(rng));
        EXPECT_GE(gather.Amount(), 0);

        home.Take(Sample<Protocol::GoingHome>(rng));
        // Steps run from 0.0 to 9.9, so an advance by no time at all is covered too.
        home.Advance(static_cast<double>(rng.Below(100)) / 10);
        EXPECT_GE(home.Countdown(), 0);
        EXPECT_GE(home.Progress(), 0);
        EXPECT_LE(home.Progress(), 1);

        const auto state = Sample<Protocol::SpectateState>(rng);
        spectate.Take(state);
        director.Take(state, now);
        director.Update(later, rng.Below(2) == 1);
        EXPECT_TRUE(Unit(director.CurtainAlpha()));
        EXPECT_TRUE(Unit(director.BackdropFade()));
        EXPECT_TRUE(Unit(director.LogoAlpha()));
        EXPECT_TRUE(std::isfinite(director.LogoScale()));

        tracker.Apply(Sample<Protocol::QuestList>(rng), static_cast<double>(now) / 1000);
        tracker.Tick(static_cast<double>(later) / 1000);
        for (const auto& q : tracker.Quests()) EXPECT_TRUE(Unit(q.Level(static_cast<double>(later) / 1000)));

        if (rng.Below(20) == 0) veil.Begin(rng.Below(2) == 1);
        // Read as signed, a 64-bit draw divided by 1e15 gives steps from about -9223 to 9223, so
        // the veil's time also runs backwards.
        veil.Update(static_cast<double>(static_cast<int64_t>(rng.Next())) / 1e15, rng.Below(2) == 1);
        EXPECT_TRUE(Unit(veil.VeilOpacity()));
        EXPECT_TRUE(Unit(veil.DimOpacity()));

        spells.Take(Sample<Protocol::SpellList>(rng));
        // Slots from -2 to 37, so negative ones are tried too.
        const int slot = static_cast<int>(rng.Below(40)) - 2;
        cast.ArmSpell(spells, slot);
        // The request carries only a place and a time, so the spell must come from the arming just
        // before it.
        cast.SpellRequest(Sample<Protocol::Pos>(rng), now);
        cast.AutoSpellRequest(spells, slot, static_cast<int32_t>(rng.Next()), now);
        EXPECT_TRUE(Unit(cast.CastWaitFraction(later)));
        // The result is dropped; the call matters only for running cleanly under the sanitizers.
        cast.PotionWaits(later);
    }
    for (int t = 0; t < ConsoleModel::TabCount; ++t) EXPECT_LE(console.Log(t).size(), ConsoleModel::MaxLines);
    EXPECT_LE(clan.Entries().size(), ClanFeedModel::MaxEntries);
}

TEST(ModelRobustness, RandomCitiesAndCellChanges) {
    SampleRandom rng(7);
    const Data::Balance balance;
    Data::WorldLayout layout;
    Data::LayoutMap m;
    m.Number = 1;
    m.File = "m.map";
    layout.AddMap(m);
    WorldModel world(layout);
    world.Add(Data::MapRecord(1, "m", 30, 30));
    for (int i = 0; i < 500; ++i) {
        // Between none and four cities, so the model must also cope with an empty list.
        std::vector<Protocol::BirthCity> cities(rng.Below(5));
        for (auto& c : cities) Fill(rng, c);
        // The creation model is built anew each round, while the world above keeps the cell
        // changes and occupants of all 500 rounds.
        CreationModel creation(balance, cities);
        creation.PickRealm(static_cast<int>(rng.Below(4)));
        creation.StepCity(static_cast<int>(rng.Next()));
        creation.StepHead(static_cast<int>(rng.Next()));
        if (auto place = creation.CurrentPlace()) {
            bool listed = false;
            // A current place must carry the name of a listed city that isn't locked. Random names
            // may repeat, so one unlocked match is enough.
            for (const auto& c : cities) listed = listed || (c.Name == place->Name && !creation.IsLocked(c));
            EXPECT_TRUE(listed);
        }
        const auto change = Sample<Protocol::CellChange>(rng);
        world.CellChange(change.Place.Map(), change.Place.X(), change.Place.Y(), change.Value);
        // The same random value now goes to the map that exists. Coordinates from -5 to 34 on a 30
        // by 30 map fall inside it and past each edge.
        world.CellChange(1, static_cast<int32_t>(rng.Below(40)) - 5, static_cast<int32_t>(rng.Below(40)) - 5,
                         change.Value);
        const engine::Vector2i tile{static_cast<int>(rng.Below(40)) - 5, static_cast<int>(rng.Below(40)) - 5};
        world.Walkable(tile);
        world.Occupy(tile.X, tile.Y, static_cast<int>(rng.Below(4)));
        // The last argument is drawn again and differs from the one given to Occupy three times in
        // four, so a tile may be vacated by something that never entered it.
        world.Vacate(tile.X, tile.Y, static_cast<int>(rng.Below(4)));
    }
}
