/*
 * Checks that the trainer window turns a TrainerList into one button per creature and sends that
 * creature's number when it is pressed. Tests copy a list into the model, present the window and
 * run frames, since the rows are built during a frame and only while the window is visible. What
 * it sends lands in a recorder.
 */
#include <gtest/gtest.h>

#include "Core/Models/TrainerModel.h"
#include "UI/Windows/TrainerWindow.h"
#include "UI/Windows/TradeTestUtil.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

using namespace tradetest;
using Morvek::UI::TrainerWindow;

namespace {

class TrainerTest : public ::testing::Test {
protected:
    TrainerTest() {
        window = stage.Add(new TrainerWindow(model));
        window->SetSend(sent.Sink());
    }
    // Lists the button texts in row order. Children queued for deletion are not skipped, so run
    // frames after changing the list or the old buttons may still be counted.
    std::vector<std::string> Buttons() const {
        std::vector<std::string> out;
        for (auto* child : window->RowsForTests()->GetChildren())
            if (auto* b = dynamic_cast<::engine::Button*>(child)) out.push_back(b->Text());
        return out;
    }
    Stage stage;
    Core::TrainerModel model;
    Sent sent;
    TrainerWindow* window;
};

TEST_F(TrainerTest, TitleIsTheTrainersNameInCapitals) {
    const std::pair<const char*, const char*> cases[] = {{"", "ENTRENADOR"}, {"Maese Orlo", "MAESE ORLO"}};
    for (auto [name, want] : cases) {
        model.Copy(P::TrainerList{name, {}});
        window->Present();
        stage.Frames();
        EXPECT_EQ(window->Title(), want);
    }
}

TEST_F(TrainerTest, AnEmptyListShowsOnlyTheText) {
    model.Copy(P::TrainerList{"Orlo", {}});
    window->Present();
    stage.Frames();
    EXPECT_EQ(window->TextForTests()->Text(), "Elegí la criatura con la que querés entrenar. Trae hasta 7 a la vez.");
    EXPECT_TRUE(Buttons().empty());
}

TEST_F(TrainerTest, ButtonsAskForTheirCreatureAndANewListReplacesThem) {
    model.Copy(P::TrainerList{"Orlo", {{"Lobo", 3}, {"Araña", 5}}});
    window->Present();
    stage.Frames();
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Lobo", "Araña"}));
    // Child 1 is the second row, Araña, so the request must carry its number 5 and not the row
    // index.
    dynamic_cast<::engine::Button*>(window->RowsForTests()->GetChild(1))->Pressed.Emit();
    ASSERT_NE(sent.Last<P::TrainerRequest>(), nullptr);
    EXPECT_EQ(sent.Last<P::TrainerRequest>()->Creature, 5);

    model.Copy(P::TrainerList{"Orlo", {{"Oso", 9}}});
    stage.Frames();
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Oso"}));
}

// The rows appear only after Present, although the model was filled earlier. They outlast closing,
// so a button can still be pressed; with no send function set, that press does nothing.
TEST_F(TrainerTest, HiddenWindowDoesNotRebuildAndCloseCloses) {
    model.Copy(P::TrainerList{"Orlo", {{"Lobo", 3}}});
    stage.Frames();
    EXPECT_TRUE(Buttons().empty());
    window->Present();
    stage.Frames();
    window->CloseRequested.Emit();
    EXPECT_FALSE(window->Visible());
    window->SetSend(nullptr);
    dynamic_cast<::engine::Button*>(window->RowsForTests()->GetChild(0))->Pressed.Emit();
    EXPECT_EQ(sent.Count(), 0u);
}

} // namespace
