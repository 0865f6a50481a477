/*
 * Lists friends and requests from the friends model and sends the player's actions through the
 * callback set with SetSend. Actions don't touch the list or the log; _Process rebuilds both when
 * the model's version changes. Setting _shown to -1 forces that rebuild, which Present uses on
 * opening and Choose uses when only the chosen friend changed. That choice decides who gets the
 * next message and which log lines show.
 */
#include "UI/Windows/FriendsWindow.h"

#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/ScrollContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace P = Core::Protocol;
using Pal = MorvekTheme::Palette;

FriendsWindow::FriendsWindow(const Core::FriendsModel& model)
    : ParchmentWindow("Amigos"), _model(model), _rows(new VBoxContainer()), _add(new LineEdit()),
      _addBtn(WindowParts::MakeButton("Agregar", "ButtonPrimary")), _log(new RichTextLabel()), _msg(new LineEdit()),
      _sendBtn(WindowParts::MakeButton("Enviar", "ButtonSoft")), _to(new engine::Label()), _count(new engine::Label()) {
    _add->SetPlaceholderText("Nombre del personaje");
    _add->SetMaxLength(NameMaxLength);
    _add->SetSizeFlagsHorizontal(ExpandFill);
    _log->SetCustomMinimumSize(LogSize);
    _log->SetScrollFollowing(true);
    _log->SetBbcodeEnabled(false);  // players' text shows as written
    _log->SetFitContent(false);
    _msg->SetPlaceholderText("Mensaje…");
    _msg->SetMaxLength(MessageMaxLength);
    _msg->SetSizeFlagsHorizontal(ExpandFill);
    _to->SetThemeTypeVariation("LabelMuted");
    _count->SetThemeTypeVariation("LabelMuted");
}

FriendsWindow::~FriendsWindow() {
    // These widgets have no parent until _Ready places them, so a window that never became ready
    // still has to deal with them here.
    WindowParts::FreeUnparented({_rows, _add, _addBtn, _log, _msg, _sendBtn, _to, _count});
}

