// The look of the character list: the title row, the diorama frame with its place caption, the sheet of the
// selected character (or the empty-account panel) and the row of cards.
#include <algorithm>
#include <climits>

#include "Core/Models/GameTexts.h"
#include "UI/MorvekTheme.h"
#include "UI/Kit/SealCloseButton.h"
#include "UI/Screens/CharacterSelectScreen.h"
#include "UI/Screens/ScreenRoot.h"
#include "engine/core/GD.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/gui/CenterContainer.h"
#include "engine/scene/gui/GridContainer.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {
using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;
using Core::GameTexts;
namespace Proto = Core::Protocol;
constexpr const char* EmblemPath = "res://assets/brand/isotipo.png";

// FillSheet later changes the font size of _name and the colour of _faction through
// LabelSettings(), so both labels must have been given their settings here before the first
// character is shown.
void Look(engine::Label* label, const Ref<LabelSettings>& settings) { label->SetLabelSettings(settings); }

// Cuts text that does not fit and ends it with an ellipsis, so a long name or place cannot widen
// the sheet. The cut hides part of the text, which is why FillSheet also puts a tooltip on these
// labels.
void Clipped(engine::Label* label) {
    label->SetClipText(true);
    label->SetTextOverrunBehavior(engine::Label::OverrunBehavior::TrimEllipsis);
}

// Lets the mouse through to whatever lies beneath. The layout boxes cover large parts of the
// screen, some of them all of it, and would otherwise swallow clicks and hovering in their empty
// areas.
void Ignore(Control* c) { c->SetMouseFilter(Control::MouseFilterEnum::Ignore); }

engine::Label* Styled(const std::string& text, const Ref<LabelSettings>& settings) {
    auto* label = new engine::Label(text);
    label->SetLabelSettings(settings);
    return label;
}

// An empty control that takes up the free room in one direction: in the title row it pushes the
// account block to the right edge, in the sheet it pushes the buttons to the bottom.
Control* Spacer(bool horizontal) {
    auto* c = new Control();
    Ignore(c);
    if (horizontal) c->SetSizeFlagsHorizontal(Control::ExpandFill);
    else c->SetSizeFlagsVertical(Control::ExpandFill);
    return c;
}

// The faction colour, from the core's bytes.
Color FactionColour(uint8_t faction) {
    const auto rgb = GameTexts::FactionColour(faction);
    // Dividing by 255.0f maps a byte to the 0 to 1 range of Color, so 128 becomes about 0.5. An
    // integer 255 would cut every channel below full strength to 0.
    return Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
}
} // namespace

engine::Label* CharacterSelectScreen::Caption(const std::string& text) {
    auto* label = new engine::Label(text);
    label->SetThemeTypeVariation("LabelCaps");
    return label;
}

