// The two "Salir" windows: the in-game one counting down, and the character list's exit choices.
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Windows/ExitWindow.h"
#include "UI/Windows/QuitWindow.h"

using namespace Morvek;
using namespace Morvek::UI;


SCREEN_GALLERY_PAGE(QuitCountdown, "win-quit", 640, 400) {
    auto* quit = new QuitWindow();
    kitgallery::AddWindowLayer(ctx)->AddChild(quit);
    quit->OnStatus(QuitWindow::StateCounting, 10);
}

SCREEN_GALLERY_PAGE(ExitCharacters, "win-exit", 640, 400) {
    auto* exit = new ExitWindow(ExitScreen::Characters);
    kitgallery::AddWindowLayer(ctx)->AddChild(exit);
    exit->Toggle();
}
