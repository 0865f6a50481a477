/*
 * Checks where the display puts its parts, in logical units, as window size, interface scale,
 * staff rank, jail time and pets change. A test enters the world, changes one of these, lets
 * frames run where the layout needs them, and compares rectangles read back from the controls. The
 * play area returned by `ViewRect` is the base for most positions. Fixed numbers pin the exact
 * layout at a few sizes, while the scale and side panel tests only ask that things stay inside
 * their bounds.
 */
#include "UI/Hud/HudTestFixture.h"
#include "UI/Gm/GmJailDialog.h"
#include "UI/Gm/GmPanelWindow.h"

#include "Core/Models/HudLayout.h"
#include "UI/Hud/PendingSystemWindow.h"
#include "UI/Hud/SidePanel.h"
#include "UI/Kit/AttrPotion.h"
#include "UI/Kit/CaptionedBar.h"
#include "UI/Kit/FullscreenButton.h"
#include "UI/Kit/MacroButton.h"
#include "UI/Kit/StateIconButton.h"
#include "UI/Hud/InventoryGrid.h"
#include "UI/Kit/ConfirmDialog.h"
#include "UI/Screens/AccountDialog.h"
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
#include "UI/Windows/AmountDialog.h"
#include "UI/Windows/CommerceWindow.h"
#include "UI/Windows/FactionWindow.h"
#include "UI/Windows/FriendsWindow.h"
#include "UI/Windows/GameMenuWindow.h"
#include "UI/Windows/GoldTransferWindow.h"
#include "UI/Windows/GuildWindow.h"
#include "UI/Windows/PartyWindow.h"
#include "UI/Windows/QuestWindow.h"
#include "UI/Windows/QuitWindow.h"
#include "UI/Windows/StatsWindow.h"
#include "UI/Windows/TrainerWindow.h"
#include "UI/Windows/UserTradeWindow.h"
#include "UI/Windows/VaultWindow.h"
#include "UI/Windows/WorkshopWindow.h"
#include "UI/Windows/WorldMapWindow.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/TextureButton.h"