void FriendsWindow::_Ready() {
    ParchmentWindow::_Ready();
    // A parent on the row box means the body is already built; going on would add and connect
    // everything twice.
    if (_rows->GetParent()) return;
    SetCustomMinimumSize({MinWidth, 0});
    VBoxContainer* body = Body();
    body->AddThemeConstantOverride("separation", 6);
    body->AddChild(_count);
    auto* scroll = new ScrollContainer();
    scroll->SetCustomMinimumSize(ScrollSize);
    scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    _rows->AddThemeConstantOverride("separation", 4);
    // With horizontal scrolling off, this stretches the rows to the full width of the scroll area.
    _rows->SetSizeFlagsHorizontal(ExpandFill);
    scroll->AddChild(_rows);
    body->AddChild(scroll);
    auto* addRow = new HBoxContainer();
    addRow->AddThemeConstantOverride("separation", 6);
    addRow->AddChild(_add);
    addRow->AddChild(_addBtn);
    body->AddChild(addRow);
    body->AddChild(MorvekTheme::Section("Mensajes"));
    body->AddChild(_to);
    body->AddChild(_log);
    auto* msgRow = new HBoxContainer();
    msgRow->AddThemeConstantOverride("separation", 6);
    msgRow->AddChild(_msg);
    msgRow->AddChild(_sendBtn);
    body->AddChild(msgRow);

    _addBtn->Pressed.Connect([this] { DoAdd(); }, this);
    // Enter in the field does the same as the button; the submitted text is ignored because DoAdd
    // reads the field itself.
    _add->TextSubmitted.Connect([this](const std::string&) { DoAdd(); }, this);
    _sendBtn->Pressed.Connect([this] { DoSend(); }, this);
    _msg->TextSubmitted.Connect([this](const std::string&) { DoSend(); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
}

void FriendsWindow::Present() {
    // Asks for a fresh list, while the window opens at once with what the model already holds.
    if (_send) _send(P::FriendsListQuery{});
    _shown = -1;
    Open();
}

void FriendsWindow::DoAdd() {
    std::string name = engine::Str::Trim(_add->Text());
    // A name of only spaces sends nothing and leaves the field as it is.
    if (name.empty()) return;
    if (_send) _send(P::FriendAddRequest{name});
    _add->SetText("");
    // Gives up the keyboard after adding, unlike DoSend, which leaves the focus alone.
    _add->ReleaseFocus();
}

void FriendsWindow::DoSend() {
    std::string text = engine::Str::Trim(_msg->Text());
    if (text.empty()) return;
    if (_send) {
        // Code 5 carries the chosen friend's name and the text; code 6 leaves the name empty and
        // addresses every connected friend. The text isn't added to the log here, which shows only
        // what the model's log holds.
        if (!_chosen.empty()) _send(P::FriendsRequest{5, _chosen, text});
        else _send(P::FriendsRequest{6, "", text});
    }
    _msg->SetText("");
}

void FriendsWindow::Choose(const std::string& name) {
    // Choosing the same friend again undoes the choice: "Ana" then "Ana" leaves it empty, so
    // messages go to everyone connected.
    _chosen = _chosen == name ? std::string() : name;
    // The model hasn't changed, so its version alone wouldn't update the highlight, the recipient
    // line and the log filter.
    _shown = -1;
    _msg->GrabFocus();
}

void FriendsWindow::_Process(double) {
    if (!Visible()) return;
    // Rebuilding every frame would replace the row buttons constantly, even in the middle of a
    // click.
    if (static_cast<int32_t>(_model.Version()) == _shown) return;
    _shown = static_cast<int32_t>(_model.Version());

    auto friends = _model.Friends();
    _count->SetText(std::to_string(friends.size()) + "/" + std::to_string(Core::FriendsModel::MaxFriends) + " amigos · " +
                    std::to_string(_model.ConnectedCount()) + " conectados");
    // QueueFree defers the deletion, so the old rows are still children while the new ones are
    // added below.
    for (Node* child : _rows->GetChildren()) child->QueueFree();
    // Received requests come first, since they wait for an answer, then friends, then requests
    // sent.
    for (const auto& e : _model.ReceivedRequests()) _rows->AddChild(Row(e));
    for (const auto& e : friends) _rows->AddChild(Row(e));
    for (const auto& e : _model.SentRequests()) _rows->AddChild(Row(e));
    // Tests all entries, not just friends, so a single pending request is enough to keep the hint
    // away.
    if (_model.Entries().empty()) {
        auto* hint = new engine::Label("Todavía no tenés amigos. Escribí un nombre abajo o hacé click derecho sobre alguien → "
                                       "Agregar a amigos.");
        hint->SetThemeTypeVariation("LabelMuted");
        hint->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
        hint->SetCustomMinimumSize({HintWidth, 0});
        _rows->AddChild(hint);
    }
    _to->SetText(_chosen.empty() ? "Para: todos tus amigos conectados" : "Para: " + _chosen);

    std::string log;
    for (const auto& m : _model.Log()) {
        // With a friend chosen, only that friend's lines stay, ignoring case: "ana" matches "Ana".
        // With none chosen, the whole log shows.
        if (!_chosen.empty() && !engine::Str::EqualsIgnoreCase(m.Friend, _chosen)) continue;
        log += m.Shown + ": " + m.Text + "\n";
    }
    _log->SetText(log);
}

// Builds a new row for one entry: a connection dot, name and status line, then buttons that depend
// on the kind. The caller adds the returned panel to the tree.
Control* FriendsWindow::Row(const P::FriendEntry& e) {
    auto* panel = new PanelContainer();
    panel->SetThemeTypeVariation("PanelLeather");
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 8);
    panel->AddChild(row);
    auto* dot = new ColorRect();
    dot->SetColor(e.Connected ? ConnectedColor : Pal::InkFaded);
    dot->SetCustomMinimumSize(DotSize);
    dot->SetSizeFlagsVertical(ShrinkCenter);
    row->AddChild(dot);
    auto* texts = new VBoxContainer();
    texts->SetSizeFlagsHorizontal(ExpandFill);
    auto* name = new engine::Label(e.Name);
    name->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Heading(), 15, e.Name == _chosen ? Pal::GoldHi : Pal::Ink));
    texts->AddChild(name);
    auto* status = new engine::Label(Core::FriendsModel::StatusLine(e));
    status->SetThemeTypeVariation("LabelMuted");
    texts->AddChild(status);
    row->AddChild(texts);

    // The handlers capture this copy, because the entry reference may no longer be valid when a
    // button is clicked.
    std::string who = e.Name;
    if (e.Kind == Core::FriendsModel::KindFriend) {
        auto* message = WindowParts::MakeButton("Mensaje", "ButtonCompact");
        message->Pressed.Connect([this, who] { Choose(who); }, this);
        auto* remove = WindowParts::MakeButton("Borrar", "ButtonCompact");
        remove->Pressed.Connect(
            [this, who] {
                if (_send) _send(P::FriendsRequest{4, who, ""});
            },
            this);
        row->AddChild(message);
        row->AddChild(remove);
    } else if (e.Kind == Core::FriendsModel::KindReceived) {
        auto* accept = WindowParts::MakeButton("Aceptar", "ButtonCompact");
        accept->Pressed.Connect(
            [this, who] {
                // Accepting sends the same request as adding that name by hand.
                if (_send) _send(P::FriendAddRequest{who});
            },
            this);
        auto* reject = WindowParts::MakeButton("Rechazar", "ButtonCompact");
        reject->Pressed.Connect(
            [this, who] {
                if (_send) _send(P::FriendsRequest{3, who, ""});
            },
            this);
        row->AddChild(accept);
        row->AddChild(reject);
    }
    // Entries of other kinds, such as requests already sent, get no buttons.
    return panel;
}

} // namespace Morvek::UI
