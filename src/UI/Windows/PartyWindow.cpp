/*
 * Displays the party held in a party model and turns the player's clicks into coded requests. The
 * constructor creates the controls, _Ready arranges and connects them, and _Process rebuilds the
 * contents when the model's version differs from _shown. Button handlers do not alter the member
 * list themselves; they go through SendRequest, and a change shows up once the model carries a new
 * version. Present opens the window and resets _shown so that the next frame rebuilds it.
 */
#include "UI/Windows/PartyWindow.h"

#include "Core/Models/NumberFormat.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/MateFace.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace P = Core::Protocol;
using Pal = MorvekTheme::Palette;

namespace {

const char* StatusWord(int status) {
    switch (status) {
    // StateNear and unlisted values both fall to the default and read as near.
    case Core::PartyModel::StateFar: return "lejos";
    case Core::PartyModel::StateDead: return "muerto";
    case Core::PartyModel::StateDisconnected: return "desconectado";
    default: return "cerca";
    }
}
} // namespace

// Creates and styles the controls but gives them no parent yet; that is left to _Ready. The model
// is held by reference and the two tables by pointer, so they must outlive the window.
PartyWindow::PartyWindow(const Core::PartyModel& model, std::function<std::string()> ownName, const Core::Data::GfxTable* gfx,
                         const Core::Data::CharTables* chars, ClassNameFn className)
    : ParchmentWindow("Grupo"), _model(model), _ownName(std::move(ownName)), _head(new engine::Label()), _sub(new engine::Label()),
      _rows(new VBoxContainer()), _invite(new LineEdit()), _inviteBtn(WindowParts::MakeButton("Invitar", "ButtonPrimary")),
      _leave(WindowParts::MakeButton("Salir del grupo", "ButtonSoft")),
      _dissolve(WindowParts::MakeButton("Disolver grupo", "ButtonDanger", "Termina el grupo para todos")), _bottom(new HBoxContainer()),
      _requestsBox(new VBoxContainer()), _requests(new ItemList()), _acceptReq(WindowParts::MakeButton("Aceptar", "ButtonCompact")),
      _rejectReq(WindowParts::MakeButton("Rechazar", "ButtonCompact")), _inviteRow(new HBoxContainer()), _gfx(gfx), _chars(chars),
      _className(std::move(className)) {
    _head->SetThemeTypeVariation("LabelHeading");
    _sub->SetThemeTypeVariation("LabelMuted");
    _sub->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    // Word wrapping needs a width to break at; the zero height lets the label grow with its lines.
    _sub->SetCustomMinimumSize({SubWidth, 0});
    _invite->SetPlaceholderText("Nombre del personaje");
    _invite->SetSizeFlagsHorizontal(ExpandFill);
    _invite->SetMaxLength(InviteMaxLength);
    _bottom->SetAlignment(BoxContainer::AlignmentMode::End);
    _requests->SetCustomMinimumSize({0, 64});
}

PartyWindow::~PartyWindow() {
    // If _Ready did not run, these controls have no parent to free them. Once parented, they
    // belong to the window's tree.
    WindowParts::FreeUnparented({_head, _sub, _rows, _invite, _inviteBtn, _leave, _dissolve, _bottom,
                                                   _requestsBox, _requests, _acceptReq, _rejectReq, _inviteRow});
}