namespace hudtest {
namespace {

using engine::Rect2;
using engine::Vector2;

// Uses the control's own position, not the global one, so it suits exact layout numbers; the
// checks that parts stay in view use `GetGlobalRect` because those parts sit at different depths.
Rect2 At(const engine::Control* c) { return Rect2(c->Position(), c->Size()); }

class HudLayoutTest : public HudGame {};

TEST_F(HudLayoutTest, EveryViewSitsWhereTheFrameLeavesRoomForItAtSeveralWindowSizes) {
    // The view is the window less 326 x 166, placed at 10, 10: 1280 x 720 gives 954 x 554. Centred
    // parts follow from it: the 360 wide notices start at 10 + (954 - 360) / 2 = 307, the 210 wide
    // home button at 10 + (954 - 210) / 2 = 382. The quit button stays 46 from the window's right
    // edge (1280 - 46 = 1234), the net statistics 660 from it.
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
    // One display goes through all the sizes, so each row also checks that nothing of the previous
    // size is left behind, as from 1920 x 1080 down to 800 x 600.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.X) + "x" + std::to_string(c.window.Y));
        tree.Root()->SetSize(c.window);
        Settle();
        const Rect2 v = real->ViewRect();
        EXPECT_EQ(v, c.view);
        // Right and bottom edges of the view, 964 and 564 at 1280 x 720. The pet bar, party bar
        // and spectate box all end 12 above the bottom: the party bar starts at 564 - 72 = 492 and
        // is 60 tall, so it ends at 552.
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

TEST_F(HudLayoutTest, TheWindowLayerStacksItsWindowsWithTheQuestionsOnTop) {
    EnterHud();
    const std::vector<const engine::Node*> order{
        real->CommerceForTests(), real->VaultForTests(),    real->UserTradeForTests(), real->WorldMapForTests(),
        real->StatsForTests(),    real->GuildForTests(),    real->PartyForTests(),     real->FactionForTests(),
        real->GmPanelForTests(),  real->WorkshopForTests(), real->QuestForTests(),     real->FriendsForTests(),
        real->TrainerForTests(),  real->AccountForTests(),  real->PendingForTests(),   real->GameMenuForTests(),
        real->AmountForTests(),   real->JailDialogForTests(), real->TransferForTests(), real->ConfirmForTests(),
        real->QuitForTests()};
    // Compares the complete child list, so a window added to the layer, removed or moved needs the
    // same change in `order`. Confirm and quit come last to stay above whatever asked for them.
    std::vector<const engine::Node*> layer;
    for (const engine::Node* n : real->WindowsForTests()->GetChildren()) layer.push_back(n);
    EXPECT_EQ(layer, order) << "later windows draw over earlier ones";
}

TEST_F(HudLayoutTest, TheUiScaleShrinksTheLogicalScreenTheLayoutIsMadeFor) {
    EnterHud(false, {1920, 1080});
    EXPECT_EQ(real->ViewRect(), Rect2(10, 10, 1594, 914));
    App::ClientSettings::Set("scale", 1.5f);
    // The new scale reaches the root viewport while frames run; read before that, the view would
    // still be the old one.
    Settle();
    EXPECT_FLOAT_EQ(tree.Root()->ContentScaleFactor(), 1.5f);
    EXPECT_EQ(real->ViewRect(), Rect2(10, 10, 954, 554)) << "1920 x 1080 at 1.5 lays out as 1280 x 720";
}

// Everything the player needs from the side panel, each inside the root and inside the panel's column.
void ExpectSidePanelInView(Hud& hud, const std::string& where) {
    SCOPED_TRACE(where);
    // An empty optional means no gap error; otherwise the failure prints what was returned.
    EXPECT_EQ(hud.LayoutGapError(), std::nullopt) << "the panel fills its column, no more";
    const Rect2 screen = hud.RootForTests()->GetGlobalRect();
    auto* side = hud.Side();
    const std::pair<const char*, const engine::Control*> parts[] = {
        {"salud", side->BarForTests("hp")},     {"maná", side->BarForTests("mana")},
        {"energía", side->BarForTests("stamina")}, {"hambre", side->BarForTests("food")},
        {"sed", side->BarForTests("water")},    {"autogolpe", side->AutoHit()},
        {"automagia", side->AutoSpell()},       {"bolsa", dynamic_cast<const engine::Control*>(side->StrengthPotionForTests()->GetParent())},
        {"seguro", side->ResuButton()},         {"pantalla", side->Fullscreen()},
        {"inventario", side->Grid()}};
    for (const auto& [name, c] : parts) {
        // Also catches a potion parent that is no Control, which the cast above turns into null. A
        // failed ASSERT leaves only this helper, not the calling test, and needs the helper to
        // return void.
        ASSERT_NE(c, nullptr) << name;
        const Rect2 r = c->GetGlobalRect();
        EXPECT_TRUE(c->IsVisibleInTree()) << name;
        EXPECT_GE(r.Position.Y, screen.Position.Y) << name;
        // The half unit allows for rounding at fractional scales.
        EXPECT_LE(r.Position.Y + r.Size.Y, screen.Position.Y + screen.Size.Y + 0.5f) << name << " below the window";
        EXPECT_LE(r.Position.X + r.Size.X, screen.Position.X + screen.Size.X + 0.5f) << name;
    }
}

TEST_F(HudLayoutTest, TheSidePanelFitsItsColumnAgainWhenTheWindowShrinks) {
    EnterHud(false, {1920, 1080});
    ExpectSidePanelInView(*real, "1920 x 1080");
    // Leaving full screen: the taller pages must not keep the panel at its old height.
    tree.Root()->SetSize({1280, 720});
    Settle();
    // The column is the window height less 20: 720 gives 700, and 1080 gives 1060 below.
    EXPECT_EQ(real->Side()->Size().Y, 700) << "the 1280 x 720 column";
    ExpectSidePanelInView(*real, "back to 1280 x 720");
    tree.Root()->SetSize({1920, 1080});
    Settle();
    EXPECT_EQ(real->Side()->Size().Y, 1060);
    ExpectSidePanelInView(*real, "full screen again");
}

TEST_F(HudLayoutTest, AtEveryInterfaceScaleThePanelAndTheWindowsStayOnScreen) {
    for (const engine::Vector2i window : {engine::Vector2i{1280, 720}, engine::Vector2i{1920, 1080}}) {
        // The second window size needs a new controller. `QueueFree` only marks the old one, so
        // frames must run before the pointer is dropped and `EnterHud` builds the next; `real` is
        // set anew there too.
        if (game) {
            game->QueueFree();
            Settle();
            game = nullptr;
        }
        EnterHud(false, window);
        // Sixteen steps from 0.75 to 1.5. Counting in whole steps keeps the float error from
        // adding up.
        for (int step = 0; step <= 15; ++step) {
            const float scale = 0.75f + 0.05f * float(step);
            const std::string where = std::to_string(window.X) + " x " + std::to_string(window.Y) + " at " + std::to_string(scale);
            App::ClientSettings::Set("scale", scale);
            Settle();
            // The scale in use may be lower than the one asked for. At 1280 x 720 anything above 1
            // would leave a logical screen under 1280 x 720, so it has to be held at 1; at 1920 x
            // 1080 the full 1.5 still fits, as 1920 / 1.5 = 1280.
            const float used = tree.Root()->ContentScaleFactor();
            EXPECT_LE(used, scale + 1e-4f) << where;
            const Vector2 logical = real->RootForTests()->Size();
            EXPECT_GE(logical.X, 1280 - 0.5f) << where << ": the smallest screen the frame is drawn for";
            EXPECT_GE(logical.Y, 720 - 0.5f) << where;
            ExpectSidePanelInView(*real, where);
            const Rect2 view = real->ViewRect();
            for (const char* key : {"estadisticas", "mapa", "opciones"}) {
                // Leaves just the window under test visible, which the search below relies on: it
                // keeps the last visible child of the layer.
                real->CloseWindowsForTests();
                real->OpenMenuWindowForTests(key);
                Settle();
                const engine::Control* open = nullptr;
                for (const engine::Node* n : real->WindowsForTests()->GetChildren())
                    if (auto* c = dynamic_cast<const engine::Control*>(n); c && c->Visible()) open = c;
                ASSERT_NE(open, nullptr) << where << " " << key;
                const Rect2 r = open->GetGlobalRect();
                // Widens the play area by half a unit on each side for rounding, so the
                // comparisons below can be plain.
                const Rect2 v = view.Grow(0.5f);
                EXPECT_TRUE(r.Position.X >= v.Position.X && r.Position.Y >= v.Position.Y &&
                            r.Position.X + r.Size.X <= v.Position.X + v.Size.X &&
                            r.Position.Y + r.Size.Y <= v.Position.Y + v.Size.Y)
                    << where << " " << key << " leaves the play area";
            }
            real->CloseWindowsForTests();
        }
    }
}

TEST_F(HudLayoutTest, ThePlayerTradeFitsA1280By720PlayAreaWithItsDecisionsInSight) {
    EnterHud(false, {1280, 720});
    game->OnMessage(TradeStart{"Maximiliano"});
    Settle(4);
    auto* trade = real->UserTradeForTests();
    ASSERT_TRUE(trade->Visible());
    const Rect2 view = real->ViewRect(), r = trade->GetGlobalRect();
    EXPECT_GE(r.Position.Y, view.Position.Y);
    EXPECT_LE(r.Position.Y + r.Size.Y, view.Position.Y + view.Size.Y) << "the window is taller than the play area";
    EXPECT_LE(r.Position.X + r.Size.X, view.Position.X + view.Size.X);
    // Nothing to scroll: every button a trade needs is in the scroll area's own rectangle.
    const Rect2 shown = trade->ScrollForTests()->GetGlobalRect();
    // A button scrolled out of sight would still count as visible, hence the comparison of
    // rectangles. The failure text casts each entry back to Button, so only buttons may join this
    // list.
    for (const engine::Control* b : std::initializer_list<const engine::Control*>{
             trade->AcceptForTests(), trade->RejectForTests(), trade->ConfirmForTests(), trade->CancelForTests()}) {
        const Rect2 br = b->GetGlobalRect();
        EXPECT_TRUE(br.Position.X >= shown.Position.X && br.Position.Y >= shown.Position.Y &&
                    br.Position.X + br.Size.X <= shown.Position.X + shown.Size.X + 0.5f &&
                    br.Position.Y + br.Size.Y <= shown.Position.Y + shown.Size.Y + 0.5f)
            << static_cast<const engine::Button*>(b)->Text() << " needs scrolling";
    }
    EXPECT_EQ(trade->AcceptForTests()->Text(), "Aceptar");
}

TEST_F(HudLayoutTest, TheStaffButtonPushesThePartyBarAsideAndJailLowersTheTracker) {
    EnterHud();
    const float partyX = real->PartyBarForTests()->Position().X;
    SetStatus(5);
    // The rank is picked up by `Frame`, not by the status message alone, so each change of status
    // is followed by one.
    real->Frame(0.016);
    ASSERT_TRUE(real->GmButtonForTests()->Visible());
    // The staff button covers x 20 to 56. Moved by 46, the party bar goes from 22 to 68 and clears
    // it by 12.
    EXPECT_EQ(real->PartyBarForTests()->Position().X, partyX + 46);
    SetStatus(0);
    real->Frame(0.016);
    EXPECT_FALSE(real->GmButtonForTests()->Visible());
    EXPECT_EQ(real->PartyBarForTests()->Position().X, partyX);

    const float top = real->TrackerTop();
    real->SetJailTime(3);
    // 22 is the height of the jail clock, which sits at the tracker's usual top: 16 becomes 38.
    // The change shows at once, without a frame.
    EXPECT_EQ(real->TrackerTop(), top + 22);
    // A single step longer than the 3 that were set, so the clock runs out within it.
    real->Frame(3.5);
    EXPECT_EQ(real->TrackerTop(), top) << "the clock ran out";
}

TEST_F(HudLayoutTest, TheStaffButtonOpensThePanelThatSpectatingOrALostRankCloses) {
    EnterHud();
    auto* panel = real->GmPanelForTests();
    ASSERT_TRUE(panel);
    // Emits the signal directly, which works even while the button is hidden, so the press handler
    // itself has to check the rank.
    real->GmButtonForTests()->Pressed.Emit();
    EXPECT_FALSE(panel->Visible()) << "a player's press opens nothing";
    SetStatus(5);
    real->Frame(0.016);
    real->GmButtonForTests()->Pressed.Emit();
    EXPECT_TRUE(panel->Visible());
    SetStatus(0);
    real->Frame(0.016);
    EXPECT_FALSE(panel->Visible()) << "the rank is gone";

    // Opens the panel again, since losing the rank has just closed it; otherwise the spectate
    // check would start from a closed panel and prove nothing.
    SetStatus(5);
    real->Frame(0.016);
    real->GmButtonForTests()->Pressed.Emit();
    ASSERT_TRUE(panel->Visible());
    SpectateState s;
    s.Id = 99;
    s.Name = "Bruno";
    game->OnMessage(s);
    // Checked without a `Frame`: the spectate message itself must close the panel, unlike the lost
    // rank above.
    EXPECT_FALSE(panel->Visible()) << "the watched view takes the room";
}

TEST_F(HudLayoutTest, ResizingToTheSameSizeKeepsTheFrameLayout) {
    EnterHud();
    const auto before = real->FrameForTests()->Layout();
    EXPECT_EQ(before, Core::HudLayout::For(1280, 720));
    tree.Root()->SetSize({1280, 720});
    // Called directly, so a layout pass surely runs even if setting an unchanged size triggers
    // none. Repeating it must give the same result.
    real->Relayout();
    EXPECT_EQ(real->FrameForTests()->Layout(), before);
}

TEST_F(HudLayoutTest, LayingOutBeforeTheDisplayIsReadyTouchesNothingMissing) {
    UI::HudSetup s;
    s.Data = data;
    s.Enter = EnterWorld{OwnId, "Eva", 1, 1, Pos::Make(1, 5, 5), Facing{3}, false};
    // Never added to the tree, so its child controls do not exist yet: the window layer is null
    // and the view is empty. `Relayout` and `Frame` must both cope with that.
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
    // 49 is the pet bar's height of 43 plus a gap of 6. At 1280 x 720 the box goes from 444 to 395
    // and ends at 503, with the pet bar starting at 509. An empty pet list brings it back down.
    EXPECT_EQ(real->SpectateBoxForTests()->Position().Y, y - 49);
    game->OnMessage(Pets{});
    EXPECT_EQ(real->SpectateBoxForTests()->Position().Y, y);
}

} // namespace
} // namespace hudtest