// Arranges widgets that must already exist, and makes the cards, the count and the scroll box on
// the way. It is meant to run once, since a second run would append every card to _cards again.
// Siblings added later are drawn over earlier ones, so the order of the AddChild calls on _root is
// the layering: stage, embers, hero with its labels, interface, dialogs.
void CharacterSelectScreen::BuildTree() {
    Color shade = P::BurnDark;
    // The alpha is lowered on a copy, so the shared palette colour stays as it is.
    shade.A = 0.35f;
    BuildScreenRoot(_root, shade);
    _stage->SetName("Stage");
    _root->AddChild(_stage);

    _embers->SetName("Embers");
    Ignore(_embers);
    _root->AddChild(_embers);
    _hero->SetName("Hero");
    _root->AddChild(_hero);
    // The hero's labels hang from the root beside the hero, not from the diorama frame, so no
    // container lays them out and they need a position of their own.
    for (engine::Label* label : {_heroName, _heroTag}) {
        label->SetHorizontalAlignment(HorizontalAlignment::Center);
        Ignore(label);
        _root->AddChild(label);
    }
    _heroName->SetName("HeroName");
    Look(_heroName, MorvekTheme::Label(F::Heading(), 14, P::Ink, 4, P::BurnDark));
    _heroTag->SetName("HeroTag");
    Look(_heroTag, MorvekTheme::Label(F::Heading(), 12, P::Ink, 4, P::BurnDark));

    _ui->SetName("Ui");
    Ignore(_ui);
    _ui->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _root->AddChild(_ui);
    auto* centre = new CenterContainer();
    centre->SetName("Centre");
    Ignore(centre);
    centre->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _ui->AddChild(centre);
    auto* column = new VBoxContainer();
    column->SetName("Column");
    Ignore(column);
    column->AddThemeConstantOverride("separation", 8);
    centre->AddChild(column);
    column->AddChild(BuildTitle());
    auto* middle = new HBoxContainer();
    middle->SetName("Middle");
    Ignore(middle);
    // This gap is part of a sum: the 700 wide diorama, 14 of separation and the 300 wide sheet
    // make 1014, which is RosterWidth. Change one of them and the middle row no longer lines up
    // with the cards below.
    middle->AddThemeConstantOverride("separation", 14);
    middle->AddChild(BuildDiorama());
    middle->AddChild(BuildSheet());
    column->AddChild(middle);
    column->AddChild(BuildRoster());
    _status->SetName("Status");
    _status->SetHorizontalAlignment(HorizontalAlignment::Center);
    _status->SetAutowrapMode(engine::Label::AutowrapMode::WordSmart);
    // The minimum height keeps the line's place while there is no message, so the centred column
    // does not jump when a one-line text appears. A text long enough to wrap still makes the
    // column taller.
    _status->SetCustomMinimumSize({0, 22});
    Look(_status, MorvekTheme::Label(F::Body(), 15, P::InkSoft, 3, P::BurnDark));
    column->AddChild(_status);
    auto* seal = new SealCloseButton("Salir (Esc)");
    seal->SetName("Close");
    seal->Pressed.Connect([this] { ToggleExit(); }, this);
    // The seal belongs to the full-screen layer, outside the centred column, so it takes no room
    // in the layout.
    _ui->AddChild(seal);

    _deleteDialog->SetName("DeleteDialog");
    _queue->SetName("Queue");
    _exit->SetName("Exit");
    // The dialogs come last so that they cover everything else, with the exit window on top of the
    // other two.
    _root->AddChild(_deleteDialog);
    _root->AddChild(_queue);
    _root->AddChild(_exit);
}

// Reads _email and _slots, so both must be filled in before the tree is built. The count is
// written once here and follows the roster as it was at that moment.
Control* CharacterSelectScreen::BuildTitle() {
    auto* row = new HBoxContainer();
    row->SetName("Title");
    Ignore(row);
    row->AddThemeConstantOverride("separation", 12);
    auto* emblem = new TextureRect();
    emblem->SetName("Emblem");
    // A missing image is no error: the 44 by 44 minimum size keeps the slot, and the title stays
    // where it is.
    if (ResourceLoader::Exists(EmblemPath)) emblem->SetTexture(ResourceLoader::Load<Texture2D>(EmblemPath));
    emblem->SetCustomMinimumSize({44, 44});
    // Without this the texture's own size would set the minimum, and a large image would push the
    // whole row apart. The aspect mode then fits the picture inside the square undistorted.
    emblem->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    emblem->SetStretchMode(TextureRect::StretchModeEnum::KeepAspectCentered);
    emblem->SetTextureFilter(CanvasItem::TextureFilterEnum::LinearWithMipmaps);
    Ignore(emblem);
    row->AddChild(emblem);
    auto* title = Styled("Tus personajes", MorvekTheme::Label(F::Title(), 34, P::GoldHi, 6, P::BurnDark, true));
    title->SetSizeFlagsVertical(Control::ShrinkCenter);
    row->AddChild(title);
    row->AddChild(Spacer(true));
    auto* right = new VBoxContainer();
    right->SetSizeFlagsVertical(Control::ShrinkCenter);
    right->AddThemeConstantOverride("separation", 0);
    auto* email = Styled(_email, MorvekTheme::Label(F::Italic(), 14, P::InkSoft, 3, P::BurnDark));
    email->SetName("Email");
    email->SetHorizontalAlignment(HorizontalAlignment::Right);
    right->AddChild(email);
    _count = Styled(_slots.CountText() + " personajes", MorvekTheme::Label(F::Caps(), 14, P::Ink, 3, P::BurnDark));
    _count->SetName("Count");
    _count->SetHorizontalAlignment(HorizontalAlignment::Right);
    // The label has to take part in mouse picking, or its tooltip with the account's limit would
    // not show.
    _count->SetMouseFilter(Control::MouseFilterEnum::Pass);
    _count->SetTooltipText("Tu cuenta puede tener hasta " + std::to_string(_slots.MaxCharacters()) + " personajes");
    right->AddChild(_count);
    row->AddChild(right);
    return row;
}

