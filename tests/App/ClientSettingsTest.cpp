/*
 * Exercises the static option store behind ClientSettings together with the files and objects it
 * feeds. The store, its Changed event and InputMap outlive a single test, so the fixture resets
 * them before and after each one. Tests work in two directions: they write options.cfg, call Load
 * and read the getters, or they call Set and parse the file that results. A counter connected to
 * Changed shows how many notifications went out. The sheet tests pass in text as the server would
 * send it and follow it into the bindings, the input map, the file and the dirty flag.
 */
#include "App/ClientSettings.h"
#include "App/InputSetup.h"
#include "App/UserDirFixture.h"
#include "App/UserFile.h"
#include "OddUserFile.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/GD.h"
#include "engine/core/Variant.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/InputMap.h"
#include "engine/core/input/Key.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

using namespace Morvek;
using App::ClientSettings;
using Core::KeyBindings;

namespace {

// ResetForTests clears the values but leaves the Changed subscription made in SetUp: the server
// sheets test resets before each of its four cases and still counts four notifications.
class ClientSettingsTest : public Tests::UserDirFixture {
protected:
    // The base runs first, then the reset drops values left in the static store. The counter is
    // connected last, so it sees only what the test itself raises.
    void SetUp() override {
        UserDirFixture::SetUp();
        ClientSettings::ResetForTests();
        InputMap::LoadDefaults();
        _sub = ClientSettings::Changed.Connect([this] { ++_changed; });
    }
    // The handler captures this and Changed outlives the fixture, so it has to be disconnected
    // before the object goes away. The base runs last, mirroring SetUp.
    void TearDown() override {
        ClientSettings::Changed.Disconnect(_sub);
        ClientSettings::ResetForTests();
        InputMap::LoadDefaults();
        UserDirFixture::TearDown();
    }
    // Parses the file from disk on each call, so checks see what was written and not what the
    // store remembers. EXPECT does not stop the test: after a failed load the caller still gets a
    // ConfigFile to query.
    ConfigFile Saved() const {
        ConfigFile cfg;
        EXPECT_EQ(cfg.Load(ClientSettings::Path), Error::Ok);
        return cfg;
    }
    // Reads InputMap and not ClientSettings::Keys(), which proves that bindings were applied and
    // not merely stored. Events that are not keys fail the cast and are left out; the order is
    // that of the action's events.
    static std::vector<int64_t> KeysOf(const std::string& action) {
        std::vector<int64_t> out;
        for (const auto& e : InputMap::ActionGetEvents(action))
            if (auto k = std::dynamic_pointer_cast<InputEventKey>(e)) out.push_back(int64_t(k->PhysicalKeycode()));
        return out;
    }
    // A sheets text as the server sends it: two sheets, the second active.
    static std::string ServerSheets() {
        // The first set keeps the default Modern mode and the second becomes Classic, so the
        // active sheet can be told by one key: move_up is W in Principal and Up in Arquero. The
        // pin ties Lia to Principal, the sheet that is not active, so using it forces a switch.
        KeyBindings a, b;
        b.SwitchMode(KeyBindings::Classic);
        return "active=Arquero\nsheet=Principal\t" + a.ToText() + "\nsheet=Arquero\t" + b.ToText() + "\npin=Lia\tPrincipal\n";
    }

    int _changed = 0;
    int _sub = 0;
};

} // namespace

