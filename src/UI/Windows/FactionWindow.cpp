/*
 * Shows the faction model's status and sends one-byte request codes through the callback set with
 * SetSend. Nothing changes on screen when a button is pressed: _Process redraws once the model's
 * version differs from the one last shown. While visible, _Process also repeats the status query
 * on a timer. The widgets are made in the constructor and placed in the body by _Ready.
 */
#include "UI/Windows/FactionWindow.h"

#include "Core/Models/NumberFormat.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

FactionWindow::FactionWindow(const Core::FactionModel& model)
    : ParchmentWindow("Facción"), _model(model), _head(new engine::Label()), _rank(new engine::Label()),
      _kills(WindowParts::Wrapped("LabelMuted", TextWidth)), _next(WindowParts::Wrapped("", TextWidth)),
      _enlist(WindowParts::MakeButton("Enlistarse", "ButtonPrimary")), _reward(WindowParts::MakeButton("Pedir recompensa", "ButtonPrimary")),
      _abandon(WindowParts::MakeButton("Abandonar el reino", "ButtonDanger")), _where(WindowParts::Wrapped("LabelMuted", TextWidth)) {
    _head->SetThemeTypeVariation("LabelHeading");
    _rank->SetThemeTypeVariation("LabelMuted");
    _where->SetText("Para enlistarte, pedir tu recompensa o abandonar el reino tenés que estar junto al Rey (en Corvessa) o "
                    "al Demonio (en Duskhal).");
}

FactionWindow::~FactionWindow() {
    // The widgets get a parent only in _Ready, so a window destroyed before that still holds them
    // without one.
    WindowParts::FreeUnparented({_head, _rank, _kills, _next, _enlist, _reward, _abandon, _where});
}

void FactionWindow::_Ready() {
    ParchmentWindow::_Ready();
    // The heading's parent serves as the built flag; a second pass would parent the widgets and
    // connect the buttons twice.
    if (_head->GetParent()) return;
    VBoxContainer* body = Body();
    body->AddThemeConstantOverride("separation", 8);
    body->AddChild(_head);
    body->AddChild(_rank);
    body->AddChild(_kills);
    body->AddChild(MorvekTheme::Section("Próximo paso"));
    body->AddChild(_next);
    auto* row = new HBoxContainer();
    row->SetAlignment(BoxContainer::AlignmentMode::Center);
    row->AddThemeConstantOverride("separation", 8);
    row->AddChild(_enlist);
    row->AddChild(_reward);
    row->AddChild(_abandon);
    body->AddChild(row);
    body->AddChild(_where);
    _enlist->Pressed.Connect([this] { SendCode(Core::FactionModel::Enlist); }, this);
    _reward->Pressed.Connect([this] { SendCode(Core::FactionModel::Reward); }, this);
    _abandon->Pressed.Connect([this] { AskAbandon(); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
}

void FactionWindow::SendCode(uint8_t code) {
    // Without a send callback the request is dropped silently.
    if (_send) _send(Core::FactionModel::Request(code));
}

void FactionWindow::Present() {
    SendCode(Core::FactionModel::AskStatus);
    Open();
    // Forces the next _Process to fill the labels even if the version hasn't moved since the last
    // time.
    _shown = -1;
}

void FactionWindow::AskAbandon() {
    const auto& status = _model.Status();
    // The warning text is made from the status, so nothing happens until one has arrived.
    if (!status) return;
    // With no confirmation callback the request goes out at once; otherwise it is sent only from
    // the callback handed to the dialog.
    if (!_confirm) {
        SendCode(Core::FactionModel::Abandon);
        return;
    }
    _confirm("Abandonar el reino", Core::FactionModel::AbandonWarning(*status), "Abandonar",
             [this] { SendCode(Core::FactionModel::Abandon); });
}

void FactionWindow::_Process(double delta) {
    if (!Visible()) return;
    // Counts visible time only and keeps its value while hidden: closed at 4 seconds and reopened,
    // the window asks again about a second later, besides the query from Present.
    _refresh += delta;
    if (_refresh > RefreshSeconds) {
        _refresh = 0;
        SendCode(Core::FactionModel::AskStatus);
    }
    if (static_cast<int32_t>(_model.Version()) == _shown) return;
    // Recorded before the status check, so with no status yet the waiting text is set once and the
    // next version change brings the rest.
    _shown = static_cast<int32_t>(_model.Version());
    const auto& status = _model.Status();
    if (!status) {
        _head->SetText("Consultando…");
        return;
    }
    const auto& s = *status;
    _head->SetText(engine::Str::ToUpper(Core::FactionModel::Heading(s)));
    auto rgb = Core::FactionModel::ColourFor(s.ColourKey);
    _head->AddThemeColorOverride("font_color", Color8(rgb[0], rgb[1], rgb[2]));
    if (!s.HasRealm)
        _rank->SetText("Sin reino: los neutrales pueden atacar y ser atacados por todos, y los guardias de los dos reinos los "
                       "persiguen.");
    else if (s.Enlisted)
        _rank->SetText("Rango: " + s.RankName);
    else
        _rank->SetText("Naciste en el " + Core::FactionModel::RealmName(s.Realm) + ".");
    // Wrapping at a fixed width keeps the long sentence for players without a realm from
    // stretching the window.
    _rank->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _rank->SetCustomMinimumSize({TextWidth, 0});
    _kills->SetText("Enemigos matados: " + MorvekTheme::Money(s.Enemies) + " · Neutrales matados: " +
                    MorvekTheme::Money(s.Neutrals) + " · " + "Usuarios matados: " + Core::NumberFormat::Grouped(s.UsersKilled));
    _next->SetText(s.NextStep);
    // With a realm, either the enlist or the reward button shows, never both, always beside the
    // abandon button. Without a realm all three are hidden, along with the note on where to go.
    _enlist->SetVisible(s.HasRealm && !s.Enlisted);
    _reward->SetVisible(s.HasRealm && s.Enlisted);
    _abandon->SetVisible(s.HasRealm);
    _where->SetVisible(s.HasRealm);
    // Shrinks the window back to its content after texts got shorter or buttons were hidden.
    ResetSize();
}

} // namespace Morvek::UI