// The frame reserves the diorama's space in the layout and carries the caption. The scene itself
// is drawn by _stage, which lies behind the interface as a child of the root, so the frame must
// let the mouse through.
Control* CharacterSelectScreen::BuildDiorama() {
    _frame->SetName("Diorama");
    _frame->SetCustomMinimumSize(FrameSize);
    Ignore(_frame);
    auto* caption = new VBoxContainer();
    caption->SetName("PlaceCaption");
    Ignore(caption);
    caption->AddThemeConstantOverride("separation", -2);
    _place->SetName("Place");
    Look(_place, MorvekTheme::Label(F::Title(), 20, P::GoldHi, 5, P::BurnDark, true));
    _coords->SetName("Coords");
    Look(_coords, MorvekTheme::Label(F::Caps(), 13, P::InkSoft, 4, P::BurnDark));
    caption->AddChild(_place);
    caption->AddChild(_coords);
    caption->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::BottomLeft);
    // The caption's texts arrive later, from FillSheet. Growing upwards keeps its bottom edge
    // fixed as it gets taller, where growing downwards would push it out of the frame.
    caption->SetGrowVertical(Control::GrowDirection::Begin);
    // The preset writes all the offsets, so these two margins have to be set after it.
    caption->SetOffsetLeft(21);
    caption->SetOffsetBottom(-15);
    _frame->AddChild(caption);
    return _frame;
}

