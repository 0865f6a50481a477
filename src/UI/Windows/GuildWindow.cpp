/*
 * Shows the player's clan, the list of clans with their relations, and the form to found one, on
 * three tabs. Button handlers only send requests; they do not change the model. Present asks for
 * fresh data and opens the window, and _Process refills the pages whenever the model's version
 * differs from the one last shown. Selections and typed names call UpdateButtons directly, since
 * they change what is allowed without touching the model. The constructor makes the member
 * widgets, and _Ready hands them to one builder per tab.
 */
#include "UI/Windows/GuildWindow.h"

#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/ButtonGroup.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace P = Core::Protocol;
using Pal = MorvekTheme::Palette;

namespace {
// A width above 0 gives a label that wraps at that width; the default of 0 gives a plain one.
engine::Label* MakeLabel(const std::string& variation, float wrapWidth = 0) {
    if (wrapWidth > 0) return WindowParts::Wrapped(variation, wrapWidth);
    auto* l = new engine::Label();
    l->SetThemeTypeVariation(variation);
    return l;
}
LineEdit* MakeField(const std::string& placeholder, int maxLength) {
    auto* f = new LineEdit();
    f->SetPlaceholderText(placeholder);
    f->SetMaxLength(maxLength);
    return f;
}
TextEdit* MakeText(const std::string& placeholder, float minHeight) {
    auto* t = new TextEdit();
    t->SetPlaceholderText(placeholder);
    t->SetWrapMode(TextEdit::LineWrappingMode::Boundary);
    t->SetCustomMinimumSize({0, minHeight});
    return t;
}
HBoxContainer* Row(int separation, std::initializer_list<Control*> parts) {
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", separation);
    for (Control* c : parts) row->AddChild(c);
    return row;
}
} // namespace

// The widgets are made without a parent, and the builders called from _Ready place them in the
// pages. They must all exist by then, because the builders add and connect them without null
// checks.
GuildWindow::GuildWindow(const Core::GuildModel& model)
    : ParchmentWindow("Clanes"), _model(model), _mineHead(MakeLabel("LabelHeading")), _mineWho(MakeLabel("LabelMuted")),
      _news(MakeText("Sin noticias.", 64)), _saveNews(WindowParts::MakeButton("Guardar noticias", "ButtonCompact")), _members(new ItemList()),
      _applicants(new ItemList()), _applyText(MakeLabel("LabelMuted", ColumnWidth)), _kick(WindowParts::MakeButton("Expulsar", "ButtonDanger")),
      _handOver(WindowParts::MakeButton("Ceder liderazgo")), _accept(WindowParts::MakeButton("Aceptar", "ButtonPrimary")), _reject(WindowParts::MakeButton("Rechazar")),
      _leave(WindowParts::MakeButton("Salir del clan", "ButtonDanger")), _leaderBox(new VBoxContainer()), _election(MakeLabel("LabelMuted")),
      _openElection(WindowParts::MakeButton("Abrir elecciones", "ButtonCompact")), _vote(WindowParts::MakeButton("Votar al elegido", "ButtonCompact")),
      _list(new ItemList()), _detHead(MakeLabel("LabelHeading")), _detBody(new engine::Label()),
      _applyMsg(MakeField("Mensaje para el líder (opcional)", MessageMaxLength)),
      _apply(WindowParts::MakeButton("Solicitar ingreso", "ButtonPrimary")), _relation(MakeLabel("LabelHeading")),
      _proposal(MakeLabel("LabelMuted", DetailWidth)), _relBox(new VBoxContainer()),
      _relMsg(MakeField("Mensaje de la propuesta (opcional)", MessageMaxLength)), _war(WindowParts::MakeButton("Declarar guerra", "ButtonDanger")),
      _peace(WindowParts::MakeButton("Proponer paz")), _alliance(WindowParts::MakeButton("Proponer alianza")),
      _breakAlliance(WindowParts::MakeButton("Romper alianza", "ButtonDanger")), _acceptProp(WindowParts::MakeButton("Aceptar propuesta", "ButtonPrimary")),
      _rejectProp(WindowParts::MakeButton("Rechazar")), _name(MakeField("Nombre del clan", Core::GuildModel::NameMax)),
      _nameErr(MakeLabel("LabelMuted")), _alignReq(MakeLabel("LabelMuted", FoundWidth)),
      _desc(MakeText("Descripción y códice del clan", 80)), _found(WindowParts::MakeButton("Fundar clan", "ButtonPrimary")) {
    static const char* const names[] = {"Mi clan", "Clanes", "Fundar"};
    for (size_t i = 0; i < 3; ++i) {
        _tabs[i] = WindowParts::MakeButton(names[i], "ButtonTab");
        _pages[i] = new VBoxContainer();
    }
    _saveNews->SetSizeFlagsHorizontal(ShrinkEnd);
    _members->SetCustomMinimumSize(MembersSize);
    _applicants->SetCustomMinimumSize(ApplicantsSize);
    _leave->SetSizeFlagsHorizontal(ShrinkEnd);
    _vote->SetTooltipText("Votá al miembro elegido en la lista (un voto, no se cambia).");
    _list->SetCustomMinimumSize(ListSize);
    _detHead->SetText("Elegí un clan");
    _detBody->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _detBody->SetCustomMinimumSize({DetailWidth, 0});
    _alignReq->SetText("El clan tendrá la alineación de tu reino (Corvessa, Duskhal o neutral) y solo podrán entrar miembros de "
                       "esa alineación.");
}

