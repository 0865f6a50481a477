/*
 * Shows the quest journal and quest offers: the entries on the left, one quest's details on the
 * right and the action buttons below. Clicks become requests passed to the Send callback, and the
 * answers come back through the model. _Process compares the model's revision with _shown and
 * rebuilds both columns when they differ. _asked holds the proposed quest whose details were last
 * requested, so that later rebuilds do not repeat the request. In journal mode an offer is treated
 * as if there were no details.
 */
#include "UI/Windows/QuestPanel.h"

#include "Core/Models/GameTexts.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/QuestBar.h"
#include "UI/Windows/QuestIcon.h"
#include "UI/Windows/QuestRow.h"
#include "UI/Windows/QuestSeal.h"
#include "engine/servers/text/TextTypes.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/MarginContainer.h"
#include "engine/scene/gui/ScrollContainer.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using Core::QuestModel;
namespace Proto = Core::Protocol;

namespace {

VBoxContainer* VBox(int separation) {
    auto* box = new VBoxContainer();
    box->AddThemeConstantOverride("separation", separation);
    return box;
}

HBoxContainer* HBox(int separation) {
    auto* box = new HBoxContainer();
    box->AddThemeConstantOverride("separation", separation);
    return box;
}

engine::Label* Text(const std::string& text, const Ref<Font>& font, int size, Color color, int outline = 0) {
    auto* label = new engine::Label(text);
    label->SetLabelSettings(MorvekTheme::Label(font, size, color, outline,
                                               outline > 0 ? std::optional<Color>(P::BurnDark) : std::nullopt));
    return label;
}

// Returns the label it was given, so it can be wrapped around a Text call. The minimum width gives
// the wrapping something to break at, and the height follows the number of lines.
engine::Label* Wrapped(engine::Label* label, float minWidth) {
    label->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    label->SetCustomMinimumSize({minWidth, 0});
    return label;
}

} // namespace

// Keeps references to the model and the graphics table, so both must outlive the panel. The model
// is not const because the accept and reject buttons dismiss its details. The controls created
// here get their parents in _Ready.
QuestPanel::QuestPanel(QuestModel& model, const Core::Data::GfxTable& gfx)
    : _model(model),
      _gfx(gfx),
      _listCol(VBox(4)),
      _rows(VBox(0)),
      _detail(VBox(6)),
      _count(new engine::Label()),
      _accept(new Button("Aceptar misión")),
      _reject(new Button("Rechazar")),
      _abandon(new Button("Abandonar")) {
    _listCol->SetCustomMinimumSize({ListWidth, 0});
    _detail->SetCustomMinimumSize({DetailWidth, 0});
    _accept->SetThemeTypeVariation("ButtonPrimary");
    _reject->SetThemeTypeVariation("ButtonSoft");
    _abandon->SetThemeTypeVariation("ButtonDanger");
}

void QuestPanel::_Ready() {
    auto* top = HBox(18);
    _listCol->AddChild(MorvekTheme::Section("Tu diario"));
    auto* frame = new PanelContainer();
    frame->SetThemeTypeVariation("PanelLeather");
    frame->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    frame->SetCustomMinimumSize({ListWidth, 0});
    auto* scroll = new ScrollContainer();
    scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    _rows->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    scroll->AddChild(_rows);
    frame->AddChild(scroll);
    _listCol->AddChild(frame);
    top->AddChild(_listCol);
    top->AddChild(_detail);
    AddChild(top);
    AddChild(MorvekTheme::Divider());

    auto* bottom = HBox(10);
    _count->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Caps(), 14, P::InkSoft));
    // The count takes the spare width, which pushes the buttons to the right edge.
    _count->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _count->SetVerticalAlignment(VerticalAlignment::Center);
    for (Control* c : std::initializer_list<Control*>{_count, _abandon, _reject, _accept}) bottom->AddChild(c);
    AddChild(bottom);

    _accept->Pressed.Connect([this] {
        // The request is built before the dismissal, because d refers to the details the model is
        // about to drop. It names the character who offers the quest, not the quest itself.
        if (const auto& d = _model.Details()) SendRequest(QuestModel::AcceptRequest(d->Npc));
        _model.DismissDetails();
    }, this);
    _reject->Pressed.Connect([this] {
        // Read before the dismissal, after which the model can no longer tell. Rejecting sends no
        // request. Done is emitted when an offer was turned down and the journal is empty, as
        // there is then nothing left to show.
        const bool offer = _model.Details() && _model.Details()->Offer;
        _model.DismissDetails();
        if (offer && _model.Entries().empty()) Done.Emit();
    }, this);
    _abandon->Pressed.Connect([this] {
        // Goes through CurrentDetails, so an offer hidden by journal mode cannot be abandoned by
        // mistake. The details stay on screen until the model changes.
        if (auto d = CurrentDetails()) SendRequest(QuestModel::AbandonRequest(d->Id));
    }, this);
}

