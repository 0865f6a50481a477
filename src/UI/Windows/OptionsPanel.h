#pragma once
// The game's settings panel, embedded in the game menu: interface, sound, key and account pages chosen
// from a column of buttons. Interface and sound changes go straight to the client settings (which save and
// tell the game); the key page rebinds single actions, switches layouts and edits the named sheets, then
// lets the client settings rebuild the input map and mark the sheets for upload. The account page only
// raises events; the owner opens the account dialog.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/Models/AccountState.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/CheckBox.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/MarginContainer.h"
#include "engine/scene/gui/OptionButton.h"

namespace Morvek::UI {

class OptionsPanel : public HBoxContainer {
public:
    struct PageEntry {
        const char* Key;
        const char* Title;
    };
    static const std::vector<PageEntry>& Pages();

    static constexpr float ContentMinW = 560, ContentMinH = 400;
    static constexpr float PageButtonWidth = 120;
    static constexpr float CaptionMinWidth = 170;
    static constexpr Vector2 SliderMin{220, 24};
    static constexpr float ValueMinWidth = 56;
    static constexpr float NoteMinWidth = 480;
    static constexpr Vector2 SheetSelectorMin{180, 30};
    static constexpr Vector2 SheetNameMin{170, 30};
    static constexpr Vector2 ModeButtonMin{110, 28};
    static constexpr Vector2 KeyListMin{540, 230};
    static constexpr Vector2 KeyButtonMin{170, 28};

    static constexpr const char* KeysHintText =
        "Hacé click en una acción y apretá la tecla nueva (Esc cancela). Una tecla hace una sola cosa.";
    static constexpr const char* CapturePrompt = "Apretá una tecla…";

    explicit OptionsPanel(const Core::AccountState& account);

    const std::string& Current() const { return _current; }
    void Show(const std::string& page);

    bool Capturing() const { return !_capturing.empty(); }
    const std::string& CapturingAction() const { return _capturing; }
    void RefreshKeys();

    std::function<std::string()> CharName;
    Event<> VerifyRequested;
    Event<> PasswordRequested;

    // The display label of an action, or the action name when the catalogue does not know it.
    static std::string Label(const std::string& action);
    // 0.8 -> "80%", 1.25 -> "125%"; halves go to the even neighbour.
    static std::string Pct(double value);

    // Building blocks of the pages.
    static VBoxContainer* Page();
    static CheckBox* Check(const std::string& text, bool initial, std::function<void(bool)> toggled);
    static HBoxContainer* Slider(const std::string& caption, double initial, double min, double max, double step,
                                 std::function<std::string(double)> format, std::function<void(double)> changed);

    // Probes.
    Control* PageForTests(const std::string& key) const;
    Button* PageButtonForTests(const std::string& key) const;
    Button* KeyButtonForTests(const std::string& action) const;
    engine::Label* KeysHintForTests() const { return _keysHint; }
    OptionButton* SheetForTests() const { return _sheet; }
    LineEdit* SheetNameForTests() const { return _sheetName; }
    CheckBox* SheetMineForTests() const { return _sheetMine; }
    Button* ModernForTests() const { return _modern; }
    Button* ClassicForTests() const { return _classic; }
    Button* SheetOpButtonForTests(const std::string& text) const;
    engine::Label* EmailForTests() const { return _email; }
    engine::Label* VerifiedForTests() const { return _verified; }
    Button* VerifyForTests() const { return _verify; }
    Button* PasswordForTests() const { return _password; }

protected:
    void _Ready() override;
    void _Process(double delta) override;
    void _Input(const Ref<InputEvent>& event) override;

private:
    VBoxContainer* BuildInterfacePage();
    VBoxContainer* BuildSoundPage();
    VBoxContainer* BuildKeysPage();
    VBoxContainer* BuildAccountPage();
    void RefreshAccount();

    void StartOrEndCapture(const std::string& action);
    void Capture(int64_t key);
    void SwitchMode(const char* mode, const char* done);
    void SheetOp(const std::optional<std::string>& error, const std::string& success);
    void ChooseSheet(int index);
    void PinToggled(bool pressed);
    std::string CharacterName() const;

    const Core::AccountState& _account;
    std::string _current = "interfaz";
    std::map<std::string, Button*> _tabButtons;
    std::map<std::string, Control*> _pages;
    MarginContainer* _pagesBox = nullptr;
    int64_t _accShown = -1;
    engine::Label* _email;
    engine::Label* _verified;
    Button* _verify;
    Button* _password;

    std::string _capturing;
    std::map<std::string, Button*> _keyButtons;
    std::vector<Button*> _sheetOps;
    engine::Label* _keysHint;
    OptionButton* _sheet;
    LineEdit* _sheetName;
    CheckBox* _sheetMine;
    Button* _modern;
    Button* _classic;
    bool _syncing = false;
};

} // namespace Morvek::UI