TEST_F(ClientSettingsTest, StartsWithTheDefaultsAndAMissingFileKeepsThem) {
    ClientSettings::Load();
    EXPECT_TRUE(ClientSettings::ShowFps());
    EXPECT_TRUE(ClientSettings::ShowNames());
    EXPECT_FLOAT_EQ(ClientSettings::UiScale(), 1.0f);
    EXPECT_TRUE(ClientSettings::DayNight());
    EXPECT_TRUE(ClientSettings::Particles());
    EXPECT_TRUE(ClientSettings::Shaders());
    EXPECT_TRUE(ClientSettings::TreeFade());
    EXPECT_FALSE(ClientSettings::QuestTrackerFolded());
    EXPECT_TRUE(ClientSettings::SfxOn());
    EXPECT_FLOAT_EQ(ClientSettings::SfxVolume(), 0.8f);
    EXPECT_TRUE(ClientSettings::Spatial());
    EXPECT_TRUE(ClientSettings::UiSounds());
    EXPECT_TRUE(ClientSettings::MusicOn());
    EXPECT_FLOAT_EQ(ClientSettings::MusicVolume(), 0.55f);
    EXPECT_EQ(ClientSettings::Keys(), KeyBindings());
    // The set holds one sheet, Principal, before any file or server has supplied one.
    EXPECT_EQ(ClientSettings::Sheets().Names(), std::vector<std::string>{"Principal"});
    EXPECT_FALSE(ClientSettings::SheetsDirty());
    EXPECT_FALSE(ClientSettings::SheetsFromServer());
    // Loading neither writes nor notifies.
    EXPECT_FALSE(Exists("options.cfg"));
    EXPECT_EQ(_changed, 0);
}

