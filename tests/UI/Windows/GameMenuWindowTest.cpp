/*
 * Checks a tabbed game menu in which a tab shows either an embedded control or a default page with
 * a button that asks for a separate window. The fixture embeds two controls, connects to both
 * signals and only then adds the menu to the layer. TabShown reports tab changes and OpenRequested
 * asks for a window by key; the recorded keys show which signals a test caused.
 */
#include <gtest/gtest.h>

#include "UI/Kit/TextTabButton.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/KitTestUtil.h"
#include "UI/Windows/WindowTestUtil.h"
#include "UI/LogCapture.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/GameMenuWindow.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/StyleBoxEmpty.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

class GameMenuWindowTest : public ::testing::Test {
protected:
    GameMenuWindowTest() {
        layer = wintest::ThemedLayer(tree);
        menu = new GameMenuWindow();
        quests = new Control();
        options = new Control();
        menu->Embed("misiones", quests);
        menu->Embed("opciones", options);
        menu->TabShown.Connect([this](const std::string& key) { shown.push_back(key); });
        menu->OpenRequested.Connect([this](const std::string& key) {
            opened.push_back(key);
            // Read inside the handler, because only there can the test see whether the menu had
            // already closed when the signal arrived.
            visibleWhenOpened = menu->Visible();
        });
        layer->AddChild(menu);
        kittest::Settle(tree);
        // Drops whatever the menu raised while it was being built, so tests count from zero.
        shown.clear();
    }

    SceneTree tree;
    WindowLayer* layer;
    GameMenuWindow* menu;
    Control* quests;
    Control* options;
    std::vector<std::string> shown, opened;
    // Starts as true, so the check for false passes only if the handler really ran with the menu
    // hidden.
    bool visibleWhenOpened = true;
};

TEST_F(GameMenuWindowTest, BuildsOneTabAndOnePagePerKeyAndStartsOnTheGroup) {
    ASSERT_EQ(GameMenuWindow::Tabs().size(), 6u);
    EXPECT_EQ(menu->Current(), "grupo");
    EXPECT_TRUE(menu->FillView());
    // An embedded control is the page itself, with no wrapper around it.
    EXPECT_EQ(menu->PageForTests("misiones"), quests);
    EXPECT_EQ(menu->PageForTests("opciones"), options);
    EXPECT_TRUE(menu->PageForTests("grupo")->Visible());
    EXPECT_EQ(menu->OpenButtonForTests("faccion")->Text(), "Abrir Facción");
    // The title keeps its accent in capitals.
    auto* title = static_cast<engine::Label*>(menu->PageForTests("faccion")->GetChild(0));
    // In UTF-8 the accented letter takes two bytes, so raising the ASCII letters alone would leave
    // it small.
    EXPECT_EQ(title->Text(), "FACCIÓN");
    EXPECT_EQ(GameMenuWindow::Blurb("amigos"), "Tus amigos, quién está conectado y mensajes privados.");
    EXPECT_EQ(GameMenuWindow::Blurb("mapa"), "");
}

TEST_F(GameMenuWindowTest, AKeyThatIsNoTabChangesNothingAndRaisesNothing) {
    menu->Show("mapa", true);
    EXPECT_EQ(menu->Current(), "grupo");
    EXPECT_TRUE(shown.empty());
}

TEST_F(GameMenuWindowTest, PressingATabRaisesTabShownEveryTime) {
    menu->TabForTests("misiones")->Pressed.Emit();
    // The tab is already current, yet pressing it must raise the signal again.
    menu->TabForTests("misiones")->Pressed.Emit();
    EXPECT_EQ(shown, (std::vector<std::string>{"misiones", "misiones"}));
    EXPECT_TRUE(menu->TabForTests("misiones")->ButtonPressed());
    EXPECT_FALSE(menu->TabForTests("grupo")->ButtonPressed());
    // With false as the second argument the tab changes without raising TabShown, so the count
    // stays at 2.
    menu->Show("amigos", false);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(menu->Current(), "amigos");
}

TEST_F(GameMenuWindowTest, EmbeddedTabsDropTheLeatherFrameAndMargins) {
    menu->Show("opciones", true);
    EXPECT_TRUE(options->Visible());
    EXPECT_FALSE(quests->Visible());
    EXPECT_EQ(menu->StackForTests()->ThemeTypeVariation(), "");
    // Clearing the theme variation is not enough; the panel style itself must be an empty box for
    // the frame to disappear.
    EXPECT_NE(dynamic_cast<StyleBoxEmpty*>(menu->StackForTests()->GetThemeStylebox("panel").get()), nullptr);
    EXPECT_EQ(menu->PagesBoxForTests()->GetThemeConstant("margin_left"), 0);
    // Going back to a default page has to restore the leather frame and the margins that the
    // embedded page removed.
    menu->Show("clanes", true);
    EXPECT_EQ(menu->StackForTests()->ThemeTypeVariation(), "PanelLeather");
    EXPECT_EQ(dynamic_cast<StyleBoxEmpty*>(menu->StackForTests()->GetThemeStylebox("panel").get()), nullptr);
    EXPECT_EQ(menu->PagesBoxForTests()->GetThemeConstant("margin_top"), GameMenuWindow::PageMargin);
}

TEST_F(GameMenuWindowTest, ADefaultPageButtonClosesTheMenuBeforeAskingForTheWindow) {
    menu->Toggle();
    kittest::Settle(tree);
    EXPECT_TRUE(menu->Visible());
    menu->Show("clanes", true);
    menu->OpenButtonForTests("clanes")->Pressed.Emit();
    EXPECT_EQ(opened, std::vector<std::string>{"clanes"});
    EXPECT_FALSE(visibleWhenOpened);
    // The tab survives closing and reopening.
    menu->Toggle();
    // Show is not called again after the button, so the current tab is the one kept through
    // closing.
    EXPECT_EQ(menu->Current(), "clanes");
}

TEST_F(GameMenuWindowTest, WithoutAnOpenerEachKeyIsLoggedOnce) {
    kittest::LogCapture log;
    // The fixture's menu already has a handler for OpenRequested, so a second menu without one is
    // needed here.
    auto* alone = new GameMenuWindow();
    layer->AddChild(alone);
    kittest::Settle(tree);
    for (int i = 0; i < 3; ++i) alone->OpenButtonForTests("amigos")->Pressed.Emit();
    alone->OpenButtonForTests("clanes")->Pressed.Emit();
    // Three presses for the same key give one line in the log, while another key still gets its
    // own line.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "[ui] game menu: nothing opens the window for \"amigos\""), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "\"clanes\""), 1);
    EXPECT_FALSE(alone->Visible());
}

} // namespace