// Deletes the widgets that never got a parent, as when the window is destroyed before _Ready.
// Those in the tree are left to their parents. A widget added to the constructor must be listed
// here too.
GuildWindow::~GuildWindow() {
    std::vector<Node*> parts{_mineHead, _mineWho,  _news,     _saveNews, _members,  _applicants,   _applyText, _kick,
                             _handOver, _accept,   _reject,   _leave,    _leaderBox, _election,    _openElection, _vote,
                             _list,     _detHead,  _detBody,  _applyMsg, _apply,    _relation,     _proposal,  _relBox,
                             _relMsg,   _war,      _peace,    _alliance, _breakAlliance, _acceptProp, _rejectProp, _name,
                             _nameErr,  _alignReq, _desc,     _found};
    parts.insert(parts.end(), _tabs.begin(), _tabs.end());
    parts.insert(parts.end(), _pages.begin(), _pages.end());
    for (Node* part : parts)
        if (!part->GetParent()) delete part;
}

void GuildWindow::_Ready() {
    ParchmentWindow::_Ready();
    // A tab that already has a parent shows that the layout was done, so a repeated ready neither
    // adds the widgets nor connects the handlers twice.
    if (_tabs[0]->GetParent()) return;
    SetCustomMinimumSize({MinWidth, 0});
    VBoxContainer* body = Body();
    body->AddThemeConstantOverride("separation", 8);
    auto* strip = new HBoxContainer();
    strip->AddThemeConstantOverride("separation", 6);
    // The shared group makes the three toggle buttons exclusive, so pressing one releases the
    // others.
    auto group = MakeRef<engine::ButtonGroup>();
    for (int i = 0; i < 3; ++i) {
        engine::Button* tab = _tabs[size_t(i)];
        tab->SetToggleMode(true);
        tab->SetButtonGroup(group);
        tab->SetFocusMode(FocusModeEnum::None);
        tab->SetSizeFlagsHorizontal(ExpandFill);
        tab->SetCustomMinimumSize({0, 32});
        tab->Pressed.Connect([this, i] { ShowTab(i); }, this);
        strip->AddChild(tab);
    }
    body->AddChild(strip);
    for (int i = 0; i < 3; ++i) {
        VBoxContainer* page = _pages[size_t(i)];
        page->AddThemeConstantOverride("separation", 8);
        // The start state comes from _tab, so a tab chosen by Present or ShowTab before the first
        // ready is kept.
        page->SetVisible(i == _tab);
        body->AddChild(page);
        _tabs[size_t(i)]->SetPressedNoSignal(i == _tab);
    }
    BuildMine(_pages[TabMine]);
    BuildList(_pages[TabList]);
    BuildFound(_pages[TabFound]);
    CloseRequested.Connect([this] { Close(); }, this);
}