TEST_F(ClientSettingsTest, LoadConvertsAndClampsWhatTheFileHolds) {
    // Scale is held to 0.75..1.5 and volumes to 0..1: a scale of 3.0 gives 1.5, 0.1 gives 0.75,
    // and a volume of -2 gives 0. Conversion comes before the clamp, so true becomes 1 and the
    // text "loud" becomes 0, not the default. NaN compares false with both bounds, so a clamp
    // alone could not bring it into range.
    struct Case {
        const char* Text;
        float Scale, Sfx, Music;
    } cases[] = {
        {"[ui]\nscale=3.0\n[audio]\nsfx_volume=-2\nmusic_volume=7\n", 1.5f, 0.0f, 1.0f},
        {"[ui]\nscale=0.1\n[audio]\nsfx_volume=0.25\nmusic_volume=1\n", 0.75f, 0.25f, 1.0f},
        {"[ui]\nscale=\"1.25\"\n[audio]\nsfx_volume=inf\nmusic_volume=-inf\n", 1.25f, 1.0f, 0.0f},
        {"[ui]\nscale=1e300\n[audio]\nsfx_volume=true\nmusic_volume=\"loud\"\n", 1.5f, 1.0f, 0.0f},
        // Not a number: the option's default.
        {"[ui]\nscale=nan\n[audio]\nsfx_volume=nan\nmusic_volume=nan\n", 1.0f, 0.8f, 0.55f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Without the reset, a value left by the previous case could pass for one that was loaded.
        ClientSettings::ResetForTests();
        Write("options.cfg", c.Text);
        ClientSettings::Load();
        EXPECT_FLOAT_EQ(ClientSettings::UiScale(), c.Scale);
        EXPECT_FLOAT_EQ(ClientSettings::SfxVolume(), c.Sfx);
        EXPECT_FLOAT_EQ(ClientSettings::MusicVolume(), c.Music);
    }
    // Switches of other types follow the variant conversions; absent keys take their defaults.
    Write("options.cfg", "[ui]\nfps=0\nnames=\"false\"\nshaders=2\n[audio]\nsfx=0.0\n");
    // Here 0, 0.0 and the text "false" read as off and 2 reads as on. music and
    // quest_tracker_folded are absent and come out as true and false, each its own default.
    ClientSettings::Load();
    EXPECT_FALSE(ClientSettings::ShowFps());
    EXPECT_FALSE(ClientSettings::ShowNames());
    EXPECT_TRUE(ClientSettings::Shaders());
    EXPECT_FALSE(ClientSettings::SfxOn());
    EXPECT_TRUE(ClientSettings::MusicOn());
    EXPECT_FALSE(ClientSettings::QuestTrackerFolded());
}

TEST_F(ClientSettingsTest, SetChangesOneOptionByItsBareKeyThenSavesAndNotifies) {
    // The value is clamped before it is stored and saved: 0.5 becomes 0.75 both in the getter and
    // in the file.
    ClientSettings::Set("scale", Variant(0.5));
    EXPECT_FLOAT_EQ(ClientSettings::UiScale(), 0.75f);
    EXPECT_EQ(_changed, 1);
    EXPECT_DOUBLE_EQ(Saved().GetValue("ui", "scale").AsFloat(), 0.75);

    // "ui" is the interface sounds switch of [audio], not an interface option.
    ClientSettings::Set("ui", Variant(false));
    EXPECT_FALSE(ClientSettings::UiSounds());
    EXPECT_TRUE(ClientSettings::ShowFps());
    // The type is checked as well as the value, because AsBool would also convert a number or a
    // text.
    EXPECT_EQ(Saved().GetValue("audio", "ui").GetType(), Variant::Type::Bool);
    EXPECT_FALSE(Saved().GetValue("audio", "ui").AsBool());
    EXPECT_FALSE(Saved().HasSectionKey("ui", "ui"));

    ClientSettings::Set("music_volume", Variant(1e300));
    // Set converts like Load does: the text "0.3" becomes a volume and the integer 1 a switch.
    ClientSettings::Set("sfx_volume", Variant("0.3"));
    ClientSettings::Set("quest_tracker_folded", Variant(1));
    EXPECT_FLOAT_EQ(ClientSettings::MusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(ClientSettings::SfxVolume(), 0.3f);
    EXPECT_TRUE(ClientSettings::QuestTrackerFolded());
    // One notification per Set: scale, ui and the three calls just above.
    EXPECT_EQ(_changed, 5);
    // The file holds the float's short form.
    EXPECT_NE(Read("options.cfg").find("sfx_volume=0.3\n"), std::string::npos) << Read("options.cfg");
}

TEST_F(ClientSettingsTest, UnknownKeysChangeNothingAndWriteNothing) {
    // Keys match exactly: another letter case or a trailing space makes them unknown. "bindings"
    // is a key of the file's [keys] section, yet Set does not accept it; bindings are edited
    // through Keys().
    for (const char* key : {"volume", "", "FPS", "Scale", "bindings", "fps "}) {
        SCOPED_TRACE(key);
        ClientSettings::Set(key, Variant(false));
    }
    EXPECT_FALSE(Exists("options.cfg"));
    EXPECT_EQ(_changed, 0);
    EXPECT_TRUE(ClientSettings::ShowFps());
    EXPECT_FLOAT_EQ(ClientSettings::UiScale(), 1.0f);
}

TEST_F(ClientSettingsTest, EveryOptionSurvivesASaveAndALoad) {
    // Each value differs from the option's default, so an option lost in saving or loading shows
    // up after the reset. A new option belongs in this list with a value other than its default.
    const std::pair<const char*, Variant> changes[] = {
        {"fps", false}, {"names", false}, {"scale", 1.25}, {"day_night", false}, {"particles", false},
        {"shaders", false}, {"tree_fade", false}, {"quest_tracker_folded", true}, {"sfx", false},
        {"sfx_volume", 0.1}, {"spatial", false}, {"ui", false}, {"music", false}, {"music_volume", 0.9},
    };
    for (const auto& [key, value] : changes) ClientSettings::Set(key, value);
    // Keys() gives access to the live bindings, so these edits change the store in place;
    // SaveAndNotify then writes them out.
    ClientSettings::Keys().SwitchMode(KeyBindings::Classic);
    ClientSettings::Keys().Assign("attack", int64_t(Key::B));
    ClientSettings::SaveAndNotify();
    // Taken by value before the reset, as the store's own bindings are about to be cleared.
    const KeyBindings keys = ClientSettings::Keys();

    // After this, the changed values can only come back from the file.
    ClientSettings::ResetForTests();
    ClientSettings::Load();
    EXPECT_FALSE(ClientSettings::ShowFps());
    EXPECT_FALSE(ClientSettings::ShowNames());
    EXPECT_FLOAT_EQ(ClientSettings::UiScale(), 1.25f);
    EXPECT_FALSE(ClientSettings::DayNight());
    EXPECT_FALSE(ClientSettings::Particles());
    EXPECT_FALSE(ClientSettings::Shaders());
    EXPECT_FALSE(ClientSettings::TreeFade());
    EXPECT_TRUE(ClientSettings::QuestTrackerFolded());
    EXPECT_FALSE(ClientSettings::SfxOn());
    EXPECT_FLOAT_EQ(ClientSettings::SfxVolume(), 0.1f);
    EXPECT_FALSE(ClientSettings::Spatial());
    EXPECT_FALSE(ClientSettings::UiSounds());
    EXPECT_FALSE(ClientSettings::MusicOn());
    EXPECT_FLOAT_EQ(ClientSettings::MusicVolume(), 0.9f);
    EXPECT_EQ(ClientSettings::Keys(), keys);
    EXPECT_EQ(ClientSettings::Keys().KeyOf("attack"), int64_t(Key::B));
}

TEST_F(ClientSettingsTest, SavingKeepsForeignKeysAndDropsObsoleteOnes) {
    Write("options.cfg",
          "[video]\nfullscreen=true\n"
          "[ui]\nfps=false\ntree_outline=true\nmeditation=1\nspells=\"x\"\nmine=3\n"
          "[keys]\nbindings=\"\"\nother=\"y\"\n");
    // Loaded first so that fps=false enters the store; the save below must then write it back
    // unchanged.
    ClientSettings::Load();
    // A single change rewrites the file: the store's options are written, entries it does not know
    // are carried over, and the three obsolete [ui] keys are removed.
    ClientSettings::Set("names", Variant(false));
    ConfigFile cfg = Saved();
    EXPECT_TRUE(cfg.GetValue("video", "fullscreen").AsBool());
    EXPECT_EQ(cfg.GetValue("ui", "mine").AsInt(), 3);
    EXPECT_EQ(cfg.GetValue("keys", "other").AsString(), "y");
    for (const char* gone : {"tree_outline", "meditation", "spells"}) EXPECT_FALSE(cfg.HasSectionKey("ui", gone)) << gone;
    EXPECT_FALSE(cfg.GetValue("ui", "fps").AsBool());
    EXPECT_FALSE(cfg.GetValue("ui", "names").AsBool());
    EXPECT_EQ(cfg.GetValue("keys", "bindings").AsString(), KeyBindings().ToText());
    // Counting the whole section also catches a stray key that none of the checks above names.
    const std::vector<std::string> ui = cfg.GetSectionKeys("ui");
    EXPECT_EQ(ui.size(), 9u); // the eight options and the foreign key
}

TEST_F(ClientSettingsTest, ABrokenFileKeepsTheCurrentValuesAndIsKeptAsideWhenRewritten) {
    // Scale and key mode are moved off their defaults, so values that were kept can be told from
    // values that were reset.
    ClientSettings::Set("scale", Variant(1.5));
    ClientSettings::Keys().SwitchMode(KeyBindings::Classic);
    // The valid scale=1.0 stands before the line that cannot be parsed. A loader that applied
    // settings as it read them would leave 1.0 in the store instead of 1.5.
    const std::string broken = "[video]\nfullscreen=true\n[ui]\nscale=1.0\nthis is not a setting\n";
    Write("options.cfg", broken);
    // Cleared so that the error found below can only come from Load.
    _log.clear();

    ClientSettings::Load();
    EXPECT_FLOAT_EQ(ClientSettings::UiScale(), 1.5f);
    EXPECT_EQ(ClientSettings::Keys().Mode(), KeyBindings::Classic);
    EXPECT_FALSE(Lines(LogLevel::Error).empty()); // the parser says where the file is broken

    ClientSettings::Set("fps", Variant(false));
    // The broken text is set aside byte for byte before the new file takes its place, so its
    // [video] entry can still be recovered by hand.
    EXPECT_EQ(Read("options.cfg.broken"), broken);
    ConfigFile cfg = Saved();
    // The fallback of true makes a missing fps key fail here instead of reading as false.
    EXPECT_FALSE(cfg.GetValue("ui", "fps", true).AsBool());
    EXPECT_DOUBLE_EQ(cfg.GetValue("ui", "scale").AsFloat(), 1.5);
    // Two Set calls, two notifications; a Load that fails raises none.
    EXPECT_EQ(_changed, 2);
}

TEST_F(ClientSettingsTest, AFailedSaveWarnsKeepsTheValueAndStillNotifies) {
    std::filesystem::create_directory(_dir / "options.cfg"); // nothing can be written in its place
    _log.clear();
    ClientSettings::Set("day_night", Variant(false));
    EXPECT_FALSE(ClientSettings::DayNight());
    // The value in memory did change, so subscribers have to hear of it even though the file could
    // not be written.
    EXPECT_EQ(_changed, 1);
    const auto warnings = Lines(LogLevel::Warning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "No se pudieron guardar las opciones"), warnings.end()) << AllLog();
}

TEST_F(ClientSettingsTest, ChangedDropsHandlersOfFreedOwnersAndThoseDisconnectedDuringAnEmission) {
    int owned = 0, second = 0;
    Node* owner = new Node();
    // The second argument ties the handler to the node: once the node is freed, the handler must
    // no longer run.
    ClientSettings::Changed.Connect([&] { ++owned; }, owner);
    // Declared before the first handler, which captures it by reference, and filled in afterwards.
    // By the time of the emission it holds the id of the later handler.
    int secondId = 0;
    const int first = ClientSettings::Changed.Connect([&] { ClientSettings::Changed.Disconnect(secondId); });
    secondId = ClientSettings::Changed.Connect([&] { ++second; });
    const size_t before = ClientSettings::Changed.Count();

    // Handlers run in the order they were connected, so the first one removes the second before
    // its turn. The emission must skip it, which is why second stays 0 and the count falls by one.
    ClientSettings::SaveAndNotify();
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ClientSettings::Changed.Count(), before - 1);

    // Freeing the owner takes its handler out too: owned stays at 1 and the count falls by another
    // one.
    owner->Free();
    ClientSettings::SaveAndNotify();
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(ClientSettings::Changed.Count(), before - 2);
    // This handler captures locals by reference and Changed outlives the test, so it has to be
    // removed before returning.
    ClientSettings::Changed.Disconnect(first);
    EXPECT_EQ(_changed, 2);
}

