// Heads-up display pieces: online badge, jail icon, targeting cursor, macro buttons, working banner, announcement, battle banner.
#include "Core/Models/GatheringModel.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/Announcement.h"
#include "UI/Kit/BattleBanner.h"
#include "UI/Kit/JailIcon.h"
#include "UI/Kit/MacroButton.h"
#include "UI/Kit/OnlineBadge.h"
#include "UI/Kit/TargetCursor.h"
#include "UI/Kit/WorkingBanner.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/scene/gui/TextureStretch.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

// Sets up one still picture of small display widgets, each put by hand into a state worth seeing.
// A column on the left stacks the badges, the macro buttons and the working banner, while two
// areas with fixed places on the right hold the announcement and the battle banner. Nodes are made
// with new and handed over through AddChild, and the two texts on the right are shown only once
// their widgets are in the tree.
KIT_GALLERY_PAGE(HudBits, "hud-bits", 900, 520) {
    auto* left = new VBoxContainer();
    left->SetPosition({16, 24});
    left->AddThemeConstantOverride("separation", 14);
    ctx.Root->AddChild(left);

    auto* badges = new HBoxContainer();
    left->AddChild(badges);
    auto* badge = new OnlineBadge();
    badge->Set(1234);
    // Set a second time so that the badge is drawn after a change from 1234 to 1240, not only with
    // its first value.
    badge->Set(1240);
    badges->AddChild(badge);
    badges->AddChild(new JailIcon(24));
    badges->AddChild(new JailIcon(24, P::Blood));
    // The targeting cursor's picture, as the mouse shows it while an action waits for a click.
    auto* cursor = new TextureRect();
    cursor->SetTexture(TargetCursor::Build());
    cursor->SetStretchMode(StretchModeEnum::KeepCentered);
    cursor->SetCustomMinimumSize({float(TargetCursor::Side), float(TargetCursor::Side)});
    badges->AddChild(cursor);

    auto* macros = new VBoxContainer();
    macros->SetCustomMinimumSize({300, 0});
    left->AddChild(macros);
    auto* hit = new MacroButton(ctx.Gfx, 504, "Autogolpe", "Golpea solo cada vez que se puede (se apaga al caminar)");
    hit->ShowActive(true);
    macros->AddChild(hit);
    macros->AddChild(new MacroButton(ctx.Gfx, 715, "Automagia", "Lanza el hechizo elegido"));

    static Core::GatheringModel work;
    Core::Protocol::Working w{};
    w.Activity = 1;
    w.Amount = 14;
    w.Graphic = 522;
    // The static object outlives this call, as the banner given it does, so it is emptied before
    // each filling; a second build of the page would otherwise start from the first one's state.
    work = Core::GatheringModel();
    work.Take(w);
    left->AddChild(new WorkingBanner(work, ctx.Gfx, [] { return 518; }));

    auto* notice = new Control();
    notice->SetPosition({460, 0});
    // Reaches from 460 to the page's right edge at 900 and ends at 300, where the battle banner's
    // area begins.
    notice->SetSize({440, 300});
    ctx.Root->AddChild(notice);
    auto* announcement = new Announcement();
    notice->AddChild(announcement);
    announcement->Show("Invasión", "Los orcos atacan Ullathorpe");

    auto* banner = new BattleBanner();
    banner->SetPosition({460, 300});
    banner->SetSize({440, 200});
    ctx.Root->AddChild(banner);
    banner->Show("3", "Preparate", P::GoldHi, 10);
}
