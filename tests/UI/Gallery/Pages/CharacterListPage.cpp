// The character list with three characters standing in the town, and its delete and entry-queue dialogs over it.
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PackChars.h"
#include "UI/Gallery/Pages/WorldWait.h"
#include "UI/Screens/ScreenMain.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace screentest;

namespace {

Proto::CharacterEntry Dressed(const kitgallery::Look& look, uint8_t classId, uint8_t level) {
    Proto::CharacterEntry e = Character(look.Name, level, classId);
    e.Body = look.Body;
    e.Head = look.Head;
    e.Helmet = look.Helmet;
    e.Weapon = look.Weapon;
    e.Shield = look.Shield;
    return e;
}

CharacterSelectScreen* ListOfThree(kitgallery::Context& ctx) {
    static Asked asked; // the pages outlive nothing they draw
    auto* main = new App::Main(std::make_unique<QuietParts>(asked));
    ctx.Root->AddChild(main);
    Proto::CharacterEntry warrior = Dressed(kitgallery::ClassLooks[2], 3, 18);
    warrior.Clan = "Lobos de Hierro";
    Proto::CharacterEntry mage = Dressed(kitgallery::ClassLooks[0], 1, 9);
    mage.Faction = 2;
    Proto::CharacterEntry rogue = Dressed(kitgallery::ClassLooks[3], 4, 50);
    rogue.ExperienceNext = 0;
    rogue.Dead = true;
    rogue.Faction = 0;
    for (Proto::CharacterEntry* e : {&warrior, &mage, &rogue}) e->LastPlayed = 0; // the picture keeps no clock
    main->ShowCharacters(ListOf({warrior, mage, rogue}), "ana@correo.com", false);
    auto* screen = dynamic_cast<CharacterSelectScreen*>(main->Characters());
    // The selected character's place streamed in, so the picture does not depend on how fast it came.
    if (screen) kitgallery::StageStanding(*ctx.Root->GetTree(), *screen->Stage());
    return screen;
}

} // namespace

SCREEN_GALLERY_PAGE(ScreenList, "screen-list", 1280, 720) {
    ListOfThree(ctx);
}

SCREEN_GALLERY_PAGE(ScreenListDelete, "screen-list-delete", 1280, 720) {
    if (CharacterSelectScreen* screen = ListOfThree(ctx)) {
        screen->Select(1);
        screen->AskDelete();
        screen->DeleteDialog()->NameForTests()->SetText("Ilsa");
        screen->DeleteDialog()->Refused("La contraseña no es correcta.");
    }
}

SCREEN_GALLERY_PAGE(ScreenListQueue, "screen-list-queue", 1280, 720) {
    if (CharacterSelectScreen* screen = ListOfThree(ctx)) {
        screen->Play(true, false);
        screen->OnMessage(Proto::QueuePosition{1, 18, 240, 95});
    }
}