void GuildWindow::BuildMine(VBoxContainer* page) {
    page->AddChild(_mineHead);
    page->AddChild(_mineWho);
    page->AddChild(MorvekTheme::Section("Noticias"));
    page->AddChild(_news);
    page->AddChild(_saveNews);
    auto* columns = new HBoxContainer();
    columns->AddThemeConstantOverride("separation", 16);
    auto* left = new VBoxContainer();
    left->AddChild(MorvekTheme::Section("Miembros"));
    left->AddChild(_members);
    left->AddChild(Row(6, {_kick, _handOver}));
    columns->AddChild(left);
    // The applicants' controls share one box so that FillMine can hide them all with one call from
    // players who do not lead.
    _leaderBox->AddChild(MorvekTheme::Section("Aspirantes"));
    _leaderBox->AddChild(_applicants);
    _leaderBox->AddChild(_applyText);
    _leaderBox->AddChild(Row(6, {_accept, _reject}));
    columns->AddChild(_leaderBox);
    page->AddChild(columns);
    // An empty control that takes up the free width and so pushes the leave button to the right
    // edge.
    auto* push = new Control();
    push->SetSizeFlagsHorizontal(ExpandFill);
    page->AddChild(Row(8, {_election, _openElection, _vote, push, _leave}));

    _saveNews->Pressed.Connect([this] { SendRequest(P::GuildNewsRequest{_news->Text()}); }, this);
    _openElection->Pressed.Connect([this] { SendRequest(P::GuildElectionRequest{}); }, this);
    // The member is looked up at the moment of the press, and without a selection nothing is sent.
    // The handlers below copy this lambda, since the local one is gone when they run.
    auto onMember = [this](uint8_t code) {
        if (auto name = Selected(*_members)) SendRequest(Core::GuildModel::Request(code, *name));
    };
    _vote->Pressed.Connect([onMember] { onMember(18); }, this);
    _kick->Pressed.Connect([onMember] { onMember(7); }, this);
    _handOver->Pressed.Connect([onMember] { onMember(11); }, this);
    // Works like onMember but reads the list of applicants, so a selected member is never taken
    // for one.
    auto onApplicant = [this](uint8_t code) {
        if (auto name = Selected(*_applicants)) SendRequest(Core::GuildModel::Request(code, *name));
    };
    _accept->Pressed.Connect([onApplicant] { onApplicant(5); }, this);
    _reject->Pressed.Connect([onApplicant] { onApplicant(6); }, this);
    _leave->Pressed.Connect([this] { SendRequest(P::GuildLeaveRequest{}); }, this);
    // Who is selected decides whether voting, expelling and handing over are possible, so the
    // buttons are worked out again at once.
    _members->ItemSelected.Connect([this](int) { UpdateButtons(); }, this);
    _applicants->ItemSelected.Connect([this](int index) { SelectApplicant(index); }, this);
}

void GuildWindow::BuildList(VBoxContainer* page) {
    auto* columns = new HBoxContainer();
    columns->AddThemeConstantOverride("separation", 16);
    auto* left = new VBoxContainer();
    left->AddChild(MorvekTheme::Section("Clanes del mundo"));
    left->AddChild(_list);
    auto* refresh = WindowParts::MakeButton("Actualizar", "ButtonCompact");
    refresh->SetSizeFlagsHorizontal(ShrinkBegin);
    refresh->Pressed.Connect([this] { SendRequest(P::GuildListQuery{}); }, this);
    left->AddChild(refresh);
    columns->AddChild(left);
    auto* right = new VBoxContainer();
    right->SetSizeFlagsHorizontal(ExpandFill);
    right->AddThemeConstantOverride("separation", 8);
    right->AddChild(MorvekTheme::Section("Detalles"));
    right->AddChild(_detHead);
    right->AddChild(_detBody);
    right->AddChild(_relation);
    right->AddChild(_proposal);
    _relBox->AddThemeConstantOverride("separation", 6);
    _relBox->AddChild(_relMsg);
    _relBox->AddChild(Row(6, {_acceptProp, _rejectProp}));
    _relBox->AddChild(Row(6, {_war, _peace, _alliance, _breakAlliance}));
    right->AddChild(_relBox);
    auto* push = new Control();
    push->SetSizeFlagsVertical(ExpandFill);
    right->AddChild(push);
    right->AddChild(_applyMsg);
    right->AddChild(_apply);
    columns->AddChild(right);
    page->AddChild(columns);

    // Row numbers match positions in Listings because FillList adds the rows in that order. The
    // list in the model may have become shorter since the last fill, hence the range check.
    // Picking a row only sends a request; the details appear once the model has changed.
    _list->ItemSelected.Connect(
        [this](int index) {
            const auto& listings = _model.Listings();
            if (index >= 0 && size_t(index) < listings.size())
                SendRequest(Core::GuildModel::Request(2, listings[size_t(index)].Name));
        },
        this);
    _war->Pressed.Connect([this] { Relation(12, nullptr); }, this);
    // Peace and alliance share one message field, so the text goes with whichever of the two is
    // pressed.
    _peace->Pressed.Connect([this] { Relation(13, _relMsg); }, this);
    _alliance->Pressed.Connect([this] { Relation(14, _relMsg); }, this);
    _breakAlliance->Pressed.Connect([this] { Relation(19, nullptr); }, this);
    _acceptProp->Pressed.Connect([this] { Relation(15, nullptr); }, this);
    _rejectProp->Pressed.Connect([this] { Relation(16, nullptr); }, this);
    _apply->Pressed.Connect([this] { Relation(4, _applyMsg); }, this);
}

