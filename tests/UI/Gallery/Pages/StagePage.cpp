// The stage frame with its ember field, and the spectate overlays.
#include "Core/Models/SpectateDirector.h"
#include "Core/Models/SpectateModel.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/EmberField.h"
#include "UI/Kit/SpectateBox.h"
#include "UI/Kit/SpectateBrand.h"
#include "UI/Kit/SpectateCurtain.h"
#include "UI/Kit/StageFrame.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Time.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Control.h"

using namespace Morvek;
using namespace Morvek::UI;

// Builds two separate groups: a diorama of backdrop, embers and frame, and three spectate widgets
// that describe the same character. One hand-made SpectateState feeds both a model, read by the
// box and the brand, and a director, read by the curtain. Model and director are static because
// the widgets receive them at construction and stay in the tree after this body returns.
KIT_GALLERY_PAGE(Stage, "stage", 900, 480) {
    auto* diorama = new ColorRect(MorvekTheme::Palette::OakDark);
    diorama->SetPosition({16, 16});
    diorama->SetSize({400, 300});
    ctx.Root->AddChild(diorama);
    diorama->AddChild(new EmberField());
    auto* frame = new StageFrame();
    frame->SetAnchorsPreset(Control::LayoutPreset::FullRect);
    diorama->AddChild(frame);

    static Core::SpectateModel model;
    Core::Protocol::SpectateState s{};
    s.Id = 7;
    s.Name = "Arya Lunaroja";
    s.ClassId = 2;
    s.Health = 84;
    s.MaxHealth = 120;
    s.Mana = 0;
    s.MaxMana = 0;
    s.Level = 31;
    // The static outlives one run of the page, so a fresh model replaces whatever an earlier run
    // left.
    model = Core::SpectateModel();
    model.Take(s);
    auto* box = new SpectateBox(model, [](int32_t) { return std::optional<std::string>("Guerrero"); });
    box->SetPosition({440, 16});
    ctx.Root->AddChild(box);
    auto* brand = new SpectateBrand(model, [] { return true; });
    brand->SetPosition({440, 160});
    ctx.Root->AddChild(brand);

    static Core::SpectateDirector director;
    director = Core::SpectateDirector();
    // The time passed is 1200 ms before now, so the state is already over a second old.
    director.Take(s, Time::GetTicksMsec() - 1200);
    auto* curtainHost = new Control();
    curtainHost->SetPosition({640, 160});
    curtainHost->SetSize({240, 150});
    ctx.Root->AddChild(curtainHost);
    auto* curtain = new SpectateCurtain(director, [] { return false; });
    curtain->SetAnchorsPreset(Control::LayoutPreset::FullRect);
    curtainHost->AddChild(curtain);
}
