// Icon buttons: plain, with the notification dot, two-state buttons off and on, and the full-screen button.
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/FullscreenButton.h"
#include "UI/Kit/IconButton.h"
#include "UI/Kit/StateIconButton.h"
#include "engine/scene/gui/BoxContainer.h"

using namespace Morvek;
using namespace Morvek::UI;

// Stacks two rows of buttons: single icons above, two-state buttons and the full-screen button
// below. States are set directly, with no clicks involved.
KIT_GALLERY_PAGE(IconButtons, "icon-buttons", 460, 150) {
    auto* column = new VBoxContainer();
    column->SetPosition({20, 20});
    ctx.Root->AddChild(column);
    auto* plain = new HBoxContainer();
    plain->AddThemeConstantOverride("separation", 14);
    column->AddChild(plain);
    // The icon's name is passed again as the second argument, where the button with the dot has a
    // proper text.
    for (const char* name : {"menu", "info", "admin", "drop"}) plain->AddChild(new IconButton(name, name, 40));
    auto* badged = new IconButton("info", "Novedades", 40);
    badged->SetBadge(true);
    plain->AddChild(badged);

    auto* states = new HBoxContainer();
    states->AddThemeConstantOverride("separation", 14);
    column->AddChild(states);
    // One round for each state, so the row reads lock off, resu off, lock on, resu on before the
    // full-screen button.
    for (bool on : {false, true}) {
        auto* lock = new StateIconButton("invlock", "Bloquear", "Desbloquear", 40);
        lock->SetOn(on);
        states->AddChild(lock);
        auto* resu = new StateIconButton("resu", "Seguro de resurrección", "Sin seguro", 40);
        resu->SetOn(on);
        states->AddChild(resu);
    }
    states->AddChild(new FullscreenButton());
}
