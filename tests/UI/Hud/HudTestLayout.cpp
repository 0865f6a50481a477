#include "UI/Hud/HudTestFixture.h"
#include "UI/Gm/GmPanelWindow.h"

#include "Core/Models/HudLayout.h"
#include "UI/Kit/HudFrame.h"
#include "UI/Kit/IconButton.h"
#include "UI/Kit/OnlineBadge.h"
#include "UI/Kit/PartyBar.h"
#include "UI/Kit/PetBar.h"
#include "UI/Kit/SpectateBox.h"
#include "UI/Kit/Toasts.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Kit/WorkingBanner.h"
#include "UI/Windows/ClanFeedView.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/TextureButton.h"

namespace hudtest {
namespace {

using engine::Rect2;
using engine::Vector2;

Rect2 At(const engine::Control* c) { return Rect2(c->Position(), c->Size()); }

class HudLayoutTest : public HudGame {};

TEST_F(HudLayoutTest, EveryViewSitsWhereTheFrameLeavesRoomForItAtSeveralWindowSizes) {
    struct Case {
        engine::Vector2i window;
        Rect2 view;
        float toastsX, quitX, homeX, clanW, onlineX, netX;
    } cases[] = {
        {{1280, 720}, {10, 10, 954, 554}, 307, 1234, 382, 460, 369, 620},
        {{1920, 1080}, {10, 10, 1594, 914}, 627, 1874, 702, 460, 689, 1260},
        // A narrow window: the clan feed gives way to the quest tracker.
        {{800, 600}, {10, 10, 474, 434}, 67, 754, 142, 144, 129, 140},
        // The badge's half pixel rounds to the even neighbour.
        {{1281, 720}, {10, 10, 955, 554}, 307.5f, 1235, 382.5f, 460, 370, 621},
    };
    EnterHud();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.X) + "x" + std::to_string(c.window.Y));
        tree.Root()->SetSize(c.window);
        Settle();
        const Rect2 v = real->ViewRect();
        EXPECT_EQ(v, c.view);
        const float vr = v.Position.X + v.Size.X, vb = v.Position.Y + v.Size.Y;
        EXPECT_EQ(At(real->Notices()), Rect2(c.toastsX, 8, 360, 300));
        EXPECT_EQ(At(real->QuitButtonForTests()), Rect2(c.quitX, 10, 30, 30));
        EXPECT_EQ(At(real->BlindForTests()), v);
        EXPECT_EQ(At(real->JailForTests()), Rect2(vr - 272, 16, 260, 22));
        EXPECT_EQ(At(real->GmButtonForTests()), Rect2(20, vb - 46, 36, 36));
        EXPECT_EQ(At(real->HomeButtonForTests()), Rect2(c.homeX, vb - 54, 210, 40));
        EXPECT_EQ(At(real->PetBarForTests()), Rect2(vr - 12 - 131, vb - 55, 131, 43));
        EXPECT_EQ(At(real->PartyBarForTests()), Rect2(22, vb - 72, 198, 60));
        EXPECT_EQ(real->SpectateAt(), Rect2(vr - 292, vb - 120, 280, 108));
        EXPECT_EQ(At(real->ClanFeedForTests()), Rect2(20, 18, c.clanW, 200));
        EXPECT_EQ(At(real->WorkingForTests()), Rect2(v.Position.X + (v.Size.X - 420) / 2, vb - 78, 420, 64));
        EXPECT_EQ(At(real->Online()).Position, Vector2(c.onlineX, vb + 10 - 9));
        EXPECT_EQ(At(real->NetStatsForTests()), Rect2(c.netX, vb + 18, 200, 18));
        EXPECT_EQ(real->WindowsForTests()->Focus(), v) << "windows are centred in the play area";
        EXPECT_EQ(real->TrackerTop(), 16);
    }
}

