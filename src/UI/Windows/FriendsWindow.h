/*
 * Declares a window that reads a friends model it doesn't own and hands outgoing messages to a
 * callback. The widgets are kept as members because later handlers and the per-frame update read
 * and refill them, while the list rows are rebuilt from the model and not remembered here.
 */
#pragma once
// The friends window ("Amigos"): friends with their connection state, friendship requests received and sent,
// adding a friend, and a small message area to one chosen friend or to every connected friend.
#include <functional>
#include <string>

#include "Core/Models/FriendsModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/WindowParts.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/RichTextLabel.h"

namespace Morvek::UI {

class FriendsWindow : public ParchmentWindow {
public:
    using SendFn = WindowParts::SendFn;

    static constexpr float MinWidth = 460;
    static constexpr Vector2 ScrollSize{440, 200};
    static constexpr Vector2 LogSize{420, 120};
    // 20 less than the scroll area's width, so the wrapped hint fits beside a scroll bar.
    static constexpr float HintWidth = 420;
    static constexpr Vector2 DotSize{10, 10};
    static constexpr int NameMaxLength = 30;
    // Limits what can be typed; DoSend trims the text but doesn't check its length again.
    static constexpr int MessageMaxLength = 200;
    static constexpr Color ConnectedColor = Rgb(0x6fe06a);  // the minimap's safe-zone green

    explicit FriendsWindow(const Core::FriendsModel& model);
    ~FriendsWindow() override;

    const SendFn& Send() const { return _send; }
    // Until this is set, the buttons still clear their fields but send nothing.
    void SetSend(SendFn send) { _send = std::move(send); }

    void Present();
    void DoAdd();
    void DoSend();
    // Empty: every connected friend.
    const std::string& Chosen() const { return _chosen; }

    // Probes.
    VBoxContainer* RowsForTests() const { return _rows; }
    LineEdit* AddFieldForTests() const { return _add; }
    engine::Button* AddButtonForTests() const { return _addBtn; }
    RichTextLabel* LogForTests() const { return _log; }
    LineEdit* MessageForTests() const { return _msg; }
    engine::Button* SendButtonForTests() const { return _sendBtn; }
    engine::Label* ToForTests() const { return _to; }
    engine::Label* CountForTests() const { return _count; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    Control* Row(const Core::Protocol::FriendEntry& entry);
    // Toggles: the name already chosen is cleared.
    void Choose(const std::string& name);

    // Held by reference, so the model must outlive the window.
    const Core::FriendsModel& _model;
    SendFn _send;
    // Model version last drawn; -1 asks for a redraw on the next visible frame.
    int32_t _shown = -1;
    std::string _chosen;
    // Only the box itself is permanent; its children are replaced on each rebuild.
    VBoxContainer* _rows;
    LineEdit* _add;
    engine::Button* _addBtn;
    RichTextLabel* _log;
    LineEdit* _msg;
    engine::Button* _sendBtn;
    engine::Label* _to;
    engine::Label* _count;
};

} // namespace Morvek::UI