void GuildWindow::BuildFound(VBoxContainer* page) {
    page->AddChild(MakeLabel("LabelMuted", FoundWidth));
    // The label is not kept in a member, so it is reached as the child added last. Nothing may be
    // added to the page between these two statements.
    static_cast<engine::Label*>(page->GetChildren().back())
        ->SetText("Para fundar un clan necesitás nivel " + std::to_string(FoundLevel) + " y " + std::to_string(FoundLeadership) +
                  " puntos en Liderazgo.");
    page->AddChild(MorvekTheme::Section("Nombre"));
    page->AddChild(_name);
    page->AddChild(_nameErr);
    page->AddChild(MorvekTheme::Section("Alineación"));
    page->AddChild(_alignReq);
    page->AddChild(MorvekTheme::Section("Descripción"));
    page->AddChild(_desc);
    _found->SetSizeFlagsHorizontal(ShrinkCenter);
    page->AddChild(_found);
    _name->TextChanged.Connect(
        [this](const std::string& text) {
            // An empty field shows no error, so the form does not complain before the player
            // types. UpdateButtons still applies the check to it.
            auto error = text.empty() ? std::nullopt : Core::GuildModel::NameCheck(text);
            _nameErr->SetText(error.value_or(""));
            UpdateButtons();
        },
        this);
    _found->Pressed.Connect([this] { SendRequest(P::GuildFoundRequest{_name->Text(), _desc->Text(), _align}); }, this);
}

// Every request of the window passes through here. Without a sender it is dropped silently.
void GuildWindow::SendRequest(const P::ClientMessage& request) {
    if (_send) _send(request);
}

// Gives the clan on show in the details, or null when there is none or it is marked inactive. The
// pointer leads into the model's own data, so use it at once and do not keep it across updates.
const P::ClanInfo* GuildWindow::DetailsClan() const {
    const auto& details = _model.Details();
    return details && !details->Inactive ? &*details : nullptr;
}

// Acts on the clan in the details, not on the selected row, which may already be another one while
// its details are awaited. A message field is emptied after sending so that its text does not go
// out again with the next request.
void GuildWindow::Relation(uint8_t code, LineEdit* message) {
    const P::ClanInfo* clan = DetailsClan();
    if (!clan) return;
    SendRequest(Core::GuildModel::Request(code, clan->Name, message ? message->Text() : std::string()));
    if (message) message->SetText("");
}

// The row number is used as an index into Applicants, which holds because FillMine adds the rows
// in that order. An index out of range clears the text instead of reading past the end.
void GuildWindow::SelectApplicant(int index) {
    const auto& own = _model.Own();
    if (!own || index < 0 || size_t(index) >= own->Applicants.size()) _applyText->SetText("");
    else {
        const std::string& message = own->Applicants[size_t(index)].Message;
        _applyText->SetText(message.empty() ? "Sin mensaje." : "«" + message + "»");
    }
    UpdateButtons();
}

// Asks for the clan list every time but for the own clan only when there is one, and picks the
// first tab by the same test. Until the answers arrive, the pages show what the model already
// holds.
void GuildWindow::Present() {
    SendRequest(P::GuildListQuery{});
    if (_model.InClan()) SendRequest(P::GuildInfoQuery{});
    ShowTab(_model.InClan() ? TabMine : TabList);
    Open();
    _shown = -1;
}

