/*
 * Puts the options panel in a scene tree and checks that using a control changes the client
 * settings, the input map, the saved file and the text on screen together. Pressing a key row's
 * button starts a capture, and the next key event takes the binding, is refused or cancels.
 * Settings, input map and input state are shared by the whole process, so the fixture resets
 * settings and map around each test. A restart is imitated by resetting the settings and loading
 * the file, and another machine by a second sign-in to a development server.
 */
#include <gtest/gtest.h>

#include "../../App/UserDirFixture.h"
#include "App/ClientSettings.h"
#include "App/InputSetup.h"
#include "Core/Models/AccountState.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/KitTestUtil.h"
#include "UI/Windows/WindowTestUtil.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/OptionsPanel.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/FileAccess.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/InputMap.h"
#include "engine/core/input/Key.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/HSlider.h"
#include "devserver/GameHarness.h"

using namespace Morvek;
using namespace Morvek::UI;
using App::ClientSettings;

namespace {

// Without a logical key the physical one is used for both, as on a layout where they agree. The
// event is a press; callers that need a release switch the flag afterwards.
Ref<InputEventKey> KeyPress(Key physical, Key logical = Key::None) {
    auto e = MakeRef<InputEventKey>();
    e->SetPhysicalKeycode(physical);
    e->SetKeycode(logical == Key::None ? physical : logical);
    e->SetPressed(true);
    return e;
}

using wintest::All;

class OptionsPanelTest : public Tests::UserDirFixture {
protected:
    void SetUp() override {
        // The base set-up goes first and its tear-down last, so the settings are used entirely
        // within what the base fixture prepares.
        UserDirFixture::SetUp();
        kittest::UseResources();
        // The settings are reset before their keys are applied, and the map's defaults are loaded
        // before the sheet's keys go on top. In another order, bindings from an earlier test could
        // stay in the map.
        ClientSettings::ResetForTests();
        InputMap::LoadDefaults();
        App::InputSetup::Apply(ClientSettings::Keys());
        tree.Root()->SetSize({1000, 700});
        panel = new OptionsPanel(account);
        // The panel asks for the name through this callback, so a test can change the member and
        // see the effect after a refresh.
        panel->CharName = [this] { return name; };
        panel->SetTheme(MorvekTheme::Get());
        tree.Root()->AddChild(panel);
        panel->SetSize({1000, 700});
        kittest::Settle(tree);
    }
    void TearDown() override {
        // The tree outlives the panel, so the panel is detached before it is deleted and the tree
        // keeps no pointer to a freed child.
        tree.Root()->RemoveChild(panel);
        delete panel;
        ClientSettings::ResetForTests();
        InputMap::LoadDefaults();
        UserDirFixture::TearDown();
    }
    std::string KeyText(const std::string& action) const { return panel->KeyButtonForTests(action)->Text(); }
    // Does both halves of a capture: the press arms it and the key pushed to the root ends it. No
    // frame is needed in between.
    void Capture(const std::string& action, Key physical, Key logical = Key::None) {
        panel->KeyButtonForTests(action)->Pressed.Emit();
        tree.Root()->PushInput(KeyPress(physical, logical));
    }
    std::string Hint() const { return panel->KeysHintForTests()->Text(); }
    // Reads the file instead of asking the settings, so a match proves that the change was
    // written. The check does not stop the test, because a fatal assertion cannot be used in a
    // function that returns a value; on failure the text is simply empty.
    std::string SavedBindings() const {
        ConfigFile cfg;
        EXPECT_EQ(cfg.Load(ClientSettings::Path), Error::Ok);
        return cfg.GetValue("keys", "bindings", "").AsString();
    }