// Builds two alternative contents in one box: _sheetBody for a selected character and _sheetEmpty
// for an account without any. Both expand to fill the height, so they are to be shown one at a
// time; visible together they would split the panel. The choice is not made here.
Control* CharacterSelectScreen::BuildSheet() {
    auto* panel = new PanelContainer();
    panel->SetName("Sheet");
    panel->SetCustomMinimumSize({SheetWidth, FrameSize.Y});
    auto* box = new VBoxContainer();
    panel->AddChild(box);

    _sheetBody->SetName("SheetBody");
    _sheetBody->SetSizeFlagsVertical(Control::ExpandFill);
    _sheetBody->AddThemeConstantOverride("separation", 5);
    auto* head = new HBoxContainer();
    head->AddThemeConstantOverride("separation", 6);
    auto* lines = new VBoxContainer();
    lines->SetSizeFlagsHorizontal(Control::ExpandFill);
    lines->SetSizeFlagsVertical(Control::ShrinkCenter);
    lines->AddThemeConstantOverride("separation", 0);
    Look(_name, MorvekTheme::Label(F::Title(), NameSize, P::GoldHi, 4, P::BurnDark));
    _who->SetThemeTypeVariation("LabelMuted");
    Look(_faction, MorvekTheme::Label(F::Heading(), 14, P::Ink, 3, P::BurnDark));
    _clan->SetThemeTypeVariation("LabelMuted");
    for (engine::Label* label : {_name, _who, _faction, _clan}) {
        Clipped(label);
        label->SetMouseFilter(Control::MouseFilterEnum::Pass); // the tooltips show what the clipping hides
        lines->AddChild(label);
    }
    _name->SetName("Name");
    _who->SetName("Who");
    _faction->SetName("Faction");
    _clan->SetName("Clan");
    head->AddChild(lines);
    _medallion->SetName("Medallion");
    head->AddChild(_medallion);
    _sheetBody->AddChild(head);
    _exp->SetName("Experience");
    _exp->SetMouseFilter(Control::MouseFilterEnum::Pass);
    _exp->SetCustomMinimumSize({0, 18});
    _sheetBody->AddChild(_exp);
    _sheetBody->AddChild(MorvekTheme::Divider(false));
    auto* grid = new GridContainer();
    grid->SetName("Facts");
    grid->SetColumns(2);
    grid->AddThemeConstantOverride("h_separation", 12);
    grid->AddThemeConstantOverride("v_separation", 3);
    Clipped(_placeRow);
    _placeRow->SetName("PlaceRow");
    _placeRow->SetMouseFilter(Control::MouseFilterEnum::Pass);
    // Clipped labels ask for almost no width, so one of them must expand or the value column would
    // collapse. _lastRow shares the column and gets its width from this one.
    _placeRow->SetSizeFlagsHorizontal(Control::ExpandFill);
    Look(_placeRow, MorvekTheme::Label(F::Body(), 15, P::Ink));
    Clipped(_lastRow);
    _lastRow->SetName("LastRow");
    _lastRow->SetMouseFilter(Control::MouseFilterEnum::Pass);
    Look(_lastRow, MorvekTheme::Label(F::Body(), 15, P::Ink));
    _gold->SetName("Gold");
    // The grid fills row by row with two columns, so captions and values have to be added in turn.
    // An odd number of additions would shift every later pair.
    grid->AddChild(Caption("Lugar"));
    grid->AddChild(_placeRow);
    grid->AddChild(Caption("Oro"));
    grid->AddChild(_gold);
    grid->AddChild(Caption("Última vez"));
    grid->AddChild(_lastRow);
    _sheetBody->AddChild(grid);
    _sheetBody->AddChild(MorvekTheme::Divider(false));
    auto* sockets = new HBoxContainer();
    sockets->SetName("Equipment");
    sockets->SetAlignment(BoxContainer::AlignmentMode::Center);
    sockets->AddThemeConstantOverride("separation", 8);
    // The sockets stand in the order of _equip, and FillSheet matches them by index to the
    // character's equipment. Reordering the vector would put items under the wrong captions.
    for (EquipSocket* socket : _equip) sockets->AddChild(socket);
    _sheetBody->AddChild(sockets);
    _sheetBody->AddChild(Spacer(false));
    _play->SetName("Play");
    _play->SetThemeTypeVariation("ButtonPrimary");
    _play->SetCustomMinimumSize({0, 46});
    _battle->SetName("Battle");
    _battle->SetThemeTypeVariation("ButtonSoft");
    _battle->SetCustomMinimumSize({0, 36});
    _battle->SetTooltipText("Entrar a duelos con este personaje al máximo: nivel, atributos, el mejor equipo de su clase, "
                            "pociones y todos sus hechizos.\nNada de lo que pase en el Battle Server se guarda en el personaje.");
    _delete->SetName("Delete");
    _delete->SetThemeTypeVariation("ButtonSoft");
    _delete->SetCustomMinimumSize({0, 30});
    // Deleting is left out of keyboard focus, so Tab cannot land on it and Enter or Space cannot
    // press it by accident.
    _delete->SetFocusMode(Control::FocusModeEnum::None);
    _delete->SetSizeFlagsHorizontal(Control::ShrinkCenter);
    _delete->AddThemeFontSizeOverride("font_size", 13);
    _sheetBody->AddChild(_play);
    _sheetBody->AddChild(_battle);
    _sheetBody->AddChild(_delete);
    box->AddChild(_sheetBody);

    _sheetEmpty->SetName("SheetEmpty");
    _sheetEmpty->SetSizeFlagsVertical(Control::ExpandFill);
    _sheetEmpty->SetAlignment(BoxContainer::AlignmentMode::Center);
    _sheetEmpty->AddThemeConstantOverride("separation", 12);
    auto* nobody = Styled("Todavía no hay nadie aquí", MorvekTheme::Label(F::Title(), 20, P::GoldHi, 4, P::BurnDark));
    nobody->SetHorizontalAlignment(HorizontalAlignment::Center);
    auto* invite = new engine::Label("Elegí raza, clase y nombre: tu primer personaje te espera.");
    invite->SetHorizontalAlignment(HorizontalAlignment::Center);
    invite->SetAutowrapMode(engine::Label::AutowrapMode::WordSmart);
    invite->SetThemeTypeVariation("LabelMuted");
    _createFirst->SetName("CreateFirst");
    _createFirst->SetThemeTypeVariation("ButtonPrimary");
    _createFirst->SetCustomMinimumSize({0, 46});
    _sheetEmpty->AddChild(nobody);
    _sheetEmpty->AddChild(invite);
    _sheetEmpty->AddChild(_createFirst);
    box->AddChild(_sheetEmpty);
    return panel;
}

