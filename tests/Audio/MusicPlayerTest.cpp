/*
 * Drives the music node frame by frame and checks which track plays, on which of its two players
 * and how loud. Tests write the plan and the tracks first, because the node reads the plan while
 * it is being set up. A track is then requested directly or through the login, map and server
 * choices; it loads, starts on the other player and cross-fades with the old one. The checks read
 * the wanted and playing tracks, the player levels, the Music bus and the log.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Audio/MusicPlayer.h"
#include "Audio/SoundWorld.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/audio/AudioStreamOggVorbis.h"
#include "engine/scene/audio/AudioStreamPlayer.h"

namespace Morvek::Tests {
namespace {

using App::ClientSettings;
using Audio::MusicPlayer;
using engine::AudioServer;

class MusicPlayerTest : public SoundWorld {
protected:
    // Tracks 6 and 7 exist; 9 is listed but has no file.
    void Pack(const std::string& plan = R"({"login":6,"tracks":[6,7,9]})") {
        WriteRes("data/music.json", plan);
        WriteRes("assets/music/6.ogg", Ogg(3000));
        WriteRes("assets/music/7.ogg", Ogg(3000));
    }
    MusicPlayer* Make() {
        music = new MusicPlayer();
        tree->Root()->AddChild(music);
        return music;
    }
    engine::AudioStreamPlayer* P(int i) { return music->Player(i); }
    // Turns decibels back into amplitude, the scale on which fades are linear: -6.02 dB is about
    // 0.5. A stopped player counts as 0, whatever volume it was left at.
    static float Level(engine::AudioStreamPlayer* p) { return p->Playing() ? std::pow(10.0f, p->VolumeDb() / 20) : 0.0f; }
    static int MusicBus() { return AudioServer::Get()->GetBusIndex("Music"); }

    MusicPlayer* music = nullptr;
};

TEST_F(MusicPlayerTest, TheLoginTrackLoopsOnTheSecondPlayerAndRisesOverAFade) {
    Pack();
    Make();
    EXPECT_EQ(MusicPlayer::Instance(), music);
    EXPECT_EQ(music->Name(), "Music");
    EXPECT_EQ(P(0)->Name(), "MusicA");
    EXPECT_EQ(P(1)->Name(), "MusicB");
    EXPECT_EQ(P(0)->Bus(), "Music");
    ASSERT_GE(MusicBus(), 0);
    EXPECT_EQ(AudioServer::Get()->GetBusSend(MusicBus()), "Master");
    music->PlayLogin();
    EXPECT_EQ(music->Wanted(), 6);
    FinishLoads(0.1); // starts at -60 dB and takes its first step up
    EXPECT_EQ(music->Playing(), 6);
    EXPECT_EQ(Count("[music] playing res://assets/music/6.ogg"), 1);
    ASSERT_TRUE(P(1)->Playing());
    EXPECT_FALSE(P(0)->Playing());
    auto ogg = std::dynamic_pointer_cast<engine::AudioStreamOggVorbis>(P(1)->Stream());
    ASSERT_TRUE(ogg);
    EXPECT_TRUE(ogg->Loop());
    // -60 dB is an amplitude of 0.001, and one 0.1 s step of a 1.5 s fade adds 0.067, giving about
    // 0.068.
    EXPECT_NEAR(Level(P(1)), 0.001 + 0.1 / 1.5, 0.002);
    Run(6, 0.1); // amplitude rises linearly
    // Seven steps so far, 0.7 s of the fade: 0.001 + 0.467 = 0.468.
    EXPECT_NEAR(Level(P(1)), 0.001 + 0.7 / 1.5, 0.01);
    Run(9, 0.1);
    EXPECT_FLOAT_EQ(P(1)->VolumeDb(), 0.0f);
}

TEST_F(MusicPlayerTest, ANewTrackCrossFadesOverOneAndAHalfSeconds) {
    Pack();
    Make();
    music->PlayLogin();
    FinishLoads();
    // Two seconds, longer than the fade, so the old track is at full level before the next one is
    // requested.
    Run(20, 0.1);
    music->Want(7);
    FinishLoads(0.1);
    ASSERT_TRUE(P(0)->Playing());
    // Tracks take turns on the players: the first one went to player 1, so this one goes to player
    // 0.
    EXPECT_EQ(music->Current(), 0);
    EXPECT_EQ(music->Playing(), 7);
    EXPECT_TRUE(P(1)->Playing()); // the old track fades, it is not cut
    Run(7, 0.1);
    // After 0.8 s the new track is near 0.53 and the old one near 0.47. The amplitudes add up to
    // about one, so the music does not dip halfway.
    EXPECT_NEAR(Level(P(0)) + Level(P(1)), 1.0, 0.05);
    EXPECT_GT(Level(P(0)), 0.4f);
    Run(8, 0.1);
    EXPECT_FALSE(P(1)->Playing());
    EXPECT_FLOAT_EQ(P(0)->VolumeDb(), 0.0f);
}

TEST_F(MusicPlayerTest, MusicOffFadesOutAndMutesTheBusAtOnce) {
    Pack();
    Make();
    music->PlayLogin();
    FinishLoads();
    Run(20, 0.1);
    ClientSettings::Set("music", false);
    EXPECT_TRUE(AudioServer::Get()->IsBusMute(MusicBus()));
    // Requested again with music off, the login track resolves to 0, which means silence and
    // starts the fade.
    music->PlayLogin();
    EXPECT_EQ(music->Wanted(), 0);
    // 1.4 s is just short of the 1.5 s fade, so the player must still be running; two more steps
    // pass its end.
    Run(14, 0.1);
    EXPECT_TRUE(P(1)->Playing());
    Run(2, 0.1);
    EXPECT_FALSE(P(1)->Playing());
    EXPECT_EQ(music->Playing(), 0);
}

TEST_F(MusicPlayerTest, TheBusVolumeFollowsTheSetting) {
    Pack();
    Make();
    const std::pair<float, float> cases[] = {{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.001f, -80.0f}, {0.0f, -80.0f}};
    for (auto [volume, db] : cases) {
        ClientSettings::Set("music_volume", volume);
        EXPECT_NEAR(AudioServer::Get()->GetBusVolumeDb(MusicBus()), db, 0.01) << volume;
        // Even volume zero leaves the mute flag alone; that flag follows the music setting.
        EXPECT_FALSE(AudioServer::Get()->IsBusMute(MusicBus()));
    }
}

TEST_F(MusicPlayerTest, AnExistingMusicBusKeepsItsSend) {
    Pack();
    AudioServer* s = AudioServer::Get();
    // The new buses land at 1 and 2, behind Master at 0. A Music bus that already exists must be
    // used as it is, not added again or routed back to Master.
    s->AddBus();
    s->SetBusName(1, "Sfx");
    s->AddBus();
    s->SetBusName(2, "Music");
    s->SetBusSend(2, "Sfx");
    Make();
    EXPECT_EQ(s->GetBusIndex("Music"), 2);
    EXPECT_EQ(s->GetBusSend(2), "Sfx");
}

TEST_F(MusicPlayerTest, WantingTheWantedTrackAgainChangesNothing) {
    Pack();
    Make();
    music->Want(7);
    const auto loading = music->Loading();
    ASSERT_TRUE(loading);
    music->Want(7);
    // The same load object means the pending request was kept and not started over.
    EXPECT_EQ(music->Loading(), loading);
    FinishLoads();
    music->Want(7);
    EXPECT_FALSE(music->Loading());
    EXPECT_EQ(music->Current(), 1);
}

TEST_F(MusicPlayerTest, ATrackWantedBackBeforeItFadedRisesAgainThenRestarts) {
    Pack();
    Make();
    music->Want(6);
    FinishLoads();
    Run(20, 0.1);
    music->Want(0);
    Run(5, 0.1);
    // Half a second into the fade-out the amplitude is about 1 - 0.5 / 1.5 = 0.67.
    const float low = Level(P(1));
    EXPECT_LT(low, 0.75f);
    music->Want(6); // the load is in flight: the fading player is current and holds the track, so it rises
    ASSERT_TRUE(music->Loading());
    tree->ProcessFrame(0.1);
    // The load may finish within that single frame, and then the track has already moved to the
    // other player, so the rise is checked only while loading goes on.
    if (music->Loading()) {
        EXPECT_GT(Level(P(1)), low);
    }
    FinishLoads(0.1);
    EXPECT_EQ(music->Current(), 0); // the track starts again from its beginning on the other player
    EXPECT_TRUE(P(0)->Playing());
    EXPECT_EQ(music->Playing(), 6);
    Run(16, 0.1);
    EXPECT_FALSE(P(1)->Playing());
}

TEST_F(MusicPlayerTest, OnlyTheLastWantedTrackStarts) {
    Pack();
    Make();
    struct Case {
        const char* what;
        uint16_t last;
        uint16_t playing;
        int warnings;
    };
    // Track 7 is wanted first, then the last one, before 7 has loaded.
    const Case cases[] = {
        {"an existing track", 6, 6, 0},
        {"a track without its file", 9, 0, 1},
        {"silence", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Pack();
        Make();
        music->Want(7);
        music->Want(c.last);
        FinishLoads();
        // Extra frames give a late start of track 7 the chance to show up.
        Run(3, 0.1);
        EXPECT_EQ(music->Playing(), c.playing);
        EXPECT_EQ(music->Wanted(), c.last);
        EXPECT_EQ(Count("[music] playing res://assets/music/7.ogg"), 0);
        EXPECT_EQ(Count("[music] missing res://assets/music/9.ogg (morvek-pack import-music)"), c.warnings);
    }
}

TEST_F(MusicPlayerTest, TheLoginTrackMustBeListedAndMusicOn) {
    struct Case {
        const char* plan;
        bool musicOn;
        uint16_t wanted;
    };
    // The login track plays only if the plan also lists it among its tracks. Without a plan the
    // number still defaults to 6, but the list is empty and nothing is wanted.
    const Case cases[] = {
        {R"({"login":6,"tracks":[6,7]})", true, 6},
        {R"({"login":6,"tracks":[6,7]})", false, 0},
        {R"({"login":6,"tracks":[7]})", true, 0},
        {nullptr, true, 0}, // no plan file: login track 6, but no track is known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan ? c.plan : "no plan");
        TearDown();
        SetUp();
        if (c.plan) Pack(c.plan);
        ClientSettings::Set("music", c.musicOn);
        Make();
        EXPECT_EQ(music->Plan().LoginTrack(), 6);
        music->PlayLogin();
        EXPECT_EQ(music->Wanted(), c.wanted);
    }
}

TEST_F(MusicPlayerTest, ABrokenPlanIsLoggedOnceAndPlaysNothing) {
    // Covers bad syntax, a missing field, a list that is not one, and numbers that do not fit a
    // 16-bit track: 70000 is above 65535 and -1 is below zero.
    const char* plans[] = {
        "{not json",
        R"({"login":6})",
        R"({"tracks":[6]})",
        R"({"login":6,"tracks":6})",
        R"({"login":70000,"tracks":[6]})",
        R"({"login":6,"tracks":[6,-1]})",
    };
    for (const char* plan : plans) {
        SCOPED_TRACE(plan);
        TearDown();
        SetUp();
        Pack(plan);
        Make();
        int errors = 0;
        for (const auto& line : Log)
            if (line.Level == engine::LogLevel::Error && line.Text.rfind("[music] ", 0) == 0) {
                ++errors;
                EXPECT_NE(line.Text.find("music.json"), std::string::npos) << line.Text;
            }
        EXPECT_EQ(errors, 1);
        music->PlayLogin();
        // Several of these plans do list track 6, so silence here shows that a broken plan is
        // dropped whole, not used in part.
        music->PlayMap(6);
        EXPECT_EQ(music->Wanted(), 0);
    }
}

// A folder or a pipe in the plan's place is named, not taken for a missing plan (nor waited on).
TEST_F(MusicPlayerTest, AFolderOrAPipeInPlaceOfThePlanIsNamed) {
    for (const char* kind : {"folder", "fifo"}) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        Pack();
        const std::string path = engine::ProjectSettings::GlobalizePath("res://data/music.json");
        // Pack has just written a regular file there, and neither a folder nor a pipe can be
        // created over it.
        std::filesystem::remove(path);
        if (std::string(kind) == "folder") std::filesystem::create_directory(path);
        else ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        // Opening a pipe for reading waits until someone writes to it, so a plain open would block
        // here for good.
        Make();
        const std::string said = std::string("[music] res://data/music.json: ") +
                                 (std::string(kind) == "folder" ? "es una carpeta, no un archivo" : "es una tubería (FIFO), no un archivo") +
                                 "; the client plays no music";
        int named = 0;
        for (const auto& line : Log) named += line.Level == engine::LogLevel::Error && line.Text == said;
        EXPECT_EQ(named, 1);
        std::filesystem::remove_all(path);
    }
}

TEST_F(MusicPlayerTest, TheMapAndTheServerChooseTheTrackInTheGame) {
    Pack();
    Make();
    music->PlayMap(7);
    EXPECT_EQ(music->Wanted(), 7);
    music->PlayMap(5); // not a known track: silence
    EXPECT_EQ(music->Wanted(), 0);
    // Force only stores the server's choice; the next PlayMap call applies it. While it is set it
    // wins over the map's track, so asking for 7 gives 6, and forcing 0 hands the choice back to
    // the map.
    music->Force(6);
    EXPECT_EQ(music->Wanted(), 0); // from the next frame's pick on
    music->PlayMap(7);
    EXPECT_EQ(music->Wanted(), 6);
    music->Force(0);
    music->PlayMap(7);
    EXPECT_EQ(music->Wanted(), 7);
}

} // namespace
} // namespace Morvek::Tests