    SceneTree tree;
    Core::AccountState account;
    std::string name = "Aldana";
    OptionsPanel* panel = nullptr;
};

TEST_F(OptionsPanelTest, CapturingStoresThePhysicalKeyAppliesTheInputMapAndSaves) {
    panel->Show("teclas");
    panel->KeyButtonForTests("meditate")->Pressed.Emit();
    EXPECT_EQ(KeyText("meditate"), OptionsPanel::CapturePrompt);
    EXPECT_TRUE(panel->Capturing());
    // A layout where the key in the Q place types A: the place is what is stored.
    tree.Root()->PushInput(KeyPress(Key::Q, Key::A));
    EXPECT_FALSE(panel->Capturing());
    EXPECT_EQ(ClientSettings::Keys().KeyOf("meditate"), int64_t(Key::Q));
    EXPECT_EQ(KeyText("meditate"), App::InputSetup::KeyName(int64_t(Key::Q)));
    EXPECT_EQ(Hint(), "Listo.");
    // The input map must follow at once, not just the settings: a new event from the same place,
    // still typing A, now triggers the action.
    EXPECT_TRUE(InputMap::EventIsAction(*KeyPress(Key::Q, Key::A), "meditate"));
    EXPECT_NE(SavedBindings().find("meditate=" + std::to_string(int64_t(Key::Q))), std::string::npos);

    // An event without a physical key falls back to the logical one.
    auto logical = KeyPress(Key::None, Key::K);
    logical->SetPhysicalKeycode(Key::None);
    panel->KeyButtonForTests("meditate")->Pressed.Emit();
    tree.Root()->PushInput(logical);
    EXPECT_EQ(ClientSettings::Keys().KeyOf("meditate"), int64_t(Key::K));
}

TEST_F(OptionsPanelTest, EscapeCancelsWithoutChangingTheKeyOrTheStatusLine) {
    panel->Show("teclas");
    const int64_t before = ClientSettings::Keys().KeyOf("attack");
    // Escape is taken as a cancel and not as a key to bind. The status line therefore stays at its
    // general hint and does not say "Listo.".
    Capture("attack", Key::Escape);
    EXPECT_FALSE(panel->Capturing());
    EXPECT_EQ(ClientSettings::Keys().KeyOf("attack"), before);
    EXPECT_EQ(KeyText("attack"), App::InputSetup::KeyName(before));
    EXPECT_EQ(Hint(), OptionsPanel::KeysHintText);
    // No file existed at the start, so its absence shows that cancelling does not save.
    EXPECT_FALSE(FileAccess::FileExists(ClientSettings::Path));
}

TEST_F(OptionsPanelTest, AKeyHeldElsewhereMovesOrIsRefused) {
    panel->Show("teclas");
    // Pegar may be left without a key: its key moves and the status names it.
    const int64_t attackKey = ClientSettings::Keys().KeyOf("attack");
    // One key serves one action. Zero stands for no key and is shown as a dash.
    Capture("use", Key(attackKey));
    EXPECT_EQ(ClientSettings::Keys().KeyOf("use"), attackKey);
    EXPECT_EQ(ClientSettings::Keys().KeyOf("attack"), 0);
    EXPECT_EQ(KeyText("attack"), "—");
    EXPECT_EQ(Hint(), "«Pegar» quedó sin tecla.");

    // Walking may not: nothing changes, and the refusal names the key and its holder.
    const int64_t upKey = ClientSettings::Keys().KeyOf("move_up");
    // Read again after the move above: "use" now holds the key that attack had, and the refusal
    // must leave it there.
    const int64_t useKey = ClientSettings::Keys().KeyOf("use");
    Capture("use", Key(upKey));
    EXPECT_EQ(ClientSettings::Keys().KeyOf("move_up"), upKey);
    EXPECT_EQ(ClientSettings::Keys().KeyOf("use"), useKey);
    EXPECT_EQ(Hint(), "«" + App::InputSetup::KeyName(upKey) + "» es de «Caminar hacia arriba», que no puede quedar sin tecla.");
    EXPECT_FALSE(panel->Capturing());
}

TEST_F(OptionsPanelTest, ACapturedKeyNeverReachesTheGame) {
    panel->Show("teclas");
    // Held keys are process-wide state that the fixture does not reset, so whatever an earlier
    // test left pressed is released first.
    Input::ReleaseAll();
    const auto key = [](int64_t code, bool down) {
        auto e = KeyPress(Key(code));
        e->SetPressed(down);
        return e;
    };
    // Returns the names of the held actions, so a failure says which one got through. Just-pressed
    // actions count too, since an action active for a single frame could otherwise go unnoticed.
    const auto anyHeld = [] {
        std::string held;
        for (const auto& action : InputMap::GetActions())
            if (Input::IsActionPressed(action) || Input::IsActionJustPressed(action)) held += action + " ";
        return held;
    };
    // The walking key pressed to bind it: nothing walks, not even for the frame of the press.
    const int64_t upKey = ClientSettings::Keys().KeyOf("move_up");
    panel->KeyButtonForTests("move_up")->Pressed.Emit();
    // The event goes through Input, not straight to the root as in Capture, because this is the
    // path on which an action could become held.
    Input::ParseInputEvent(key(upKey, true));
    tree.ProcessFrame(1.0 / 30);
    EXPECT_FALSE(panel->Capturing());
    EXPECT_EQ(anyHeld(), "");
    tree.ProcessFrame(1.0 / 30);
    EXPECT_EQ(anyHeld(), "") << "still held down, still not walking";
    // The key is let go before the second half, so that half starts with nothing down.
    Input::ParseInputEvent(key(upKey, false));
    tree.ProcessFrame(1.0 / 30);

    // A key moved from one action to another: neither is held while the key is down nor after it is let go.
    const int64_t attackKey = ClientSettings::Keys().KeyOf("attack");
    panel->KeyButtonForTests("use")->Pressed.Emit();
    Input::ParseInputEvent(key(attackKey, true));
    tree.ProcessFrame(1.0 / 30);
    // Fatal, because the checks after it mean nothing unless the key really moved.
    ASSERT_EQ(ClientSettings::Keys().KeyOf("use"), attackKey);
    EXPECT_EQ(anyHeld(), "");
    Input::ParseInputEvent(key(attackKey, false));
    tree.ProcessFrame(1.0 / 30);
    tree.ProcessFrame(1.0 / 30);
    EXPECT_EQ(anyHeld(), "");
}

TEST_F(OptionsPanelTest, AnActionHeldWhileItsBindingsChangeIsLetGo) {
    Input::ReleaseAll();
    const int64_t attackKey = ClientSettings::Keys().KeyOf("attack");
    auto down = KeyPress(Key(attackKey));
    Input::ParseInputEvent(down);
    tree.ProcessFrame(1.0 / 30);
    ASSERT_TRUE(Input::IsActionPressed("attack"));
    // The sheet changes under the held key (another layout): its release now belongs to another action.
    ClientSettings::Keys().SwitchMode("clasico");
    ClientSettings::KeysChanged();
    // The action must be let go at the change itself. The release that comes later no longer
    // matches attack, which would otherwise stay held for good.
    EXPECT_FALSE(Input::IsActionPressed("attack"));
    auto up = KeyPress(Key(attackKey));
    up->SetPressed(false);
    Input::ParseInputEvent(up);
    tree.ProcessFrame(1.0 / 30);
    for (const auto& action : InputMap::GetActions()) EXPECT_FALSE(Input::IsActionPressed(action)) << action;
}

TEST_F(OptionsPanelTest, PressingTheSameButtonSwitchingPagesOrHidingEndsTheCapture) {
    panel->Show("teclas");
    panel->KeyButtonForTests("use")->Pressed.Emit();
    // The second press on the same row is a way out of the capture without touching the keyboard.
    panel->KeyButtonForTests("use")->Pressed.Emit();
    EXPECT_FALSE(panel->Capturing());

    panel->KeyButtonForTests("use")->Pressed.Emit();
    // One capture runs at a time: pressing another row moves it there, and the first row shows its
    // key again instead of the prompt.
    panel->KeyButtonForTests("drop")->Pressed.Emit();
    EXPECT_EQ(panel->CapturingAction(), "drop");
    EXPECT_NE(KeyText("use"), OptionsPanel::CapturePrompt);

    panel->Show("sonido");
    EXPECT_FALSE(panel->Capturing());
    EXPECT_NE(KeyText("drop"), OptionsPanel::CapturePrompt);

    panel->Show("teclas");
    panel->KeyButtonForTests("drop")->Pressed.Emit();
    // Hiding from outside goes through neither a row button nor a page change, so the panel has to
    // notice its own visibility.
    panel->SetVisible(false);
    kittest::Settle(tree, 1);
    EXPECT_FALSE(panel->Capturing());
    // A key pressed now goes to the game, not to the binding.
    const int64_t before = ClientSettings::Keys().KeyOf("drop");
    tree.Root()->PushInput(KeyPress(Key::K));
    EXPECT_EQ(ClientSettings::Keys().KeyOf("drop"), before);
}

TEST_F(OptionsPanelTest, ModeButtonsSwitchTheLayoutAndShowWhichIsOn) {
    panel->Show("teclas");
    // A reset profile starts in the modern mode. The active mode is shown twice, by the pressed
    // state and by the primary style, and both have to swap on a change.
    EXPECT_TRUE(panel->ModernForTests()->ButtonPressed());
    EXPECT_EQ(panel->ModernForTests()->ThemeTypeVariation(), "ButtonPrimaryCompact");
    panel->ClassicForTests()->Pressed.Emit();
    EXPECT_EQ(ClientSettings::Keys().Mode(), "clasico");
    EXPECT_EQ(ClientSettings::Keys().KeyOf("move_up"), int64_t(Key::Up));
    // Named keys appear in Spanish while letter keys appear as the letter, so the arrow reads
    // "Flecha arriba" and the modern key "W".
    EXPECT_EQ(KeyText("move_up"), "Flecha arriba");
    EXPECT_EQ(Hint(), "Modo clásico: las teclas de siempre.");
    EXPECT_TRUE(panel->ClassicForTests()->ButtonPressed());
    EXPECT_FALSE(panel->ModernForTests()->ButtonPressed());
    EXPECT_EQ(panel->ModernForTests()->ThemeTypeVariation(), "ButtonCompact");
    panel->ModernForTests()->Pressed.Emit();
    EXPECT_EQ(KeyText("move_up"), "W");
    EXPECT_EQ(Hint(), "Modo moderno: WASD para caminar, Espacio para pegar.");
}

TEST_F(OptionsPanelTest, SheetsAreCreatedRenamedChosenAndDeletedButOneStays) {
    panel->Show("teclas");
    OptionButton* sheet = panel->SheetForTests();
    ASSERT_EQ(sheet->ItemCount(), 1);
    EXPECT_EQ(sheet->GetItemText(0), "Principal");

    // The last sheet cannot go.
    panel->SheetOpButtonForTests("Borrar")->Pressed.Emit();
    EXPECT_EQ(Hint(), "Tiene que quedar al menos una hoja.");
    EXPECT_EQ(sheet->ItemCount(), 1);

    // A new sheet starts as a copy of the current keys and becomes the active one. The name field
    // is emptied on success only, so a refused name stays there to be corrected.
    panel->SheetNameForTests()->SetText("Arquero");
    panel->SheetOpButtonForTests("Guardar como nueva")->Pressed.Emit();
    EXPECT_EQ(Hint(), "Hoja creada con estas teclas.");
    EXPECT_EQ(panel->SheetNameForTests()->Text(), "");
    ASSERT_EQ(sheet->ItemCount(), 2);
    EXPECT_EQ(sheet->GetItemText(sheet->Selected()), "Arquero");
    // Key changes land in the active sheet only.
    panel->ClassicForTests()->Pressed.Emit();

    // A name already taken: the model's reason, nothing changes.
    panel->SheetNameForTests()->SetText("principal");
    panel->SheetOpButtonForTests("Guardar como nueva")->Pressed.Emit();
    // "principal" clashes with "Principal", so names are compared without regard to case. The
    // exact reason is left open here; it just must not be the success text.
    EXPECT_NE(Hint(), "Hoja creada con estas teclas.");
    EXPECT_EQ(sheet->ItemCount(), 2);
    EXPECT_EQ(panel->SheetNameForTests()->Text(), "principal");

    // Renaming acts on the active sheet, the former "Arquero", which keeps its classic keys.
    panel->SheetNameForTests()->SetText("Cazador");
    panel->SheetOpButtonForTests("Renombrar")->Pressed.Emit();
    EXPECT_EQ(Hint(), "Hoja renombrada.");
    EXPECT_EQ(ClientSettings::Sheets().ActiveName(), "Cazador");

    // Choosing the first sheet brings its keys back.
    sheet->ItemSelected.Emit(0);
    EXPECT_EQ(Hint(), "Hoja elegida.");
    EXPECT_EQ(ClientSettings::Sheets().ActiveName(), "Principal");
    // Still modern: the classic switch made while "Arquero" was active did not leak into this
    // sheet.
    EXPECT_EQ(ClientSettings::Keys().Mode(), "moderno");
    EXPECT_EQ(KeyText("move_up"), "W");

    // Deleting the active sheet makes the remaining one active and brings its keys, which is why
    // the mode goes back to classic.
    panel->SheetOpButtonForTests("Borrar")->Pressed.Emit();
    EXPECT_EQ(Hint(), "Hoja borrada.");
    ASSERT_EQ(sheet->ItemCount(), 1);
    EXPECT_EQ(sheet->GetItemText(0), "Cazador");
    EXPECT_EQ(ClientSettings::Keys().Mode(), "clasico");
}

TEST_F(OptionsPanelTest, KeyChangesMarkTheSheetsForUploadOnlyAfterTheServerSentItsOwn) {
    panel->Show("teclas");
    // Until the server has sent its sheets, a local change is not marked for upload, so it cannot
    // replace sheets of the account that this client has not yet seen.
    Capture("meditate", Key::J);
    EXPECT_FALSE(ClientSettings::SheetsDirty());
    // The client's own text is handed back as if the server had sent it. The mark is then cleared,
    // so only the next capture can set it.
    ClientSettings::ApplyServerSheets(ClientSettings::Sheets().ToText());
    ClientSettings::SetSheetsDirty(false);
    Capture("meditate", Key::K);
    EXPECT_TRUE(ClientSettings::SheetsDirty());
    EXPECT_NE(ClientSettings::Sheets().BindingsOf("Principal")->find("meditate=" + std::to_string(int64_t(Key::K))),
              std::string::npos);
}

TEST_F(OptionsPanelTest, ARebindingSurvivesARestartAndFollowsTheAccountToAnotherMachine) {
    DevServer::Testing::GameHarness server;
    // Takes the latest sheets message from a batch of replies. If there is none the failure is
    // recorded and nothing is returned, which avoids reading an empty result; the message itself
    // may also carry no sheets.
    auto sheetsOf = [](const std::vector<Core::Protocol::ServerMessage>& messages) {
        auto sheets = DevServer::Testing::GameHarness::Last<Core::Protocol::ServerSheets>(messages);
        EXPECT_TRUE(sheets);
        return sheets ? sheets->Sheets : std::nullopt;
    };
    // The server's answer has to be applied before the capture, or the new key would not mark the
    // sheets for upload.
    ClientSettings::ApplyServerSheets(sheetsOf(server.SignIn(1, "aldana@correo.ar", true)));
    panel->Show("teclas");
    Capture("move_up", Key::I);
    ASSERT_EQ(ClientSettings::Keys().KeyOf("move_up"), int64_t(Key::I));
    // What the shell uploads while the sheets are marked.
    ASSERT_TRUE(ClientSettings::SheetsDirty());
    server.Send(1, Core::Protocol::SheetsUpload{ClientSettings::Sheets().ToText()});

    // The next start on this machine reads the file.
    ClientSettings::ResetForTests();
    // Memory was just wiped, so the key can come from nowhere but the saved file.
    ClientSettings::Load();
    EXPECT_EQ(ClientSettings::Keys().KeyOf("move_up"), int64_t(Key::I));

    // Another machine starts with nothing of its own and signs in to the same account.
    ClientSettings::ResetForTests();
    InputMap::LoadDefaults();
    App::InputSetup::Apply(ClientSettings::Keys());
    ClientSettings::ApplyServerSheets(sheetsOf(server.SignIn(2, "aldana@correo.ar", false)));
    EXPECT_EQ(ClientSettings::Keys().KeyOf("move_up"), int64_t(Key::I));
    EXPECT_TRUE(InputMap::EventIsAction(*KeyPress(Key::I), "move_up"));
    // The settings were replaced without using the panel, so its rows are redrawn before their
    // text is read.
    panel->RefreshKeys();
    EXPECT_EQ(KeyText("move_up"), "I");
}

TEST_F(OptionsPanelTest, AServerSheetWithUnknownActionsShowsWhatItKnows) {
    // One entry names an unknown action and another has a value that is no number. Neither may
    // spoil the valid move_up entry beside them.
    const std::string other = "mode=clasico;move_up=" + std::to_string(int64_t(Key::I)) + ";volar=70;meditate=abc";
    ClientSettings::ApplyServerSheets("active=Viaje\nsheet=Viaje\t" + other + "\nsheet=Principal\tmode=moderno\n");
    panel->Show("teclas");
    OptionButton* sheet = panel->SheetForTests();
    ASSERT_EQ(sheet->ItemCount(), 2);
    EXPECT_EQ(sheet->GetItemText(sheet->Selected()), "Viaje");
    EXPECT_EQ(KeyText("move_up"), "I");
    // The unreadable value counts as absent, so the default of the sheet's own mode applies, here
    // the classic one.
    EXPECT_EQ(KeyText("meditate"), App::InputSetup::KeyName(Core::KeyBindings::DefaultKey("clasico", "meditate")));
    // An action without a label is shown by its identifier.
    EXPECT_EQ(OptionsPanel::Label("volar"), "volar");
    EXPECT_EQ(OptionsPanel::Label("meditate"), "Meditar");
}

TEST_F(OptionsPanelTest, ThePerCharacterPinFollowsTheNameAndIgnoresRefills) {
    panel->Show("teclas");
    CheckBox* mine = panel->SheetMineForTests();
    EXPECT_TRUE(mine->Visible());
    EXPECT_EQ(mine->Text(), "Usar siempre esta hoja con Aldana");
    EXPECT_FALSE(mine->ButtonPressed());
    // Changing the state in code counts as a toggle, just like a click, and pins the active sheet
    // to the current character.
    mine->SetButtonPressed(true);
    EXPECT_EQ(ClientSettings::Sheets().PinnedSheet("Aldana"), std::optional<std::string>("Principal"));
    EXPECT_EQ(Hint(), "Aldana va a usar siempre la hoja «Principal».");
    const std::string pinnedHint = Hint();
    // Refreshing presses it again from the model without counting as a toggle.
    panel->RefreshKeys();
    EXPECT_TRUE(mine->ButtonPressed());
    EXPECT_EQ(Hint(), pinnedHint);
    mine->SetButtonPressed(false);
    // Without a pin there is no stored sheet for the character, who then follows the account's
    // active one.
    EXPECT_EQ(ClientSettings::Sheets().PinnedSheet("Aldana"), std::nullopt);
    EXPECT_EQ(Hint(), "Aldana usa la hoja activa de la cuenta.");

    // With no character there is nobody to pin a sheet to, so the box is hidden.
    name.clear();
    panel->RefreshKeys();
    EXPECT_FALSE(mine->Visible());
}

TEST_F(OptionsPanelTest, InterfaceAndSoundControlsApplyAndSaveAtOnce) {
    auto sliders = All<HSlider>(panel->PageForTests("interfaz"));
    ASSERT_EQ(sliders.size(), 1u);
    // Depends on the row's structure: the value label is the third child of the slider's parent.
    // The cast is unchecked, so a change in the order of the row has to be repeated here.
    auto valueOf = [](HSlider* s) { return static_cast<engine::Label*>(s->GetParent()->GetChild(2))->Text(); };
    EXPECT_EQ(valueOf(sliders[0]), "100%");
    sliders[0]->SetValue(sliders[0]->MaxValue());
    EXPECT_EQ(valueOf(sliders[0]), "150%");
    EXPECT_FLOAT_EQ(ClientSettings::UiScale(), 1.5f);
    // One step is five points: from 150% down to 145%, which is stored as 1.45. The comparison
    // allows a small difference because the value is a float.
    sliders[0]->SetValue(sliders[0]->Value() - sliders[0]->Step());
    EXPECT_EQ(valueOf(sliders[0]), "145%");
    EXPECT_NEAR(ClientSettings::UiScale(), 1.45f, 1e-5);

    auto sound = All<HSlider>(panel->PageForTests("sonido"));
    ASSERT_EQ(sound.size(), 2u);
    EXPECT_EQ(valueOf(sound[0]), "80%");
    EXPECT_EQ(valueOf(sound[1]), "55%");
    // The second slider is the music, as the setting read next shows. Zero is a valid volume and
    // is separate from the music switch tested below.
    sound[1]->SetValue(0);
    EXPECT_FLOAT_EQ(ClientSettings::MusicVolume(), 0.0f);

    // Pairs the caption of a box with the function that reads its setting, so a box wired to the
    // wrong setting fails under its own caption.
    struct Case {
        const char* page;
        const char* text;
        bool (*value)();
    };
    const Case cases[] = {
        {"interfaz", "Mostrar fps y ping", ClientSettings::ShowFps},
        {"interfaz", "Nombres sobre los personajes (N)", ClientSettings::ShowNames},
        {"interfaz", "Día y noche", ClientSettings::DayNight},
        {"interfaz", "Shaders", ClientSettings::Shaders},
        {"interfaz", "Árboles translúcidos sobre tu personaje", ClientSettings::TreeFade},
        {"sonido", "Efectos de sonido", ClientSettings::SfxOn},
        {"sonido", "Sonido 3D (posicional)", ClientSettings::Spatial},
        {"sonido", "Sonidos de la interfaz", ClientSettings::UiSounds},
        {"sonido", "Música (M)", ClientSettings::MusicOn},
    };
    // Boxes are found by caption within their page. All nine start on after a reset, so switching
    // each one off is a visible change.
    for (const Case& c : cases) {
        CheckBox* found = nullptr;
        for (CheckBox* box : All<CheckBox>(panel->PageForTests(c.page)))
            if (box->Text() == c.text) found = box;
        // Fatal, because the lines below use the pointer.
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_TRUE(found->ButtonPressed()) << c.text;
        found->SetButtonPressed(false);
        EXPECT_FALSE(c.value()) << c.text;
    }
    // What the next start reads.
    ClientSettings::ResetForTests();
    ClientSettings::Load();
    EXPECT_NEAR(ClientSettings::UiScale(), 1.45f, 1e-5);
    EXPECT_FALSE(ClientSettings::MusicOn());
    EXPECT_FALSE(ClientSettings::ShowFps());
}

TEST_F(OptionsPanelTest, TheAccountPageFollowsTheAccountVersion) {
    panel->Show("cuenta");
    // The panel picks up a new account version while frames run, so each change is followed by one
    // before the labels are read.
    kittest::Settle(tree, 1);
    EXPECT_EQ(panel->EmailForTests()->Text(), "Cuenta sin email");
    EXPECT_FALSE(panel->VerifyForTests()->Visible());

    // This address is unverified too, but it has no at sign, so verification is not offered. The
    // next one has it and gets the button.
    account.Take(Core::Protocol::AccountInfo{"sin-arroba", "t", false});
    kittest::Settle(tree, 1);
    EXPECT_EQ(panel->EmailForTests()->Text(), "sin-arroba");
    EXPECT_FALSE(panel->VerifyForTests()->Visible());

    account.Take(Core::Protocol::AccountInfo{"aldana@correo.ar", "t", false});
    kittest::Settle(tree, 1);
    EXPECT_TRUE(panel->VerifyForTests()->Visible());
    EXPECT_EQ(panel->VerifiedForTests()->Text(), "Email sin verificar: verificalo para poder recuperar la contraseña.");

    account.Take(Core::Protocol::AccountInfo{"aldana@correo.ar", "t", true});
    kittest::Settle(tree, 1);
    EXPECT_FALSE(panel->VerifyForTests()->Visible());
    EXPECT_EQ(panel->VerifiedForTests()->Text(), "Email verificado.");
    // The colour is compared with a tolerance because its channels are floating-point numbers.
    EXPECT_TRUE(kittest::Near(panel->VerifiedForTests()->LabelSettings()->FontColor(), Rgb(0x6fe06a)));

    int verify = 0, password = 0;
    // The panel only announces these two wishes and leaves the work to whoever is connected. The
    // button for verifying is hidden by now, so this tests the connection and not the visibility.
    panel->VerifyRequested.Connect([&] { ++verify; });
    panel->PasswordRequested.Connect([&] { ++password; });
    panel->VerifyForTests()->Pressed.Emit();
    panel->PasswordForTests()->Pressed.Emit();
    EXPECT_EQ(verify, 1);
    EXPECT_EQ(password, 1);
}

TEST_F(OptionsPanelTest, ShowIgnoresUnknownPagesAndPressesTheButtonOfTheShownOne) {
    EXPECT_EQ(panel->Current(), "interfaz");
    // An unknown page name changes nothing, so the panel is not left without a visible page.
    panel->Show("graficos");
    EXPECT_EQ(panel->Current(), "interfaz");
    EXPECT_TRUE(panel->PageForTests("interfaz")->Visible());
    // The button leads to the same state as Show does: the current name, the pressed button and
    // the visible page change together.
    panel->PageButtonForTests("cuenta")->Pressed.Emit();
    EXPECT_EQ(panel->Current(), "cuenta");
    EXPECT_TRUE(panel->PageButtonForTests("cuenta")->ButtonPressed());
    EXPECT_FALSE(panel->PageForTests("interfaz")->Visible());
}

} // namespace
