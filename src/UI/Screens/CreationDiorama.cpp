// The middle column of the creation screen: the framed window onto the home city with the realm banners and the
// city arrows, the figure and its name plate placed on the frame's focus every frame, and the head row under it.
#include <cmath>

#include "App/Main.h"
#include "Core/Models/NumberFormat.h"
#include "UI/MorvekTheme.h"
#include "UI/Screens/CharacterCreationScreen.h"
#include "engine/core/StringUtil.h"

namespace Morvek::UI {

namespace {
using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;
using Core::CreationModel;

// Without a focus mode, clicking one of these buttons does not take the keyboard away from the
// control that has it, such as the name field.
engine::Button* Small(const std::string& text, const std::string& tooltip, Vector2 size) {
    auto* button = new engine::Button(text);
    button->SetTooltipText(tooltip);
    button->SetThemeTypeVariation("ButtonSoft");
    button->SetCustomMinimumSize(size);
    button->SetFocusMode(Control::FocusModeEnum::None);
    return button;
}

// Rounds to a whole pixel with halves going to the even number: 2.5 becomes 2 and 3.5 becomes 4.
float Whole(float v) { return float(Core::NumberFormat::RoundHalfEven(double(v))); }
} // namespace

// The inset comes off all four edges, so the size loses it twice: an inset of 10 turns a 100 by 80
// frame at (5, 5) into an 80 by 60 lens at (15, 15). The frame must be larger than twice the inset
// for the lens to have any area.
Rect2 CharacterCreationScreen::LensOf(Rect2 frame) {
    return Rect2(frame.Position.X + LensInset, frame.Position.Y + LensInset, frame.Size.X - 2 * LensInset,
                 frame.Size.Y - 2 * LensInset);
}

// The spot where the figure stands: halfway across the lens and FeetAt of the way down. Whole
// pixels keep the figure from sitting between two. If FeetAt were 0.75, a 301 by 200 lens at the
// origin would give x 150.5, rounded to 150, and y 150.
Vector2 CharacterCreationScreen::FocusOf(Rect2 lens) {
    return Vector2(Whole(lens.Position.X + lens.Size.X * 0.5f), Whole(lens.Position.Y + lens.Size.Y * FeetAt));
}

// Meant to run once per screen, because it appends to _realms and connects handlers to member
// widgets. The city block, arrows and realm block are children of _frame placed by anchors, while
// the head row sits below it in the column.
VBoxContainer* CharacterCreationScreen::BuildDiorama() {
    auto* column = new VBoxContainer();
    column->SetName("Diorama");
    column->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    column->AddThemeConstantOverride("separation", 8);
    _frame->SetName("Frame");

    _cityCaption->SetLabelSettings(MorvekTheme::Label(F::Caps(), 13, P::InkSoft, 4, P::BurnDark));
    _cityName->SetLabelSettings(MorvekTheme::Label(F::Title(), 20, P::GoldHi, 5, P::BurnDark, true));
    _cityLock->SetLabelSettings(MorvekTheme::Label(F::Body(), 13, P::InkSoft, 3, P::BurnDark));
    auto* city = new VBoxContainer();
    city->SetName("City");
    city->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    city->AddThemeConstantOverride("separation", -2);
    city->AddChild(_cityCaption);
    city->AddChild(_cityName);
    city->AddChild(_cityLock);
    city->SetAnchorsPreset(Control::LayoutPreset::BottomLeft);
    // The top and bottom offsets are equal, so the block starts with no height and grows upward
    // from 15 pixels above the frame's bottom edge. Longer text then pushes up rather than out of
    // the frame.
    city->SetGrowVertical(Control::GrowDirection::Begin);
    city->SetOffsetLeft(21);
    city->SetOffsetBottom(-15);
    city->SetOffsetTop(-15);
    _frame->AddChild(city);

    // With fewer than two cities there is nothing to step through, so _cityPrev and _cityNext are
    // not created here. Code that uses them has to allow for that.
    if (_m->Cities().size() >= 2) {
        _frame->SetMouseFilter(Control::MouseFilterEnum::Pass);
        auto* arrows = new HBoxContainer();
        arrows->SetName("CityArrows");
        arrows->AddThemeConstantOverride("separation", 4);
        _cityPrev = Small("◀", "Nacer en la ciudad anterior", {38, 34});
        _cityNext = Small("▶", "Nacer en la ciudad siguiente", {38, 34});
        for (auto [button, step] : {std::pair{_cityPrev, -1}, std::pair{_cityNext, 1}}) {
            // The init capture copies the step: C++17 does not let a lambda capture a structured
            // binding by name, and a reference would dangle once the loop moves on.
            button->Pressed.Connect([this, step = step] {
                if (_busy) return;
                _m->StepCity(step);
                Refresh();
            }, this);
            arrows->AddChild(button);
        }
        arrows->SetAnchorsPreset(Control::LayoutPreset::BottomRight);
        // Works like the city block but from the right corner: equal offsets on both axes give an
        // empty rectangle that grows left and up to fit the buttons.
        arrows->SetGrowHorizontal(Control::GrowDirection::Begin);
        arrows->SetGrowVertical(Control::GrowDirection::Begin);
        arrows->SetOffsetRight(-19);
        arrows->SetOffsetLeft(-19);
        arrows->SetOffsetBottom(-17);
        arrows->SetOffsetTop(-17);
        _frame->AddChild(arrows);
    }

    auto* banners = new HBoxContainer();
    banners->SetName("Realms");
    banners->AddThemeConstantOverride("separation", 6);
    for (uint8_t r : RealmIds) {
        // The realm ids are 1 and 2, so the other one follows directly; the tooltip names it as
        // the realm the player can never join.
        const int other = r == 1 ? 2 : 1;
        const CreationModel::Colour c = CreationModel::NameColour(r == 1 ? CreationModel::RealmStatus1 : CreationModel::RealmStatus2);
        const std::string name(CreationModel::RealmName(r));
        // The colour's channels run from 0 to 255 while Color takes 0 to 1, so 51 becomes 0.2.
        auto* card = new ChoiceCard(name, ChoiceCard::Banner(Color(c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, 1)),
                                    name + " (" + std::string(CreationModel::RealmEpithet(r)) +
                                        "). Es para siempre: nunca podrás pasarte al " +
                                        std::string(CreationModel::RealmName(other)) + "; solo abandonarlo y quedar neutral.");
        card->Side = true;
        card->IconSize = 26;
        card->FontSize = 13;
        card->SetCustomMinimumSize({176, 40});
        card->Pressed.Connect([this, r] {
            if (_busy) return;
            _m->PickRealm(r);
            Refresh();
        }, this);
        // Cards go in following RealmIds, which lets RefreshPlace match a card to its realm by
        // index alone.
        _realms.push_back(card);
        banners->AddChild(card);
    }
    auto* realm = new VBoxContainer();
    realm->SetName("RealmBlock");
    realm->SetAlignment(BoxContainer::AlignmentMode::Center);
    realm->SetMouseFilter(Control::MouseFilterEnum::Pass);
    realm->AddThemeConstantOverride("separation", 4);
    _realmAsk->SetText("Elegí tu reino: es para siempre");
    _realmAsk->SetHorizontalAlignment(HorizontalAlignment::Center);
    _realmAsk->SetLabelSettings(MorvekTheme::Label(F::CapsBold(), 14, P::GoldHi, 4, P::BurnDark));
    realm->AddChild(_realmAsk);
    realm->AddChild(banners);
    realm->SetAnchorsPreset(Control::LayoutPreset::CenterTop);
    realm->SetGrowHorizontal(Control::GrowDirection::Both);
    realm->SetOffsetTop(17);
    _frame->SetMouseFilter(Control::MouseFilterEnum::Pass);
    _frame->AddChild(realm);
    column->AddChild(_frame);

    auto* heads = new HBoxContainer();
    heads->SetName("Heads");
    heads->SetAlignment(BoxContainer::AlignmentMode::Center);
    heads->AddThemeConstantOverride("separation", 6);
    _headPrev = Small("◀", "Cabeza anterior", {40, 34});
    _headNext = Small("▶", "Cabeza siguiente", {40, 34});
    _turn = Small("⟳", "Girar", {40, 34});
    _headPrev->Pressed.Connect([this] {
        _m->StepHead(-1);
        Refresh();
    }, this);
    _headNext->Pressed.Connect([this] {
        _m->StepHead(1);
        Refresh();
    }, this);
    // Turning only affects the preview and changes nothing in the model, so no Refresh is needed.
    _turn->Pressed.Connect([this] { _preview->Turn(); }, this);
    _headLabel->SetName("HeadLabel");
    _headLabel->SetLabelSettings(MorvekTheme::Label(F::Body(), 15, P::Ink, 3, P::BurnDark));
    heads->AddChild(_headPrev);
    heads->AddChild(_headLabel);
    heads->AddChild(_headNext);
    auto* spacer = new Control();
    spacer->SetCustomMinimumSize({10, 0});
    spacer->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    heads->AddChild(spacer);
    heads->AddChild(_turn);
    column->AddChild(heads);
    return column;
}

// Brings the birthplace, realm cards, create button and name plate in line with the model. Realm 0
// means none chosen yet: no card is selected, the prompt shows, creation is blocked and the plate
// stays white.
void CharacterCreationScreen::RefreshPlace() {
    const App::GameData& data = *_main.Data();
    const std::optional<Core::CreationPlace> place = _m->CurrentPlace();
    const Core::Data::MapPlace start = data.Layout().Start();
    // Without a current place, the layout's start position supplies the map and coordinates, so
    // the stage still has something to show.
    const uint16_t map = place ? place->Map : start.Map;
    const int32_t x = place ? place->X : start.X, y = place ? place->Y : start.Y;
    std::string cityName;
    if (place) cityName = place->Name;
    else if (const Core::Data::LayoutMap* known = data.Layout().Map(map)) cityName = known->Name;
    _cityCaption->SetText(cityName.empty() ? "" : "Nacerá en");
    _cityName->SetText(cityName);

    const uint8_t realm = _m->Realm();
    for (size_t l = 0; l < _realms.size(); ++l) _realms[l]->SetSelected(realm == RealmIds[l]);
    _realmAsk->SetVisible(realm == 0);
    // Left alone while busy, so a refresh in that state cannot enable the button again.
    if (!_busy) _create->SetDisabled(realm == 0);
    _create->SetTooltipText(realm == 0 ? NoRealmTip : "");
    if (realm == 0) _cityLock->SetText("Elegí tu reino arriba: es para siempre.");
    else {
        const std::vector<std::string> locked = _m->LockedCities();
        _cityLock->SetText(locked.empty() ? "" : Str::Join(locked, ", ") + ": capital del otro reino (bloqueada)");
    }
    Color plate(1, 1, 1, 1);
    if (realm != 0) {
        const CreationModel::Colour c = CreationModel::NameColour(CreationModel::NameStatusCode(realm, 0));
        plate = Color8(c.R, c.G, c.B, 255);
    }
    // Writes into the label's existing settings, so _heroName must already have settings of its
    // own by now.
    _heroName->LabelSettings()->SetFontColor(plate);
    _stage->Show(map, x, y);
}

void CharacterCreationScreen::RefreshFigure() {
    // Negative ids become 0 before the cast; as unsigned, -1 would turn into 4294967295.
    _preview->Set(uint32_t(std::max(0, _m->Body())), uint32_t(std::max(0, _m->Head())), 0, 0, 0);
    const std::vector<int32_t>& heads = _m->Heads();
    const auto it = std::find(heads.begin(), heads.end(), _m->Head());
    // The label counts from 1, so the third of five heads reads "Cabeza 3 de 5". A head missing
    // from the list is shown as the first.
    const size_t k = it == heads.end() ? 0 : size_t(it - heads.begin());
    _headLabel->SetText("Cabeza " + std::to_string(k + 1) + " de " + std::to_string(heads.size()));
}

// Recomputes everything from the frame's current global rectangle, so the figure follows any
// layout change. The stage gets the same lens and focus as the figure, which keeps the city and
// the feet aligned.
void CharacterCreationScreen::PlaceFigure() {
    const Rect2 lens = LensOf(_frame->GetGlobalRect());
    const Vector2 focus = FocusOf(lens);
    _stage->SetLens(lens);
    _stage->SetFocusPoint(focus);
    const float shown = _stage->Shown();
    // Subtracting the tile centre puts that point of the preview, rather than its top left corner,
    // on the focus.
    _preview->SetPosition(focus - _preview->TileCenter());
    _heroName->SetSize({260, 0});
    // 130 is half the plate's width of 260, which centres it: a focus at x 400 puts the plate from
    // 270 to 530. Change both numbers together.
    _heroName->SetPosition({focus.X - 130, focus.Y + PlateDrop});
    // Figure and plate take the stage's shown value as their opacity, so they fade together with
    // the city.
    _preview->SetModulate(Color(1, 1, 1, shown));
    _heroName->SetModulate(Color(1, 1, 1, shown));
}

} // namespace Morvek::UI