TEST_F(ClientSettingsTest, ChangedSubscribersMayComeAndGoFromAnyThread) {
    const size_t before = ClientSettings::Changed.Count();
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    // One list per thread, all created beforehand, so each thread stores its ids without a lock
    // and without the outer vector moving.
    std::vector<std::vector<int>> kept(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Of 300 connections, those with i = 0, 3, ... 297 stay: 100 per thread, 400 for the
            // four. The rest are disconnected at once, so the list grows and shrinks while the
            // main thread emits.
            for (int i = 0; i < 300; ++i) {
                const int id = ClientSettings::Changed.Connect([&] { ++calls; });
                if (i % 3 == 0) kept[size_t(t)].push_back(id);
                else ClientSettings::Changed.Disconnect(id);
            }
        });
    for (int i = 0; i < 50; ++i) ClientSettings::Changed.Emit(); // the main thread raises meanwhile
    for (auto& th : threads) th.join();
    EXPECT_EQ(ClientSettings::Changed.Count(), before + 400);
    // How many calls the concurrent emissions made depends on timing, so the count restarts once
    // the threads have joined. One emission must then reach exactly the 400 handlers that stayed.
    calls = 0;
    ClientSettings::Changed.Emit();
    EXPECT_EQ(calls, 400);
    // The remaining handlers refer to the local counter and would outlive it.
    for (const auto& ids : kept)
        for (int id : ids) ClientSettings::Changed.Disconnect(id);
    EXPECT_EQ(ClientSettings::Changed.Count(), before);
}