// Adds one card per entry in roster order, so _cards[i] belongs to entry i. The card for a new
// character is kept apart in _newCard and never enters that vector, which keeps the indices equal.
Control* CharacterSelectScreen::BuildRoster() {
    auto* row = new HBoxContainer();
    row->SetName("Cards");
    row->SetAlignment(BoxContainer::AlignmentMode::Center);
    // The row fills the scroll box, which gives the centring room to work when there are few
    // cards. With more cards than fit, the row grows past the box and scrolls.
    row->SetSizeFlagsHorizontal(Control::ExpandFill);
    row->AddThemeConstantOverride("separation", 8);
    for (const Proto::CharacterEntry& entry : _slots.Entries()) {
        auto* card = new CharacterCard(_data->Gfx(), _data->Chars(), entry, entry.Name + "\n" + _slots.CardText(entry));
        _cards.push_back(card);
        row->AddChild(card);
    }
    // On a full account _newCard stays null, so its users must check it.
    if (_slots.CanCreate()) {
        _newCard = CharacterCard::NewCard("Crear un personaje nuevo (" + _slots.CountText() + ")");
        _newCard->SetName("NewCard");
        row->AddChild(_newCard);
    }
    _rosterScroll = new ScrollContainer();
    _rosterScroll->SetName("Roster");
    _rosterScroll->SetVerticalScrollMode(ScrollContainer::ScrollMode::Disabled);
    _rosterScroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Auto);
    const int cards = int(_cards.size()) + (_newCard ? 1 : 0);
    // A horizontal bar takes its height from the content, so room is added for it, or it would cut
    // into the cards. The new card counts too: nine characters and the new card make 10 and a
    // height of 124, one character more makes 11 and 136.
    _rosterScroll->SetCustomMinimumSize({RosterWidth, RosterHeight + (cards > RosterCardsWithoutBar ? RosterBarHeight : 0)});
    _rosterScroll->AddChild(row);
    return _rosterScroll;
}

std::string CharacterSelectScreen::PlaceName(uint16_t map) const {
    const Core::Data::LayoutMap* known = _data->Layout().Map(map);
    // A map that the layout does not know and one without a name are treated alike: number 34
    // would read "Mapa 34".
    if (known && !known->Name.empty()) return known->Name;
    return "Mapa " + std::to_string(map);
}

