// The identity column of the creation screen: the name field and the race, gender and class cards.
#include "App/Main.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "UI/Screens/CharacterCreationScreen.h"

namespace Morvek::UI {

namespace {
engine::Label* Caps(const std::string& text) {
    auto* label = new engine::Label(text);
    label->SetThemeTypeVariation("LabelCaps");
    return label;
}
} // namespace

// The selected race shows the head the player has picked; the others show the first head on their
// list for the current gender, or 0 if that list is empty.
int32_t CharacterCreationScreen::RaceCardHead(int i) const {
    const int32_t race = _m->Races()[size_t(i)].Id;
    if (race == _m->RaceId()) return _m->Head();
    const std::vector<int32_t>& heads = _m->HeadsFor(race, _m->Gender());
    return heads.empty() ? 0 : heads.front();
}

// The sizes of _races, _genders and _classes decide how many cards appear, so they must be set
// before this runs.
PanelContainer* CharacterCreationScreen::BuildIdentity() {
    const App::GameData& data = *_main.Data();
    auto* panel = new PanelContainer();
    panel->SetName("Identity");
    panel->SetCustomMinimumSize({SideWidth, PanelHeight});
    auto* box = new VBoxContainer();
    box->AddThemeConstantOverride("separation", 6);
    panel->AddChild(box);
    box->AddChild(new SectionRibbon("Identidad"));
    box->AddChild(Caps("Nombre"));
    _name->SetName("Name");
    box->AddChild(_name);

    box->AddChild(Caps("Raza"));
    box->AddChild(Cards(_races, 5, 72, [this, &data](int i) {
        const auto& race = _m->Races()[size_t(i)];
        // The head is passed as a callback, so the card can ask RaceCardHead again when
        // RefreshCards repaints it. A plain number would freeze the face it was built with.
        auto* card = new ChoiceCard(race.Name, ChoiceCard::Head(data.Gfx(), data.Chars(), [this, i] { return RaceCardHead(i); }));
        card->IconSize = 34;
        card->ReservedLines = 2;
        return card;
    }, [this](int i) { _m->SetRace(_m->Races()[size_t(i)].Id); }));

    box->AddChild(Caps("Género"));
    box->AddChild(Cards(_genders, 2, 40, [](int i) {
        // Genders are numbered from 1 while cards count from 0, so card 0 is gender 1. The pick
        // handler and RefreshCards add the same 1.
        auto* card = new ChoiceCard(std::string(Core::CreationModel::GenderName(i + 1)), ChoiceCard::Gender(i == 1));
        card->Side = true;
        card->IconSize = 24;
        card->FontSize = 14;
        return card;
    }, [this](int i) { _m->SetGender(i + 1); }));

    box->AddChild(Caps("Clase"));
    box->AddChild(Cards(_classes, 4, 58, [this, &data](int i) {
        const auto& cls = _m->Classes()[size_t(i)];
        const Core::Data::ClassIcon* icon = data.ClassIcons() ? data.ClassIcons()->Of(cls.Id) : nullptr;
        // A class without an icon record leaves the tip unset instead of passing an empty string.
        std::optional<std::string> tip;
        if (icon) tip = cls.Name + "\n" + icon->Caption;
        return new ChoiceCard(cls.Name, ChoiceCard::ClassItem(data.Gfx(), icon, cls.Key), tip);
    }, [this](int i) { _m->SetClass(_m->Classes()[size_t(i)].Id); }));
    return panel;
}

// Fills the slots already in the vector and never resizes it; an empty vector gives an empty grid.
// Both callbacks receive the slot index, and make runs only during this call.
GridContainer* CharacterCreationScreen::Cards(std::vector<ChoiceCard*>& cards, int columns, float minHeight,
                                              const std::function<ChoiceCard*(int)>& make,
                                              const std::function<void(int)>& pick) {
    auto* grid = new GridContainer();
    grid->SetColumns(columns);
    grid->AddThemeConstantOverride("h_separation", 4);
    grid->AddThemeConstantOverride("v_separation", 4);
    for (size_t i = 0; i < cards.size(); ++i) {
        ChoiceCard* card = make(int(i));
        cards[i] = card;
        card->SetCustomMinimumSize({0, minHeight});
        // Copies pick because the handler outlives this call, and with it the reference parameter.
        card->Pressed.Connect([this, pick, i] {
            pick(int(i));
            Refresh();
        }, this);
        grid->AddChild(card);
    }
    return grid;
}

// Cards are matched to the model by index, so the race and class lists must keep the order and
// length they had when the cards were built.
void CharacterCreationScreen::RefreshCards() {
    for (size_t i = 0; i < _races.size(); ++i) {
        _races[i]->SetSelected(_m->Races()[i].Id == _m->RaceId());
        _races[i]->Repaint(); // the face follows the gender and the head
    }
    for (size_t i = 0; i < _genders.size(); ++i) _genders[i]->SetSelected(int(i) + 1 == _m->Gender());
    for (size_t i = 0; i < _classes.size(); ++i) _classes[i]->SetSelected(_m->Classes()[i].Id == _m->ClassId());
}

} // namespace Morvek::UI