void PartyWindow::_Ready() {
    ParchmentWindow::_Ready();
    // A parent on _head means the layout is already built. Without this check a second _Ready
    // would add the controls again and connect the signals twice, sending requests in pairs.
    if (_head->GetParent()) return;
    SetCustomMinimumSize({MinWidth, 0});
    VBoxContainer* body = Body();
    body->AddThemeConstantOverride("separation", 8);
    body->AddChild(_head);
    body->AddChild(_sub);
    body->AddChild(MorvekTheme::Section("Miembros"));
    _rows->AddThemeConstantOverride("separation", 6);
    body->AddChild(_rows);
    _inviteRow->AddThemeConstantOverride("separation", 6);
    _inviteRow->AddChild(_invite);
    _inviteRow->AddChild(_inviteBtn);
    body->AddChild(_inviteRow);
    _requestsBox->AddChild(MorvekTheme::Section("Pedidos para entrar"));
    _requestsBox->AddChild(_requests);
    auto* answer = new HBoxContainer();
    answer->AddThemeConstantOverride("separation", 6);
    answer->AddChild(_acceptReq);
    answer->AddChild(_rejectReq);
    _requestsBox->AddChild(answer);
    body->AddChild(_requestsBox);
    _bottom->AddThemeConstantOverride("separation", 8);
    _bottom->AddChild(_leave);
    _bottom->AddChild(_dissolve);
    body->AddChild(_bottom);

    _inviteBtn->Pressed.Connect([this] { DoInvite(); }, this);
    _invite->TextSubmitted.Connect([this](const std::string&) { DoInvite(); }, this);
    // Leaving is sent at once, while dissolving goes through AskDissolve because it ends the party
    // for everyone.
    _leave->Pressed.Connect([this] { SendRequest(10); }, this);
    _acceptReq->Pressed.Connect(
        [this] {
            // With no request selected the click does nothing.
            if (auto name = Selected()) SendRequest(6, *name);
        },
        this);
    _rejectReq->Pressed.Connect(
        [this] {
            if (auto name = Selected()) SendRequest(7, *name);
        },
        this);
    _dissolve->Pressed.Connect([this] { AskDissolve(); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
}

void PartyWindow::SendRequest(uint8_t code, const std::string& name) {
    // Without a send callback the request is silently dropped.
    if (_send) _send(Core::PartyModel::Request(code, name));
}

void PartyWindow::Present() {
    SendRequest(11);
    Open();
    // Makes the next _Process rebuild the window even if the model's version has not moved since
    // it was last shown.
    _shown = -1;
}

// Shared by the button and the Enter key. A name of nothing but blanks is not sent and stays in
// the field. After sending, the field is emptied and gives up focus, so further typing no longer
// lands in it.
void PartyWindow::DoInvite() {
    std::string text = Str::Trim(_invite->Text());
    if (text.empty()) return;
    SendRequest(2, text);
    _invite->SetText("");
    _invite->ReleaseFocus();
}

std::optional<std::string> PartyWindow::Selected() const {
    auto picked = _requests->GetSelectedItems();
    if (picked.empty()) return std::nullopt;
    // The item's text is the name itself, so no index has to be matched against the model's list,
    // which may have changed since.
    return _requests->GetItemText(picked.front());
}

void PartyWindow::AskDissolve() {
    // With no confirm callback the request goes out directly; otherwise it is sent from the
    // callback handed to the dialog.
    if (!_confirm) {
        SendRequest(12);
        return;
    }
    _confirm("Grupo", "¿Disolver el grupo para todos?", "Disolver", [this] { SendRequest(12); });
}

void PartyWindow::_Process(double) {
    if (!Visible()) return;
    // A hidden window skips this comparison and leaves _shown as it is, so changes made meanwhile
    // are picked up once it is visible again.
    if (static_cast<int32_t>(_model.Version()) == _shown) return;
    _shown = static_cast<int32_t>(_model.Version());

    const auto& members = _model.Members();
    // False without a party or without a name callback; testing _ownName first avoids calling an
    // empty function.
    bool ownLeads = !members.empty() && _ownName && _model.IsLeader(_ownName());
    const std::string max = std::to_string(Core::PartyModel::MaxMembers);
    if (!members.empty()) {
        // With leader Ana and three members this reads "GRUPO DE ANA · 3/" followed by the
        // maximum.
        _head->SetText("GRUPO DE " + Str::ToUpper(_model.Leader()) + " · " + std::to_string(members.size()) + "/" + max);
        _sub->SetText("Experiencia del grupo: " + Core::NumberFormat::Grouped(_model.Experience()) +
                      ". La reparten los que están vivos y cerca; un desconectado conserva su lugar " +
                      std::to_string(DisconnectedMinutes) + " minutos.");
    } else {
        _head->SetText("SIN GRUPO");
        _sub->SetText("Invitá a alguien (acá abajo o con click derecho sobre él → Invitar al grupo): cuando acepta, el grupo "
                      "nace y vos lo liderás. Hasta " + max + " miembros, con no más de " + std::to_string(LevelSpread) +
                      " niveles de diferencia; comparten la experiencia de las criaturas que maten juntos.");
    }

    // The rows are rebuilt from scratch rather than updated, so pointers to old rows must not be
    // kept across versions.
    for (Node* child : _rows->GetChildren()) child->QueueFree();
    for (const auto& m : members) _rows->AddChild(MemberRow(m, ownLeads));

    // Shown to a leader, and also to a player without a party, since a first accepted invitation
    // founds one. Ordinary members do not get it.
    _inviteRow->SetVisible(ownLeads || members.empty());
    _bottom->SetVisible(!members.empty());
    _dissolve->SetVisible(ownLeads);
    _requestsBox->SetVisible(ownLeads && !_model.JoinRequests().empty());
    // Refilling the list loses the selection, so after a new version a request must be picked
    // again before it can be answered.
    _requests->Clear();
    for (const auto& name : _model.JoinRequests()) _requests->AddItem(name);
    // Lets the window shrink again when rows or whole sections have gone.
    ResetSize();
}

// Builds one member's row from left to right: face, texts, bars and, for a leading player, the
// tools. The caller must add the returned panel to the tree.
Control* PartyWindow::MemberRow(const P::PartyMember& m, bool ownLeads) {
    auto* panel = new PanelContainer();
    panel->SetThemeTypeVariation("PanelLeather");
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 10);
    panel->AddChild(row);
    bool leader = _model.IsLeader(m.Name);
    if (_gfx && _chars) row->AddChild(new MateFace(*_gfx, *_chars, m, leader));

    int status = Core::PartyModel::State(m);
    auto* texts = new VBoxContainer();
    texts->SetSizeFlagsHorizontal(ExpandFill);
    auto* name = new engine::Label(leader ? m.Name + "  (líder)" : m.Name);
    // Gold marks a member who is near; far, dead and disconnected members share the softer colour.
    name->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Heading(), 15,
                                              status == Core::PartyModel::StateNear ? Pal::GoldHi : Pal::InkSoft));
    // A missing callback and an unknown class both end as an empty class name in the tooltip.
    std::optional<std::string> className = _className ? _className(m.ClassId) : std::nullopt;
    name->SetTooltipText(Core::PartyModel::Tooltip(m, leader, className.value_or("")));
    // The label has to take part in mouse handling for its tooltip to appear; Pass still lets the
    // event travel on to its parent.
    name->SetMouseFilter(MouseFilterEnum::Pass);
    texts->AddChild(name);
    auto* line = new engine::Label(Core::PartyModel::Summary(m) + " · " + StatusWord(status));
    line->SetThemeTypeVariation("LabelMuted");
    texts->AddChild(line);
    row->AddChild(texts);

    auto* bars = new VBoxContainer();
    bars->SetCustomMinimumSize({BarSize.X, 0});
    // Unknown vitals are drawn as 0%, not as whatever number the record holds.
    bars->AddChild(Bar(m.VitalsKnown ? m.HealthPercent : 0, "hp", "Vida"));
    bars->AddChild(Bar(m.VitalsKnown ? m.ManaPercent : 0, "mana", "Maná"));
    row->AddChild(bars);

    if (ownLeads) {
        // Added to the leader's row too, where it stays empty, so its fixed width keeps the bars
        // of the different rows aligned.
        auto* tools = new HBoxContainer();
        tools->SetCustomMinimumSize({ButtonsWidth, 0});
        tools->SetAlignment(BoxContainer::AlignmentMode::End);
        tools->AddThemeConstantOverride("separation", 6);
        if (!leader) {
            auto* lead = WindowParts::MakeButton("Líder", "ButtonCompact", "Cederle el liderazgo");
            // Handing over the lead stays disabled until the member's vitals are known, and also
            // while the member is barred from leading.
            lead->SetDisabled(!m.VitalsKnown || m.LeadBarred);
            // The buttons keep their own copy of the name, because m refers to model data that may
            // change before the click.
            std::string who = m.Name;
            lead->Pressed.Connect([this, who] { SendRequest(9, who); }, this);
            auto* kick = WindowParts::MakeButton("Echar", "ButtonCompact", "Expulsarlo del grupo");
            kick->Pressed.Connect([this, who] { SendRequest(8, who); }, this);
            tools->AddChild(lead);
            tools->AddChild(kick);
        }
        row->AddChild(tools);
    }
    return panel;
}

// Takes value as a percentage: 75 fills 75 of 100 and is written as "75%" both on the bar and in
// its tooltip.
StatBar* PartyWindow::Bar(int value, const std::string& kind, const std::string& caption) {
    auto* bar = new StatBar(kind, caption);
    bar->SetCustomMinimumSize(BarSize);
    bar->SetTextOverride(std::to_string(value) + "%");
    bar->Set(value, 100);
    bar->SetTooltipText(caption + " " + std::to_string(value) + "%");
    return bar;
}

} // namespace Morvek::UI
