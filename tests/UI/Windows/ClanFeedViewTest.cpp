/*
 * Feeds chat lines to a clan feed view and checks how they appear, fade and go away. The clock is
 * fixed at 100 seconds and moves only when a test advances it, so a line's age is exact. A line is
 * stamped with ClanFeedView::Now() when added, and the view's labels follow on the next frame.
 */
#include <gtest/gtest.h>

#include "UI/Windows/ClanFeedView.h"
#include "UI/Windows/SocialTestUtil.h"
#include "engine/core/Time.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace socialtest;

namespace {

class ClanFeedViewTest : public ::testing::Test {
protected:
    ClanFeedViewTest() {
        Time::SetTicksUsecForTests(100'000'000);  // 100 s
        view = new ClanFeedView(model);
        view->SetSize({460, 200});
        stage.tree.Root()->AddChild(view);
        stage.Frames();
    }
    // The clock override is shared by the whole process; left in place, it would freeze time for
    // later tests.
    ~ClanFeedViewTest() override { Time::ClearTicksOverrideForTests(); }
    std::vector<engine::Label*> Lines() {
        std::vector<engine::Label*> out;
        // A child that is not a label becomes a null entry, so the size still counts it.
        for (Node* n : Live(view)) out.push_back(dynamic_cast<engine::Label*>(n));
        return out;
    }

    Stage stage;
    Core::ClanFeedModel model;
    ClanFeedView* view;
};

TEST_F(ClanFeedViewTest, EmptyFeedShowsNothingAndIgnoresTheMouse) {
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(view->MouseFilter(), Control::MouseFilterEnum::Ignore);
}

TEST_F(ClanFeedViewTest, OlderLinesKeepFadingByTheirOwnAgeWhenANewOneArrives) {
    model.Add("Ana", "hola", ClanFeedView::Now());
    stage.Frames(1);
    // At 13.5 s the line has half its alpha after 1.5 s of fading, so the fade runs from 12 s to
    // 15 s of age.
    Time::AdvanceForTests(13'500'000);  // 1.5 s into the first line's fade
    model.Add("Bruno", "[b]vamos[/b]", ClanFeedView::Now());
    stage.Frames(1);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->Text(), model.Entries()[0].Text);
    EXPECT_EQ(lines[1]->Text(), "Bruno: [b]vamos[/b]");
    EXPECT_NEAR(lines[0]->Modulate().A, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(lines[1]->Modulate().A, 1.0f);
    for (auto* l : lines) {
        EXPECT_EQ(l->MouseFilter(), Control::MouseFilterEnum::Ignore);
        EXPECT_EQ(l->Autowrap(), TextServer::AutowrapMode::WordSmart);
    }
    // The first line is now 15.5 s old and the second only 2 s.
    Time::AdvanceForTests(2'000'000);  // the first line has run out
    stage.Frames(1);
    lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Text(), "Bruno: [b]vamos[/b]");
}

TEST_F(ClanFeedViewTest, LongLinesWrapInsideTheViewWidth) {
    // Three words of 40 letters leave spaces where the text can break.
    model.Add("Ana", std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c'), ClanFeedView::Now());
    stage.Frames();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0]->Size().X, 460.0f);
    EXPECT_GT(lines[0]->GetLineCount(), 1);
}

} // namespace
