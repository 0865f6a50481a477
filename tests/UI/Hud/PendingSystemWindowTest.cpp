/*
 * Drives the notice window through Present() and checks its capital title, its text, the wrapping
 * and the two ways of closing it. The fixture puts a fresh window on its own stage for every test.
 * Frames are run between an action and its checks, so what is read is the settled state.
 */
#include <gtest/gtest.h>

#include "UI/Hud/PendingSystemWindow.h"
#include "UI/Windows/SocialTestUtil.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

class PendingSystemWindowTest : public ::testing::Test {
protected:
    PendingSystemWindowTest() { window = stage.Add(new PendingSystemWindow()); }

    socialtest::Stage stage;
    PendingSystemWindow* window;
};

TEST_F(PendingSystemWindowTest, TheTitleShowsInCapitalsWithItsAccentsAndTheTextAsGiven) {
    window->Present("atención, señor", "Tu cuenta fue verificada.");
    stage.Frames();
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->Title(), "ATENCIÓN, SEÑOR");
    EXPECT_EQ(window->TextForTests()->Text(), "Tu cuenta fue verificada.");
}

// Forty copies of an eight-character piece give 320 characters, which is what forces the label
// past one line at TextWidth.
TEST_F(PendingSystemWindowTest, ALongMessageWrapsAtWordsWithinTheTextWidth) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "palabra ";
    window->Present("Aviso", text);
    stage.Frames();
    engine::Label* label = window->TextForTests();
    EXPECT_GE(label->Size().X, PendingSystemWindow::TextWidth);
    EXPECT_GT(label->GetLineCount(), 1);
    EXPECT_EQ(label->Autowrap(), TextServer::AutowrapMode::WordSmart);
}

TEST_F(PendingSystemWindowTest, TheLatestNoticeReplacesTheOpenOneAndOnePressCloses) {
    window->Present("Primero", "uno");
    window->Present("Segundo", "dos");
    stage.Frames();
    EXPECT_EQ(window->Title(), "SEGUNDO");
    EXPECT_EQ(window->TextForTests()->Text(), "dos");
    ASSERT_NE(window->OkForTests(), nullptr);
    EXPECT_EQ(window->OkForTests()->Text(), "Entendido");
    window->OkForTests()->Pressed.Emit();
    stage.Frames();
    EXPECT_FALSE(window->Visible());
    // Presenting after a close shows that the window can be used again, and opens it for the
    // second way of closing.
    window->Present("Tercero", "tres");
    stage.Frames();
    EXPECT_TRUE(window->Visible());
    window->CloseRequested.Emit();  // the seal or Esc
    stage.Frames();
    EXPECT_FALSE(window->Visible());
}

} // namespace
