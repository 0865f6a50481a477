// The character creation screen on each tab of its right panel: a fresh screen waiting for the realm, and one with
// a realm, a home city, a chosen look and starting points spread; the figure stands in its city, streamed behind it.
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/WorldWait.h"
#include "UI/Screens/CreationTestParts.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace creationtest;

namespace {

CharacterCreationScreen* Open(kitgallery::Context& ctx, const std::string& name) {
    PlaceStageFactory() = nullptr;
    auto data = PackDataCopy();
    return OpenCreation(ctx.Root, data, name, PackCities()).Screen;
}

// The city asked for last is built and faded in, so the picture does not depend on how fast it streamed.
void Standing(kitgallery::Context& ctx, CharacterCreationScreen* screen) {
    kitgallery::StageStanding(*ctx.Root->GetTree(), *screen->Stage());
}

} // namespace

SCREEN_GALLERY_PAGE(CreateAttributes, "screen-create-attributes", 1280, 720) {
    CharacterCreationScreen* screen = Open(ctx, "Aldric");
    const auto& m = screen->Model();
    screen->Model().SetRace(m.Races()[1].Id);
    screen->Model().SetClass(m.Classes()[0].Id);
    screen->Refresh();
    Standing(ctx, screen);
}

SCREEN_GALLERY_PAGE(CreateSkills, "screen-create-skills", 1280, 720) {
    CharacterCreationScreen* screen = Open(ctx, "Brunilda");
    auto& m = screen->Model();
    m.SetRace(m.Races()[2].Id);
    m.SetGender(2);
    m.SetClass(m.Classes()[2].Id);
    m.StepHead(1);
    m.PickRealm(2);
    m.StepCity(1);
    screen->Refresh();
    screen->SkillsTab()->Pressed.Emit();
    for (int i = 0; i < 3; ++i) screen->Skills()->PlusButton(0)->Pressed.Emit();
    for (int i = 0; i < 4; ++i) screen->Skills()->PlusButton(5)->Pressed.Emit();
    Standing(ctx, screen);
}