TEST_F(ClientSettingsTest, ServerSheetsReplaceTheSetAndDecideWhetherToUpload) {
    struct Case {
        // No text and text of nothing but blanks count alike as nothing stored on the server: the
        // local set stands and has to be uploaded. A real set replaces the local one and needs no
        // upload.
        std::optional<std::string> Text;
        bool Dirty;
    } cases[] = {
        {std::nullopt, true}, {std::string(), true}, {std::string(" \n\t \r\n"), true}, {ServerSheets(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.value_or("(none)"));
        ClientSettings::ResetForTests();
        // The flag starts at the opposite of the expected value, so the check proves that
        // ApplyServerSheets sets it in both directions.
        ClientSettings::SetSheetsDirty(!c.Dirty);
        ClientSettings::ApplyServerSheets(c.Text);
        EXPECT_TRUE(ClientSettings::SheetsFromServer());
        EXPECT_EQ(ClientSettings::SheetsDirty(), c.Dirty);
    }
    // The last case: the server's active sheet is in use, in the settings and in the input map.
    EXPECT_EQ(ClientSettings::Sheets().ActiveName(), "Arquero");
    EXPECT_EQ(ClientSettings::Keys().Mode(), KeyBindings::Classic);
    // Up is the Classic key for move_up, where Modern has W, so the server's sheet has reached the
    // input map.
    EXPECT_EQ(KeysOf("move_up"), std::vector<int64_t>{int64_t(Key::Up)});
    EXPECT_EQ(Saved().GetValue("keys", "bindings").AsString(), ClientSettings::Keys().ToText());
    // One notification per ApplyServerSheets call, also when nothing was received; the resets in
    // between raise none.
    EXPECT_EQ(_changed, 4);
}

TEST_F(ClientSettingsTest, LocalSheetsWithNothingFromTheServerAreKeptAsTheCurrentBindings) {
    // No KeysChanged follows this edit. The input map check at the end shows that
    // ApplyServerSheets applies the local bindings by itself.
    ClientSettings::Keys().Assign("attack", int64_t(Key::B));
    ClientSettings::ApplyServerSheets(std::string(""));
    EXPECT_EQ(ClientSettings::Sheets().Names(), std::vector<std::string>{"Principal"});
    EXPECT_EQ(ClientSettings::Keys().KeyOf("attack"), int64_t(Key::B));
    EXPECT_EQ(KeysOf("attack"), std::vector<int64_t>{int64_t(Key::B)});
}

TEST_F(ClientSettingsTest, KeyChangesMarkSheetsDirtyOnlyOnceTheServerSentItsOwn) {
    ClientSettings::Keys().Assign("attack", int64_t(Key::B));
    // Copies the current bindings into the active sheet, applies them to the input map and
    // notifies once. The dirty flag stays off because no answer from the server has arrived yet.
    ClientSettings::KeysChanged();
    EXPECT_FALSE(ClientSettings::SheetsDirty());
    EXPECT_EQ(ClientSettings::Sheets().BindingsOf("Principal"), ClientSettings::Keys().ToText());
    EXPECT_EQ(KeysOf("attack"), std::vector<int64_t>{int64_t(Key::B)});
    EXPECT_EQ(_changed, 1);

    ClientSettings::SheetsChanged();
    EXPECT_FALSE(ClientSettings::SheetsDirty());

    // From here the set counts as the server's, so each later change has to mark it for upload.
    // Receiving it is not such a change.
    ClientSettings::ApplyServerSheets(ServerSheets());
    EXPECT_FALSE(ClientSettings::SheetsDirty());
    ClientSettings::Keys().Assign("attack", int64_t(Key::N));
    ClientSettings::KeysChanged();
    EXPECT_TRUE(ClientSettings::SheetsDirty());
    // The edit lands in the active sheet, which is now Arquero and no longer Principal.
    EXPECT_EQ(ClientSettings::Sheets().BindingsOf("Arquero"), ClientSettings::Keys().ToText());
    // Lowered again to show that SheetsChanged raises the flag without help from KeysChanged.
    ClientSettings::SetSheetsDirty(false);
    ClientSettings::SheetsChanged();
    EXPECT_TRUE(ClientSettings::SheetsDirty());
}

TEST_F(ClientSettingsTest, UseSheetForSwitchesOnlyToAnotherSheet) {
    ClientSettings::ApplyServerSheets(ServerSheets());
    // ApplyServerSheets has already saved and notified. With the file removed and the counter at
    // zero, any save or notification made by UseSheetFor shows.
    std::filesystem::remove(_dir / "options.cfg");
    _changed = 0;

    // The active sheet's name in another letter case: nothing happens.
    ClientSettings::UseSheetFor("Nadie"); // no pin: the active sheet
    ClientSettings::Sheets().Pin("Bruno", "arquero");
    ClientSettings::UseSheetFor("Bruno");
    EXPECT_FALSE(Exists("options.cfg"));
    EXPECT_EQ(_changed, 0);

    // The pin was made for "Lia", so character names match whatever their letter case.
    ClientSettings::UseSheetFor("lia"); // pinned to Principal
    EXPECT_EQ(ClientSettings::Sheets().ActiveName(), "Principal");
    EXPECT_EQ(ClientSettings::Keys().Mode(), KeyBindings::Modern);
    EXPECT_EQ(KeysOf("move_up"), std::vector<int64_t>{int64_t(Key::W)});
    // The name of the active sheet is part of the sheets text, so a switch alone makes the
    // server's copy out of date.
    EXPECT_TRUE(ClientSettings::SheetsDirty());
    EXPECT_TRUE(Exists("options.cfg"));
    EXPECT_EQ(_changed, 1);
}

// Something odd in the options file's place: a pipe (read, it would hang start-up for ever), a folder, a file of
// 300 MB. Each is refused unread, said once, and the current values stay; a save never replaces what is no file,
// and keeps a huge file aside before writing a new one.
TEST_F(ClientSettingsTest, APipeAFolderOrAHugeFileInPlaceOfTheOptionsIsSaidAndLosesNothing) {
    for (const Tests::OddUserFile& c : Tests::OddUserFiles()) {
        SCOPED_TRACE(c.kind);
        // Called by hand so that each kind starts like a new test. The pair stays balanced with
        // the SetUp before the body and the TearDown after it.
        TearDown();
        SetUp();
        App::UserFile::ResetForTests();
        // Set also writes options.cfg, so that file is removed before the odd one is made under
        // the same name.
        ClientSettings::Set("scale", Variant(1.25));
        std::filesystem::remove(_dir / "options.cfg");
        c.make(_dir / "options.cfg");
        _log.clear();
        ClientSettings::Load();
        ClientSettings::Load(); // said once
        EXPECT_FLOAT_EQ(ClientSettings::UiScale(), 1.25f);
        // The whole list is compared: a second warning from the repeated Load would fail, as would
        // the wrong description of the problem.
        EXPECT_EQ(Lines(LogLevel::Warning),
                  std::vector<std::string>{"[settings] options.cfg " + c.problem + ": se usan las opciones por defecto"})
            << AllLog();

        ClientSettings::Set("fps", Variant(false));
        EXPECT_FALSE(ClientSettings::ShowFps());
        if (c.kind == "huge") {
            // 300 shifted left by 20 is 314572800 bytes, so the file was set aside whole and not
            // cut short.
            EXPECT_EQ(std::filesystem::file_size(_dir / "options.cfg.broken"), uintmax_t(300) << 20) << "kept aside";
            EXPECT_FALSE(Saved().GetValue("ui", "fps", true).AsBool());
        } else {
            // symlink_status looks at the entry itself without following a link, so a replaced
            // entry would show a different type.
            EXPECT_EQ(std::filesystem::symlink_status(_dir / "options.cfg").type(), c.type) << "left as it was";
            const auto warnings = Lines(LogLevel::Warning);
            EXPECT_NE(std::find(warnings.begin(), warnings.end(), ClientSettings::SaveFailedText), warnings.end());
        }
    }
}
