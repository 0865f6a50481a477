// The heads-up display's wooden frame around the play area, and a parchment with a see-through hole.
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PlayGround.h"
#include "UI/Kit/HudFrame.h"
#include "UI/Kit/SeeThroughHole.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/PanelContainer.h"

using namespace Morvek;
using namespace Morvek::UI;

// Puts a play ground at the bottom of the root and the piece to be seen above it, since later
// children draw over earlier ones. Places and sizes are given by hand, the frame's own layout
// coming from HudLayout for the same 900 by 560 as the page.
KIT_GALLERY_PAGE(HudFrame, "hud-frame", 900, 560) {
    auto* world = new kitgallery::PlayGround();
    ctx.Root->AddChild(world);
    world->SetSize(ctx.Root->Size());
    auto* frame = new HudFrame();
    frame->SetLayout(Core::HudLayout::For(900, 560));
    ctx.Root->AddChild(frame);
    frame->SetSize({900, 560});
}

KIT_GALLERY_PAGE(SeeThroughHole, "see-through-hole", 480, 320) {
    auto* world = new kitgallery::PlayGround();
    ctx.Root->AddChild(world);
    world->SetSize(ctx.Root->Size());
    auto* sheet = new PanelContainer();
    sheet->SetThemeTypeVariation("PanelScroll");
    ctx.Root->AddChild(sheet);
    sheet->SetPosition({40, 30});
    sheet->SetSize({400, 260});
    auto* hole = new Control();
    hole->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    ctx.Root->AddChild(hole);
    // Spans 120 to 360 across and 100 to 220 down, inside the sheet's 40 to 440 and 30 to 290, so
    // parchment is left on all four sides.
    hole->SetPosition({120, 100});
    hole->SetSize({240, 120});
    SeeThroughHole::Apply(sheet);
    SeeThroughHole::Follow(sheet, hole);
}
