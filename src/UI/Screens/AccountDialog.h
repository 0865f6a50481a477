#pragma once
// "Cuenta": the account chores that need an e-mailed code or the current password. It builds requests
// and shows answers but never sends: its owner sends each `Request` on its connection and hands the
// server's answers back through ShowResult.
#include <cstdint>
#include <string>

#include "Core/Protocol/Messages.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"

namespace Morvek::UI {

class AccountDialog : public ParchmentWindow {
public:
    enum class Mode { ChangePassword = 0, Verify = 1, Recover = 2, VerifyToEnter = 3 };

    static constexpr int BodySeparation = 8;
    static constexpr float TextMinWidth = 380;
    static constexpr Vector2 OkSize{180, 40};
    static constexpr double CloseAfterSeconds = 1.6;
    static constexpr Color ErrorColor = Rgb(0xe8553f);
    static constexpr Color NormalColor = Rgb(0x8fc0f0);

    AccountDialog();
    ~AccountDialog() override;

    void Present(Mode mode, const std::string& email);
    void ShowResult(const Core::Protocol::AccountResult& result);
    void SendCode();
    void Submit();
    void Say(const std::string& text, bool error);

    Mode CurrentMode() const { return _mode; }

    // Each request the dialog builds; dropped when nobody listens.
    Event<const Core::Protocol::ClientMessage&> Request;

    engine::Label* TextForTests() const { return _text; }
    engine::Label* StatusForTests() const { return _status; }
    engine::LineEdit* EmailForTests() const { return _email; }
    engine::LineEdit* CodeForTests() const { return _code; }
    engine::LineEdit* CurrentForTests() const { return _current; }
    engine::LineEdit* NewForTests() const { return _new; }
    engine::LineEdit* RepeatForTests() const { return _repeat; }
    engine::Button* SendCodeForTests() const { return _sendCode; }
    engine::Button* OkForTests() const { return _ok; }

protected:
    void _Ready() override;

private:
    void Raise(const Core::Protocol::ClientMessage& request, const char* waiting);

    Mode _mode = Mode::ChangePassword;
    uint64_t _opening = 0; // counts the openings, so a close timer knows whether its own is still up
    engine::Label* _text;
    engine::LineEdit* _email;
    engine::Button* _sendCode;
    engine::LineEdit* _code;
    engine::LineEdit* _current;
    engine::LineEdit* _new;
    engine::LineEdit* _repeat;
    engine::Label* _status;
    engine::Button* _ok;
    bool _built = false;
};

} // namespace Morvek::UI