void QuestPanel::SendRequest(const Proto::QuestRequest& request) {
    if (Send) Send(request);
}

// Forgets what was asked and shown, so the next visible frame rebuilds the panel and requests the
// details of a pending proposal again, even for the same quest.
void QuestPanel::Reset() {
    _asked = 0;
    _shown = -1;
}

// Does not rebuild on the spot: Reset leaves that to _Process. With list false, no new list is
// requested.
void QuestPanel::Refresh(bool list) {
    if (list) SendRequest(QuestModel::ListRequest());
    Reset();
}

// Null means there is nothing to show on the right. The result is a shared pointer, so the details
// stay alive while the caller builds from them, even if the model lets go of its own.
std::shared_ptr<const Proto::QuestDetails> QuestPanel::CurrentDetails() const {
    const auto& d = _model.Details();
    if (!d || (_journal && d->Offer)) return nullptr;
    return d;
}

void QuestPanel::_Process(double) {
    if (!IsVisibleInTree()) return;
    if (int64_t(_model.Revision()) == _shown) return;
    // Stored before the work below, so a change to the model during the rebuild leads to another
    // one on the next frame.
    _shown = _model.Revision();

    // Each new proposal is asked for once: if 12 is proposed, the first pass requests it and later
    // revisions skip it, until a different id such as 15 arrives.
    if (const auto proposed = _model.ProposedId(); proposed && *proposed != _asked) {
        _asked = *proposed;
        SendRequest(QuestModel::DetailsRequest(*proposed));
    }
    const auto d = CurrentDetails();
    // The journal hides its list when empty; outside the journal the model decides whether the
    // list stands beside the offer.
    _listCol->SetVisible(_journal ? !_model.Entries().empty() : _model.ListBesideOffer());

    for (Node* child : _rows->GetChildren()) child->QueueFree();
    for (const Proto::QuestEntry& entry : _model.Entries()) {
        // An offer does not highlight a row, even if its id matches an entry.
        const bool chosen = d && !d->Offer && d->Id == entry.Id;
        auto* row = new QuestRow(entry, chosen);
        // Copied for the callback, because entry refers to the model's list, which may be replaced
        // before the click.
        const uint16_t id = entry.Id;
        row->Pressed.Connect([this, id] { SendRequest(QuestModel::DetailsRequest(id)); }, this);
        _rows->AddChild(row);
    }
    _count->SetText(_model.CountText());
    // The three buttons follow the details: an offer shows accept and reject, a quest already
    // taken shows abandon, and without details none is visible.
    _accept->SetVisible(d && d->Offer);
    _reject->SetVisible(d && d->Offer);
    _abandon->SetVisible(d && !d->Offer);

    for (Node* child : _detail->GetChildren()) child->QueueFree();
    if (d) BuildDetails(*d);
    else BuildEmpty();
    // Emitted last, so that listeners find the new rows and details in place.
    Rebuilt.Emit();
}

// Fills the right side when there are no details. With entries in the journal it asks the player
// to choose one; with an empty journal it adds a hint, and the two cases reserve different
// heights.
void QuestPanel::BuildEmpty() {
    const bool hasEntries = !_model.Entries().empty();
    auto* box = VBox(10);
    box->SetCustomMinimumSize({DetailWidth, hasEntries ? EmptyHeightWithEntries : EmptyHeightEmpty});
    box->SetAlignment(BoxContainer::AlignmentMode::Center);
    auto* seal = new QuestSeal();
    seal->SetCustomMinimumSize({0, 64});
    box->AddChild(seal);
    engine::Label* message = Text(hasEntries ? "Elegí una misión del diario" : "Todavía no tenés misiones",
                                  MorvekTheme::Fonts::Heading(), 20, P::GoldHi, 3);
    message->SetHorizontalAlignment(HorizontalAlignment::Center);
    box->AddChild(message);
    if (!hasEntries) {
        engine::Label* hint = Wrapped(Text(QuestModel::EmptyHint(), MorvekTheme::Fonts::Italic(), 15, P::InkSoft), 530);
        hint->SetHorizontalAlignment(HorizontalAlignment::Center);
        hint->SetSizeFlagsHorizontal(SizeFlags::ShrinkCenter);
        box->AddChild(hint);
    }
    _detail->AddChild(box);
}

