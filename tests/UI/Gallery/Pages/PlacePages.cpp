// The worlds behind the character screens and the login screen, streamed from the pack's town: the place stage
// with a figure standing in its lens, the stage half-way through a switch to another place, and the login
// backdrop gliding over the town.
#include <memory>

#include "App/GameData.h"
#include "Core/Models/TourStop.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PackChars.h"
#include "UI/Gallery/Pages/WorldWait.h"
#include "UI/Kit/CharacterPreview.h"
#include "UI/Kit/LoginBackdrop.h"
#include "UI/Kit/PlaceStage.h"
#include "UI/Screens/ScreenMain.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

// The lens as the character list aims it: a 700 by 348 frame inset by its border, the feet at 58 % of its height.
constexpr Rect2 Lens{137, 83, 686, 334};
constexpr Vector2 Feet{480, 277};

// Two places of the town: a crossing near the square, and a street further east.
constexpr Core::Data::MapPlace Square{1, 50, 43};
constexpr Core::Data::MapPlace East{1, 62, 52};

PlaceStage* Stage(kitgallery::Context& ctx) {
    auto* stage = new PlaceStage(screentest::PackData());
    ctx.Root->AddChild(stage);
    stage->SetLens(Lens);
    stage->SetFocusPoint(Feet);
    return stage;
}

// A figure of the pack with its tile on the feet, faded with the stage as the screens do.
void Figure(kitgallery::Context& ctx, const PlaceStage& stage, const kitgallery::Look& look) {
    auto* figure = new CharacterPreview(ctx.Gfx, kitgallery::PackChars());
    figure->Zoom = PlaceStage::GameScale;
    figure->Plate = false;
    figure->SetSize({160, 200});
    figure->Set(look.Body, look.Head, look.Helmet, look.Weapon, look.Shield);
    figure->SetHeading(3);
    ctx.Root->AddChild(figure);
    figure->SetPosition(Feet - figure->TileCenter());
    figure->SetModulate(Color(1, 1, 1, stage.Shown()));
}

} // namespace

// The stage at rest: sharp and candle-lit inside the lens around the figure, blurred and darkened outside.
KIT_GALLERY_PAGE(PlaceStageTown, "place-stage", 960, 500) {
    PlaceStage* stage = Stage(ctx);
    stage->Show(Square.Map, Square.X, Square.Y);
    kitgallery::StageStanding(*ctx.Root->GetTree(), *stage);
    Figure(ctx, *stage, kitgallery::ClassLooks[2]);
}

// Another place asked for: the old one has faded out, the new one is built and half faded in (the figure with it).
KIT_GALLERY_PAGE(PlaceStageSwitch, "place-stage-switch", 960, 500) {
    PlaceStage* stage = Stage(ctx);
    SceneTree& tree = *ctx.Root->GetTree();
    stage->Show(Square.Map, Square.X, Square.Y);
    kitgallery::StageStanding(tree, *stage);
    stage->Show(East.Map, East.X, East.Y);
    for (int i = 0; i < 2; ++i) tree.ProcessFrame(0.1); // faded out and swapped
    kitgallery::FramesUntil(tree, [&] { return stage->IsReady(); });
    tree.ProcessFrame(PlaceStage::FadeIn / 2);
    stage->SetProcess(false); // the settling frames would finish the fade
    Figure(ctx, *stage, kitgallery::ClassLooks[0]);
}

// The login backdrop on the town's stop of the tour, its camera part-way along the glide, soft and dark toward
// the border.
KIT_GALLERY_PAGE(PlaceLoginBackdrop, "place-login-backdrop", 960, 540) {
    static const Core::TourStop town = Core::TourStop::All()[0];
    auto* backdrop = new LoginBackdrop(screentest::PackData(), std::span(&town, 1), 1);
    ctx.Root->AddChild(backdrop);
    SceneTree& tree = *ctx.Root->GetTree();
    kitgallery::BackdropStanding(tree, *backdrop, 4); // faded in, gliding
}