// Switches pages without sending a request. The buttons are set without a signal so that this does
// not call itself through Pressed. Resetting _shown makes the next _Process refill the pages, and
// the size is reset because the pages differ in height.
void GuildWindow::ShowTab(int tab) {
    _tab = tab;
    for (int i = 0; i < 3; ++i) {
        _pages[size_t(i)]->SetVisible(i == tab);
        _tabs[size_t(i)]->SetPressedNoSignal(i == tab);
    }
    _shown = -1;
    ResetSize();
    Reposition();
}

// Returns the name stored as metadata, not the row's text, which carries marks: the row "● Ana
// (líder)" yields "Ana". Nothing selected gives no value.
std::optional<std::string> GuildWindow::Selected(const ItemList& list) {
    auto picked = list.GetSelectedItems();
    if (picked.empty()) return std::nullopt;
    return list.GetItemMetadata(picked.front()).AsString();
}

void GuildWindow::_Process(double) {
    // A hidden window does no work and leaves _shown as it is, so it catches up on the first frame
    // in which it is visible.
    if (!Visible()) return;
    if (static_cast<int32_t>(_model.Version()) == _shown) return;
    _shown = static_cast<int32_t>(_model.Version());
    const bool inClan = _model.InClan();
    _tabs[TabMine]->SetDisabled(!inClan);
    _tabs[TabFound]->SetDisabled(inClan);
    // Joining or losing a clan can disable the tab that is open. A player on the founding tab who
    // now has a clan is moved to the own clan page, and one who lost the clan goes to the list.
    // ShowTab resets _shown, so the pages are filled once more on the next frame.
    if (_tab == TabMine && !inClan) ShowTab(TabList);
    else if (_tab == TabFound && inClan) ShowTab(TabMine);
    FillMine();
    FillList();
    // Must follow both fills: they empty the member and applicant lists and with them the
    // selections that the button states depend on.
    UpdateButtons();
    ResetSize();
}

void GuildWindow::FillMine() {
    const auto& own = _model.Own();
    // The data of the own clan has not arrived. The heading uses the bare name if the model knows
    // it, and the rest of the page waits for the answer.
    if (!own) {
        _mineHead->SetText(_model.OwnClanName().empty() ? "Sin clan" : engine::Str::ToUpper(_model.OwnClanName()));
        _mineWho->SetText("Consultando…");
        return;
    }
    _mineHead->SetText(engine::Str::ToUpper(own->Name) + " · " + Core::GuildModel::AlignmentName(own->Alignment));
    _mineWho->SetText("Líder: " + own->Leader + " · Fundador: " + own->Founder + " · " + std::to_string(_model.ConnectedCount()) +
                      "/" + std::to_string(own->Members.size()) + " conectados");
    if (!_news->HasFocus()) _news->SetText(own->News);  // an edit in progress is never overwritten
    _news->SetEditable(own->Leads);
    _saveNews->SetVisible(own->Leads);
    _members->Clear();
    for (const auto& m : own->Members) {
        // A connected leader named Ana becomes "● Ana  (líder)", and someone offline gets "○" and
        // a muted colour. The plain name goes into the metadata below, where Selected finds it for
        // requests.
        int i = _members->AddItem((m.Connected ? "● " : "○ ") + m.Name + (m.Name == own->Leader ? "  (líder)" : ""));
        _members->SetItemMetadata(i, m.Name);
        _members->SetItemCustomFgColor(i, m.Connected ? Pal::GoldHi : Pal::InkSoft);
    }
    _leaderBox->SetVisible(own->Leads);
    _applicants->Clear();
    for (const auto& a : own->Applicants) {
        int i = _applicants->AddItem(a.Name);
        _applicants->SetItemMetadata(i, a.Name);
        _applicants->SetItemTooltip(i, a.Message);
    }
    // Refilling drops the selection, so the message of the applicant chosen before is removed as
    // well.
    _applyText->SetText(own->Applicants.empty() ? "No hay solicitudes pendientes." : "");
    _election->SetText(own->Election != 0 ? "Elecciones abiertas · " + Core::GuildModel::ElectionText(own->Election) +
                                                (own->Voted ? " · ya votaste" : "")
                                          : "");
}