// Stacks the header, description, objectives beside rewards, and footer. The description, subtitle
// and footer are left out when their text is empty, so no blank panels or lines remain.
void QuestPanel::BuildDetails(const Proto::QuestDetails& d) {
    auto* header = VBox(2);
    engine::Label* title = Text(d.Title, MorvekTheme::Fonts::Title(), 24, P::GoldHi, 4);
    title->SetCustomMinimumSize({DetailWidth, 0});
    header->AddChild(title);
    std::string giver;
    // The giver is looked up for offers alone, and needs both a character id and the callback.
    // Otherwise Subtitle receives an empty name.
    if (d.Offer && d.Npc != 0 && NameOf) giver = NameOf(d.Npc);
    const std::string sub = QuestModel::Subtitle(d, giver);
    if (!sub.empty()) {
        // The tick and green colour mark a taken quest that is ready; an offer does not get them.
        const bool ready = !d.Offer && QuestModel::Ready(d);
        header->AddChild(Text(ready ? "✔ " + sub : sub, MorvekTheme::Fonts::Caps(), 15, ready ? P::Forest : P::InkSoft));
    }
    _detail->AddChild(header);

    if (!d.Description.empty()) {
        auto* panel = new PanelContainer();
        panel->SetThemeTypeVariation("PanelLeather");
        auto* margin = new MarginContainer();
        margin->AddThemeConstantOverride("margin_left", 6);
        margin->AddThemeConstantOverride("margin_right", 6);
        margin->AddThemeConstantOverride("margin_top", 2);
        margin->AddThemeConstantOverride("margin_bottom", 2);
        margin->AddChild(Wrapped(Text(d.Description, MorvekTheme::Fonts::Italic(), 15, P::Ink), 534));
        panel->AddChild(margin);
        _detail->AddChild(panel);
    }

    auto* body = HBox(16);
    auto* left = VBox(10);
    // With the separation of 16 and the right column's 214, the body is at least 570 wide. The
    // left column is added even without objectives, which keeps the rewards in their place.
    left->SetCustomMinimumSize({340, 0});
    if (!d.Objectives.empty()) {
        auto* objectives = VBox(6);
        objectives->AddChild(MorvekTheme::Section("Objetivos"));
        for (const Proto::QuestLine& line : d.Objectives) objectives->AddChild(Objective(line, d.Offer));
        left->AddChild(objectives);
    }
    auto* right = VBox(6);
    right->SetCustomMinimumSize({214, 0});
    right->AddChild(MorvekTheme::Section("Recompensa"));
    bool any = false;
    auto* chips = HBox(6);
    if (d.Gold != 0) chips->AddChild(Chip("coin", Core::GameTexts::NumberText(d.Gold), "monedas", P::GoldHi));
    if (d.Experience != 0)
        chips->AddChild(Chip("stat_exp", Core::GameTexts::NumberText(d.Experience), "experiencia", P::Arcane));
    if (chips->GetChildCount() > 0) {
        right->AddChild(chips);
        any = true;
    } else {
        // The row was not added to a parent, so it has to be released here or it would leak.
        chips->QueueFree();
    }
    for (const Proto::QuestLine& line : d.Rewards) {
        auto* icon = new QuestIcon(_gfx);
        icon->SetGfx(line.Graphic);
        icon->SetTooltipText(line.Name);
        // An amount of 5 gives "5 unidades", while 0 or 1 gives "objeto". The icon's own count is
        // not set, so the number appears in the caption alone.
        const std::string caption = line.Amount > 1 ? std::to_string(line.Amount) + " unidades" : "objeto";
        right->AddChild(Tile(icon, line.Name, caption, P::Ink, false));
        any = true;
    }
    // Reached without gold, experience or items, so the section does not end at its heading.
    if (!any) right->AddChild(Text("Sin recompensa.", MorvekTheme::Fonts::Italic(), 15, P::InkFaded));
    body->AddChild(left);
    body->AddChild(right);
    _detail->AddChild(body);

    const std::string footer = QuestModel::Footer(d);
    if (!footer.empty()) {
        engine::Label* f = Text(footer, MorvekTheme::Fonts::Italic(), 14, d.Offer ? P::InkSoft : P::Forest);
        f->SetCustomMinimumSize({DetailWidth, 0});
        _detail->AddChild(f);
    }
}

