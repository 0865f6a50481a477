/*
 * Feeds queue positions to the dialog as the server's messages would and checks what it shows,
 * when it asks to leave and when it lets the entry go on. State 1 opens or refreshes it, while 2
 * and 3 close it, and Apply hands the state back. Each Apply also passes a callback that counts
 * leave requests. Time moves only through ProcessFrame, so the waiting clock and the deferred step
 * after closing are exact.
 */
#include <gtest/gtest.h>

#include "UI/KitTestUtil.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Windows/WindowTestUtil.h"
#include "UI/Screens/EntryQueueDialog.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace P = Morvek::Core::Protocol;

namespace {

class EntryQueueDialogTest : public ::testing::Test {
protected:
    EntryQueueDialogTest() {
        auto* layer = wintest::ThemedLayer(tree);
        dialog = new EntryQueueDialog();
        dialog->Hide();
        layer->AddChild(dialog);
        kittest::Settle(tree);
    }
    // The defaults stand for an ordinary wait, so a test names only the values it cares about.
    int Apply(uint8_t state, uint32_t place = 12, uint32_t length = 40, uint32_t eta = 180) {
        return dialog->Apply(P::QueuePosition{state, place, length, eta}, [this] { ++leaves; });
    }

    SceneTree tree;
    EntryQueueDialog* dialog;
    int leaves = 0;
};

TEST_F(EntryQueueDialogTest, WaitingOpensOnceAndRefreshesAfterwards) {
    EXPECT_EQ(Apply(1), 1);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->PlaceForTests()->Text(), dialog->Model.PlaceText());
    EXPECT_FALSE(dialog->PlaceForTests()->Text().empty());
    dialog->Leave();
    EXPECT_TRUE(dialog->LeaveForTests()->Disabled());
    // Still open: a later position refreshes the texts but keeps the button and the leaving line.
    Apply(1, 8);
    EXPECT_EQ(dialog->PlaceForTests()->Text(), dialog->Model.PlaceText());
    EXPECT_TRUE(dialog->LeaveForTests()->Disabled());
    EXPECT_EQ(dialog->EtaForTests()->Text(), "Saliendo de la cola…");
    // Reopened from hidden: the button comes back.
    dialog->CloseDialog();
    Apply(1, 6);
    // Apply clears the leaving state only when it opens a hidden dialog; on an open one that would
    // let the player ask to leave twice.
    EXPECT_FALSE(dialog->Leaving);
    EXPECT_FALSE(dialog->LeaveForTests()->Disabled());
}

// The seal and the button lead to the same request, and the Leaving flag swallows the second one.
// State 3 then ends the wait and resets the flag.
TEST_F(EntryQueueDialogTest, LeavingAsksOnceAndTheCloseSealAsksToo) {
    Apply(1);
    dialog->CloseRequested.Emit();
    dialog->LeaveForTests()->Pressed.Emit();
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(dialog->Leaving);
    EXPECT_EQ(Apply(3), 3);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(dialog->Leaving);
    // Not waiting: nothing to leave.
    dialog->Leave();
    EXPECT_EQ(leaves, 1);
}

TEST_F(EntryQueueDialogTest, TheBarRoundsHalvesToEven) {
    struct Case {
        double Ratio;
        int Value;
    };
    // The ratio is scaled to 1000 and clamped. 0.4995 gives 499.5 and rounds to 500, while 0.4985
    // gives 498.5 and rounds to 498, where rounding halves up would give 499.
    for (Case c : {Case{0.4995, 500}, Case{0.4985, 498}, Case{0.0, 0}, Case{1.0, 1000}, Case{1.2, 1000}, Case{-0.1, 0}})
        EXPECT_EQ(EntryQueueDialog::BarValue(c.Ratio), c.Value) << c.Ratio;
    Apply(1, 40, 40);
    EXPECT_EQ(dialog->BarForTests()->Max(), 1000);
    EXPECT_EQ(dialog->BarForTests()->Caption(), "");
}

TEST_F(EntryQueueDialogTest, TheTextsTickTwiceASecondWhileWaiting) {
    Apply(1, 12, 40, 180);
    const std::string first = dialog->WaitedForTests()->Text();
    for (int i = 0; i < 30; ++i) tree.ProcessFrame(0.1);  // three seconds
    EXPECT_NE(dialog->WaitedForTests()->Text(), first);
    // Only the start of the text is compared; the last digit is left open because it depends on
    // which tick wrote it.
    EXPECT_EQ(dialog->WaitedForTests()->Text().rfind("Esperando hace 0:0", 0), 0u);
    // Hidden: the clock stops.
    dialog->CloseDialog();
    const std::string hidden = dialog->Model.WaitedText();
    for (int i = 0; i < 30; ++i) tree.ProcessFrame(0.1);
    EXPECT_EQ(dialog->Model.WaitedText(), hidden);
}

TEST_F(EntryQueueDialogTest, TheGoStepWaitsForADrawnFrameAndDismissCancelsIt) {
    Apply(1);
    EXPECT_EQ(Apply(2), 2);
    EXPECT_FALSE(dialog->Visible());
    int went = 0;
    // The callback must not run inside this call: the closed dialog has to be gone from a drawn
    // frame first. It then runs once and is forgotten.
    dialog->AfterLetterGone([&went] { ++went; });
    EXPECT_EQ(went, 0);
    tree.ProcessFrame(0.016);
    EXPECT_EQ(went, 1);
    tree.ProcessFrame(0.016);
    EXPECT_EQ(went, 1);

    dialog->AfterLetterGone([&went] { ++went; });
    // Dismiss drops the pending callback, so an entry called off between closing and the next
    // frame does not go ahead.
    dialog->Dismiss();
    tree.ProcessFrame(0.016);
    EXPECT_EQ(went, 1);

    // A dialog freed before the frame is drawn runs nothing.
    dialog->AfterLetterGone([&went] { ++went; });
    dialog->Free();
    tree.ProcessFrame(0.016);
    EXPECT_EQ(went, 1);
}

} // namespace