// Rebuilds the rows in the order of Listings, which the selection handler relies on. A relation of
// 0 adds no text; 1 is drawn in the war colour and 2 in gold. Only proposals 1 and 2 get a
// tooltip, the same two that UpdateButtons lets the leader answer.
void GuildWindow::FillList() {
    _list->Clear();
    for (const auto& l : _model.Listings()) {
        std::string text = l.Name + "  ·  " + Core::GuildModel::AlignmentName(l.Alignment) + "  ·  " + std::to_string(l.Figure);
        if (l.Relation != 0) text += "  ·  " + Core::GuildModel::RelationText(l.Relation);
        int i = _list->AddItem(text);
        if (l.Relation == 1) _list->SetItemCustomFgColor(i, WarColor);
        else if (l.Relation == 2) _list->SetItemCustomFgColor(i, Pal::GoldHi);
        if (l.Proposal == 1 || l.Proposal == 2) _list->SetItemTooltip(i, Core::GuildModel::ProposalText(l.Proposal));
    }
    const P::ClanInfo* clan = DetailsClan();
    if (!clan) {
        _relation->SetText("");
        _proposal->SetText("");
        return;
    }
    _detHead->SetText(engine::Str::ToUpper(clan->Name));
    _detBody->SetText("Alineación: " + Core::GuildModel::AlignmentName(clan->Alignment) + "\nLíder: " + clan->Leader +
                      "\nFundador: " + clan->Founder + "\nMiembros: " + std::to_string(clan->Members.size()) + "\n\n" +
                      (clan->Description.empty() ? "Sin descripción." : clan->Description));
    // Relations are between clans, so a player without one sees none.
    _relation->SetText(_model.InClan() ? Core::GuildModel::RelationText(clan->Relation) : "");
    std::string proposal = Core::GuildModel::ProposalText(clan->Proposal);
    // The message is appended only if there is a proposal to attach it to, giving the proposal's
    // text, a colon and the message in quotation marks.
    if (!proposal.empty() && !clan->ProposalMessage.empty()) proposal += ": «" + clan->ProposalMessage + "»";
    _proposal->SetText(proposal);
}

// Works out every button from the model, the selections and the typed name, without relying on its
// earlier state, so it can be called after any change. Visibility mostly follows the player's
// role, and the disabled state follows what is selected.
void GuildWindow::UpdateButtons() {
    const auto& own = _model.Own();
    const bool inClan = _model.InClan();
    const bool leads = own && own->Leads;
    // Own clan page.
    auto member = Selected(*_members);
    _kick->SetVisible(leads);
    _handOver->SetVisible(leads);
    // The leader can be neither expelled nor given the leadership, so selecting that row keeps
    // both buttons disabled.
    const bool canAct = member && own && *member != own->Leader;
    _kick->SetDisabled(!canAct);
    _handOver->SetDisabled(!canAct);
    const bool applicant = Selected(*_applicants).has_value();
    _accept->SetDisabled(!applicant);
    _reject->SetDisabled(!applicant);
    _openElection->SetVisible(leads && own->Election == 0);
    _vote->SetVisible(own && own->Election != 0);
    // A vote needs a selected member and is closed to those who have voted. Unlike the leader's
    // buttons, it is shown to every member while an election is open.
    _vote->SetDisabled(!own || own->Voted || !member);
    // Clan list page.
    const P::ClanInfo* clan = DetailsClan();
    _applyMsg->SetVisible(!inClan);
    _apply->SetVisible(!inClan);
    _apply->SetDisabled(inClan || !clan);
    _relBox->SetVisible(leads && clan);
    // At relation 0 with no proposal, the leader sees war and alliance. At relation 1 with
    // proposal 1, peace, accept and reject are shown. At relation 2, war and breaking the alliance
    // are. Proposal 3 hides the peace button and 4 the alliance button.
    if (leads && clan) {
        const uint8_t relation = clan->Relation, proposal = clan->Proposal;
        _war->SetVisible(relation != 1);
        _peace->SetVisible(relation == 1 && proposal != 3);
        _alliance->SetVisible(relation == 0 && proposal != 4);
        _breakAlliance->SetVisible(relation == 2);
        _acceptProp->SetVisible(proposal == 1 || proposal == 2);
        _rejectProp->SetVisible(proposal == 1 || proposal == 2);
        // Reads the visibility just set above, so it must stay after those calls. The field
        // appears only when a button that sends its text does.
        _relMsg->SetVisible(_peace->Visible() || _alliance->Visible());
    }
    // Founding page: the check is asked even of an empty name.
    _found->SetDisabled(inClan || Core::GuildModel::NameCheck(_name->Text()).has_value());
}

} // namespace Morvek::UI
