/*
 * Declares a reusable confirmation window: the owner calls Ask with a callback, receives the typed
 * texts through it and answers a failure with Refused. The form stays locked from a valid Submit
 * until Refused, SetWaiting(false) or a new Ask releases it.
 */
#pragma once
// "Borrar personaje": the player types the character's name and the account password to confirm. The
// dialog only checks that both are filled; the character list sends the request and the server decides.
#include <functional>
#include <string>

#include "UI/Kit/ParchmentWindow.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"

namespace Morvek::UI {

class DeleteCharacterDialog : public ParchmentWindow {
public:
    using ConfirmStep = std::function<void(const std::string& name, const std::string& password)>;

    static constexpr int BodySeparation = 10;
    static constexpr int ButtonSeparation = 12;
    static constexpr float TextMinWidth = 380;
    static constexpr Vector2 FieldSize{300, 38};
    static constexpr Vector2 OkSize{200, 40};
    static constexpr Vector2 CancelSize{130, 40};
    static constexpr int NameMaxLength = 32;
    static constexpr int PasswordMaxLength = 128;

    DeleteCharacterDialog();
    ~DeleteCharacterDialog() override;

    void Ask(const std::string& characterName, ConfirmStep onOk);
    void Refused(const std::string& text);
    void Submit();
    bool Waiting() const { return _waiting; }
    void SetWaiting(bool waiting);

    // These hand out the live widgets, which the dialog still owns; callers must not delete them.
    engine::Label* TextForTests() const { return _text; }
    engine::Label* ErrorForTests() const { return _error; }
    engine::LineEdit* NameForTests() const { return _name; }
    engine::LineEdit* PasswordForTests() const { return _password; }
    engine::Button* OkForTests() const { return _ok; }
    engine::Button* CancelForTests() const { return _cancel; }

protected:
    void _Ready() override;

private:
    // Owned by the dialog until _Ready gives them to the window's tree.
    engine::Label* _text;
    engine::Label* _error;
    engine::LineEdit* _name;
    engine::LineEdit* _password;
    engine::Button* _ok;
    engine::Button* _cancel;
    ConfirmStep _onOk;
    // While set, Submit returns at once and close requests are ignored.
    bool _waiting = false;
    // Set on the first _Ready; it also tells the destructor whether the widgets still need
    // deleting.
    bool _built = false;
};

} // namespace Morvek::UI