// Writes one character into the sheet and the diorama caption. The same widgets serve every
// selection, so each branch must set everything the other one sets, or traces of the previous
// character would remain. It needs the label settings made in BuildSheet and does not decide
// whether the sheet is visible.
void CharacterSelectScreen::FillSheet(const Proto::CharacterEntry& e) {
    _name->SetText(e.Name);
    _name->SetTooltipText(e.Name);
    // Counted in letters, not bytes: "Ñandú" is five.
    const bool longName = Str::CodePointCount(e.Name) > LongNameLength;
    // The size is set both ways because the label is reused: after a long name, a short one must
    // get 24 back. Twelve letters still use 24, thirteen drop to 19.
    _name->LabelSettings()->SetFontSize(longName ? LongNameSize : NameSize);

    std::string who = _slots.WhoLine(e);
    if (who.empty()) who = "Sin clase todavía";
    _who->SetText(who);
    std::string faction = GameTexts::FactionName(e.Faction) + (e.Dead ? " · muerto" : "");
    _faction->SetText(faction);
    const Color colour = FactionColour(e.Faction);
    // Moves the faction's colour 35% of the way to the ink colour, so each channel becomes 0.65 of
    // its own value plus 0.35 of the ink's. It starts from the pure colour each time, so repeated
    // calls do not drift.
    _faction->LabelSettings()->SetFontColor(colour.Lerp(P::Ink, FactionInkMix));
    const std::string clan = e.Clan.empty() ? std::string("Sin clan") : "<" + e.Clan + ">";
    _clan->SetText(clan);
    _who->SetTooltipText(who);
    _faction->SetTooltipText(faction);
    _clan->SetTooltipText(clan);

    // The class may be unknown, in which case the record is null. The name then stays empty and
    // the tooltip gives the level alone.
    const Core::Data::ClassRecord* record = _slots.ClassOf(e.ClassId);
    const std::string className = record ? record->Name : std::string();
    _medallion->Set(e.Level, className);
    _medallion->SetTooltipText(className.empty() ? "Nivel " + std::to_string(e.Level)
                                                 : className + " de nivel " + std::to_string(e.Level));

    // Zero means there is no next level to reach. The bar is then filled with 1 of 1, which avoids
    // a range of zero and a percentage of nothing.
    if (e.ExperienceNext == 0) {
        _exp->SetTextOverride(std::string("Nivel máximo"));
        _exp->Set(1, 1);
        _exp->SetTooltipText("Nivel máximo");
    } else {
        _exp->SetTextOverride(GameTexts::PercentText(e.Experience, e.ExperienceNext) + "%");
        // The bar takes signed numbers while the message carries unsigned ones. A plain cast would
        // turn 3,000,000,000 negative, so it is held at 2,147,483,647. The percentage and the
        // tooltip use the full values.
        auto limited = [](uint32_t v) { return int32_t(std::min<uint32_t>(v, INT32_MAX)); };
        _exp->Set(limited(e.Experience), limited(e.ExperienceNext));
        _exp->SetTooltipText("Experiencia: " + GameTexts::NumberText(e.Experience) + " / " +
                             GameTexts::NumberText(e.ExperienceNext));
    }

    const std::string place = PlaceName(e.Map);
    _placeRow->SetText(place);
    // The row shows the place by name, and the tooltip adds the exact position.
    _placeRow->SetTooltipText(GameTexts::PositionText(e.Map, e.X, e.Y));
    _gold->Set(e.Gold);
    const std::string last = GameTexts::LastPlayedText(e.LastPlayed, Time::GetUnixTime());
    _lastRow->SetText(last);
    _lastRow->SetTooltipText(last);
    const auto& captions = GameTexts::EquipmentCaptions();
    // Stops at the shorter of the two lists, so an entry with fewer items than there are sockets
    // is not read past its end. The captions are indexed without a check and must cover every
    // socket.
    for (std::size_t i = 0; i < _equip.size() && i < e.Equipment.size(); ++i) {
        const Proto::EquipmentItem& item = e.Equipment[i];
        // Graphic 0 marks an empty slot. The socket is still set, with its caption and no item,
        // which clears what the previous character wore there.
        _equip[i]->Set(std::string(captions[i]), item.Graphic != 0 ? std::optional<Proto::EquipmentItem>(item) : std::nullopt);
    }
    _place->SetText(place);
    _coords->SetText("Mapa " + std::to_string(e.Map) + " · " + std::to_string(e.X) + ", " + std::to_string(e.Y));
}

// Reads the values back from the widgets and not from the entry, so a test sees what FillSheet
// really wrote. Clipping only affects drawing, so long names come out whole, and a dead
// character's faction field ends in " · muerto".
std::string CharacterSelectScreen::SheetForTests() const {
    return _name->Text() + "|" + _who->Text() + "|" + std::to_string(_medallion->Level()) + "|" + _faction->Text() + "|" +
           _placeRow->Text() + "|" + _lastRow->Text();
}

} // namespace Morvek::UI