TEST_F(HudLayoutTest, TheUiScaleShrinksTheLogicalScreenTheLayoutIsMadeFor) {
    EnterHud(false, {1920, 1080});
    EXPECT_EQ(real->ViewRect(), Rect2(10, 10, 1594, 914));
    App::ClientSettings::Set("scale", 1.5f);
    Settle();
    EXPECT_FLOAT_EQ(tree.Root()->ContentScaleFactor(), 1.5f);
    EXPECT_EQ(real->ViewRect(), Rect2(10, 10, 954, 554)) << "1920 x 1080 at 1.5 lays out as 1280 x 720";
}

TEST_F(HudLayoutTest, TheStaffButtonPushesThePartyBarAsideAndJailLowersTheTracker) {
    EnterHud();
    const float partyX = real->PartyBarForTests()->Position().X;
    SetStatus(5);
    real->Frame(0.016);
    ASSERT_TRUE(real->GmButtonForTests()->Visible());
    EXPECT_EQ(real->PartyBarForTests()->Position().X, partyX + 46);
    SetStatus(0);
    real->Frame(0.016);
    EXPECT_FALSE(real->GmButtonForTests()->Visible());
    EXPECT_EQ(real->PartyBarForTests()->Position().X, partyX);

    const float top = real->TrackerTop();
    real->SetJailTime(3);
    EXPECT_EQ(real->TrackerTop(), top + 22);
    real->Frame(3.5);
    EXPECT_EQ(real->TrackerTop(), top) << "the clock ran out";
}

TEST_F(HudLayoutTest, TheStaffButtonOpensThePanelThatSpectatingOrALostRankCloses) {
    EnterHud();
    auto* panel = real->GmPanelForTests();
    ASSERT_TRUE(panel);
    real->GmButtonForTests()->Pressed.Emit();
    EXPECT_FALSE(panel->Visible()) << "a player's press opens nothing";
    SetStatus(5);
    real->Frame(0.016);
    real->GmButtonForTests()->Pressed.Emit();
    EXPECT_TRUE(panel->Visible());
    SetStatus(0);
    real->Frame(0.016);
    EXPECT_FALSE(panel->Visible()) << "the rank is gone";

    SetStatus(5);
    real->Frame(0.016);
    real->GmButtonForTests()->Pressed.Emit();
    ASSERT_TRUE(panel->Visible());
    SpectateState s;
    s.Id = 99;
    s.Name = "Bruno";
    game->OnMessage(s);
    EXPECT_FALSE(panel->Visible()) << "the watched view takes the room";
}

TEST_F(HudLayoutTest, ResizingToTheSameSizeKeepsTheFrameLayout) {
    EnterHud();
    const auto before = real->FrameForTests()->Layout();
    EXPECT_EQ(before, Core::HudLayout::For(1280, 720));
    tree.Root()->SetSize({1280, 720});
    real->Relayout();
    EXPECT_EQ(real->FrameForTests()->Layout(), before);
}

TEST_F(HudLayoutTest, LayingOutBeforeTheDisplayIsReadyTouchesNothingMissing) {
    UI::HudSetup s;
    s.Data = data;
    s.Enter = EnterWorld{OwnId, "Eva", 1, 1, Pos::Make(1, 5, 5), Facing{3}, false};
    Hud hud(std::move(s));
    hud.Relayout();
    hud.Frame(0.016);
    EXPECT_EQ(hud.ViewRect(), Rect2());
    EXPECT_EQ(hud.WindowsForTests(), nullptr);
}

TEST_F(HudLayoutTest, WithPetsTheSpectateBoxRises) {
    EnterHud();
    const float y = real->SpectateBoxForTests()->Position().Y;
    Pets pets;
    pets.Entries.push_back(PetEntry{40, "Lobo", 1, 1, 10, 100, 0});
    game->OnMessage(pets);
    EXPECT_EQ(real->SpectateBoxForTests()->Position().Y, y - 49);
    game->OnMessage(Pets{});
    EXPECT_EQ(real->SpectateBoxForTests()->Position().Y, y);
}

} // namespace
} // namespace hudtest