// Builds one objective row: icon, target name and progress. For an offer the progress is text
// alone, without tick or bar, because the quest has not been started.
HBoxContainer* QuestPanel::Objective(const Proto::QuestLine& line, bool offer) {
    auto* row = HBox(12);
    auto* icon = new QuestIcon(_gfx);
    icon->SetTex(MorvekTheme::Tex("stat_hit"));
    icon->SetCustomMinimumSize({44, 44});
    row->AddChild(icon);

    auto* text = VBox(0);
    text->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    text->SetAlignment(BoxContainer::AlignmentMode::Center);
    text->AddChild(Text(Str::ToUpper("Derrotar"), MorvekTheme::Fonts::Caps(), 12, P::InkSoft));
    text->AddChild(Text(line.Name, MorvekTheme::Fonts::Heading(), 17, P::Ink));
    row->AddChild(text);

    auto* progress = VBox(4);
    progress->SetAlignment(BoxContainer::AlignmentMode::Center);
    progress->SetCustomMinimumSize({92, 0});
    const bool done = !offer && QuestModel::Done(line);
    const std::string p = QuestModel::ProgressText(line, offer);
    engine::Label* count = Text(done ? "✔ " + p : p, MorvekTheme::Fonts::CapsBold(), 18, done ? P::Forest : P::GoldHi, 3);
    count->SetHorizontalAlignment(HorizontalAlignment::Right);
    progress->AddChild(count);
    if (!offer) {
        auto* bar = new QuestBar();
        bar->SetCustomMinimumSize({92, 6});
        // Set before the bar enters the tree, since SetRatio by itself does not repaint.
        bar->SetRatio(QuestModel::Progress(line));
        progress->AddChild(bar);
    }
    row->AddChild(progress);
    return row;
}

PanelContainer* QuestPanel::Chip(const std::string& texture, const std::string& value, const std::string& caption,
                                 Color color) {
    auto* chip = new PanelContainer();
    chip->SetThemeTypeVariation("PanelLeather");
    // Lets the chips share the width of their row: one alone fills it, two divide it.
    chip->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    chip->SetCustomMinimumSize({104, 0});
    auto* box = VBox(0);
    auto* top = HBox(6);
    auto* icon = new TextureRect();
    icon->SetTexture(MorvekTheme::Tex(texture));
    icon->SetCustomMinimumSize({22, 22});
    // Keeps the icon at 22 by 22 whatever the size of its texture; the stretch mode below
    // preserves its proportions.
    icon->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    icon->SetStretchMode(TextureRect::StretchModeEnum::KeepAspectCentered);
    icon->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    top->AddChild(icon);
    top->AddChild(Text(value, MorvekTheme::Fonts::CapsBold(), 19, color, 3));
    box->AddChild(top);
    box->AddChild(Text(Str::ToUpper(caption), MorvekTheme::Fonts::Caps(), 12, P::InkSoft));
    chip->AddChild(box);
    return chip;
}

// Takes over the given icon by placing it in the tile's row. With number set, the value uses the
// larger outlined figures of a chip; otherwise it is set as a name in the heading font.
PanelContainer* QuestPanel::Tile(Control* icon, const std::string& value, const std::string& caption, Color color,
                                 bool number) {
    auto* tile = new PanelContainer();
    tile->SetThemeTypeVariation("PanelLeather");
    auto* margin = new MarginContainer();
    margin->AddThemeConstantOverride("margin_right", 10);
    auto* row = HBox(10);
    // Replaces the icon's own minimum, so a QuestIcon shrinks from 44 to 40 here.
    icon->SetCustomMinimumSize({40, 40});
    row->AddChild(icon);
    auto* text = VBox(0);
    text->SetAlignment(BoxContainer::AlignmentMode::Center);
    engine::Label* v = number ? Text(value, MorvekTheme::Fonts::CapsBold(), 19, color, 3)
                              : Text(value, MorvekTheme::Fonts::Heading(), 16, color);
    // Long names wrap at 138. Icon 40, gap 10, text 138 and right margin 10 add up to 198, which
    // fits the 214 of the reward column.
    text->AddChild(Wrapped(v, 138));
    text->AddChild(Text(Str::ToUpper(caption), MorvekTheme::Fonts::Caps(), 12, P::InkSoft));
    row->AddChild(text);
    margin->AddChild(row);
    tile->AddChild(margin);
    return tile;
}

} // namespace Morvek::UI
