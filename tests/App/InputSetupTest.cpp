/*
 * Checks how key bindings become actions of the engine's input map: applied directly, replaced by
 * newer ones, or read from the saved settings file. The tests hand KeyBindings to InputSetup, then
 * read the map back as physical key codes or ask it whether a made-up key press matches an action.
 * The input map and the client settings are shared by the whole process, so the fixture resets
 * both before and after each test. Key names for display are checked on their own.
 */
#include "App/ClientSettings.h"
#include "App/InputSetup.h"
#include "App/UserDirFixture.h"
#include "Core/Models/KeyActionCatalog.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/Error.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/InputMap.h"
#include "engine/core/input/Key.h"

#include <gtest/gtest.h>

using namespace Morvek;
using App::InputSetup;
using Core::KeyBindings;

namespace {

class InputSetupTest : public Tests::UserDirFixture {
protected:
    void SetUp() override {
        UserDirFixture::SetUp();
        InputMap::LoadDefaults();
        App::ClientSettings::ResetForTests();
    }
    // Resets the shared state first and lets the base fixture finish last, the reverse of SetUp.
    void TearDown() override {
        InputMap::LoadDefaults();
        App::ClientSettings::ResetForTests();
        UserDirFixture::TearDown();
    }
    // Lists an action's physical key codes in the order of its events. An event that is not a key
    // fails the test and is left out of the list.
    static std::vector<int64_t> KeysOf(const std::string& action) {
        std::vector<int64_t> out;
        for (const auto& e : InputMap::ActionGetEvents(action)) {
            auto k = std::dynamic_pointer_cast<InputEventKey>(e);
            EXPECT_TRUE(k) << action;
            if (k) {
                EXPECT_EQ(k->Keycode(), Key::None) << action; // bound by position only
                out.push_back(int64_t(k->PhysicalKeycode()));
            }
        }
        return out;
    }
    // Takes the physical and the logical key apart, so a test can imitate a keyboard layout that
    // has another letter at that position.
    static Ref<InputEventKey> Press(Key physical, Key logical) {
        auto e = MakeRef<InputEventKey>();
        e->SetPhysicalKeycode(physical);
        e->SetKeycode(logical);
        e->SetPressed(true);
        return e;
    }
};

} // namespace

TEST_F(InputSetupTest, EveryActionHasExactlyItsBoundKeyHoweverOftenItIsApplied) {
    KeyBindings keys;
    keys.SwitchMode(KeyBindings::Classic);
    // The second round catches an Apply that adds to the existing events: each action would then
    // have its key twice.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        InputSetup::Apply(keys);
        for (const auto& entry : Core::KeyActionCatalog::All()) {
            const std::string action(entry.Action);
            ASSERT_TRUE(InputMap::HasAction(action)) << action;
            EXPECT_FLOAT_EQ(InputMap::ActionGetDeadzone(action), 0.2f) << action;
            // The chat action carries the keypad Enter after its own key, although KeyOf reports
            // only one key.
            std::vector<int64_t> expected{keys.KeyOf(action)};
            if (action == "chat") expected.push_back(int64_t(Key::KpEnter));
            EXPECT_EQ(KeysOf(action), expected) << action;
        }
    }
    EXPECT_TRUE(InputMap::HasAction("ui_cancel")); // the engine's own actions stay
}

TEST_F(InputSetupTest, NewBindingsReplaceTheOldOnesAndUnboundActionsStayKnown) {
    // Puts the default bindings in place first, so that there is something for the second Apply to
    // replace.
    InputSetup::Apply(KeyBindings());
    KeyBindings keys;
    // Code 0 leaves an action without a key and 66 is the B key. "use" must stay a known action
    // with an empty list, so asking for it remains valid.
    keys.Load("mode=moderno;use=0;attack=66");
    InputSetup::Apply(keys);
    EXPECT_TRUE(InputMap::HasAction("use"));
    EXPECT_TRUE(KeysOf("use").empty());
    EXPECT_EQ(KeysOf("attack"), std::vector<int64_t>{int64_t(Key::B)});

    // Bindings follow the key's position: a layout that puts another letter there still matches.
    EXPECT_TRUE(InputMap::EventIsAction(*Press(Key::B, Key::Z), "attack"));
    EXPECT_FALSE(InputMap::EventIsAction(*Press(Key::Space, Key::Space), "attack"));
    EXPECT_FALSE(InputMap::EventIsAction(*Press(Key::R, Key::R), "use"));
    EXPECT_TRUE(InputMap::EventIsAction(*Press(Key::KpEnter, Key::KpEnter), "chat"));
}

// Writes the bindings straight to the settings file. SetUp has reset the settings, so Register has
// to get the J from that file.
TEST_F(InputSetupTest, RegisterLoadsTheSavedBindings) {
    KeyBindings saved;
    saved.Assign("attack", int64_t(Key::J));
    ConfigFile cfg;
    cfg.SetValue("keys", "bindings", Variant(saved.ToText()));
    ASSERT_EQ(cfg.Save(App::ClientSettings::Path), Error::Ok);

    InputSetup::Register();
    EXPECT_EQ(App::ClientSettings::Keys(), saved);
    EXPECT_EQ(KeysOf("attack"), std::vector<int64_t>{int64_t(Key::J)});
}

TEST_F(InputSetupTest, KeyNamesAreSpanishWhereTheyHaveOneAndTheEngineNameOtherwise) {
    // Rows with a literal fix the displayed text; rows that call GetKeycodeString expect the
    // engine's name unchanged. Code 0, an unbound action, shows as a dash.
    const std::pair<int64_t, std::string> cases[] = {
        {0, "—"},
        {32, "Espacio"},
        {4194305, "Esc"},
        {4194309, "Enter"},
        {4194312, "Supr"},
        {4194319, "Flecha izquierda"},
        {4194320, "Flecha arriba"},
        {4194321, "Flecha derecha"},
        {4194322, "Flecha abajo"},
        {4194325, "Shift"},
        {4194326, "Ctrl"},
        {4194328, "Alt"},
        {int64_t(Key::KpEnter), OS::GetKeycodeString(Key::KpEnter)},
        {int64_t(Key::A), "A"},
        {int64_t(Key::F10), OS::GetKeycodeString(Key::F10)},
        {int64_t(Key::Tab), OS::GetKeycodeString(Key::Tab)},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(InputSetup::KeyName(code), name) << code;
    // The two Enter keys must be distinguishable on screen. The next check is needed because the
    // table row for the keypad key would also hold if both names were empty.
    EXPECT_NE(InputSetup::KeyName(int64_t(Key::KpEnter)), "Enter");
    EXPECT_FALSE(InputSetup::KeyName(int64_t(Key::KpEnter)).empty());
}
