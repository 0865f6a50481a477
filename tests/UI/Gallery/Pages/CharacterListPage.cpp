// The character list with three characters, and its delete and entry-queue dialogs over it.
#include "UI/Gallery/KitGallery.h"
#include "UI/Screens/ScreenMain.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace screentest;

namespace {

CharacterSelectScreen* ListOfThree(kitgallery::Context& ctx) {
    static Asked asked; // the pages outlive nothing they draw
    auto* main = new App::Main(std::make_unique<QuietParts>(asked));
    ctx.Root->AddChild(main);
    Proto::CharacterEntry warrior = Character("Dorn", 18, 3);
    warrior.Clan = "Lobos de Hierro";
    Proto::CharacterEntry mage = Character("Ilsa", 9, 1);
    mage.Body = 7;
    mage.Head = 1;
    mage.Helmet = 4;
    mage.Weapon = 3;
    mage.Shield = 0;
    mage.Faction = 2;
    Proto::CharacterEntry rogue = Character("Sable", 50, 4);
    rogue.Body = 9;
    rogue.Head = 8;
    rogue.Helmet = 5;
    rogue.Weapon = 5;
    rogue.Shield = 0;
    rogue.ExperienceNext = 0;
    rogue.Dead = true;
    rogue.Faction = 0;
    for (Proto::CharacterEntry* e : {&warrior, &mage, &rogue}) e->LastPlayed = 0; // the picture keeps no clock
    main->ShowCharacters(ListOf({warrior, mage, rogue}), "ana@correo.com", false);
    return dynamic_cast<CharacterSelectScreen*>(main->Characters());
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
