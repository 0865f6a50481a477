/*
 * Checks how the quest tracker draws its header, quest blocks and footer, and how the fold choice
 * survives a restart. Quest lists go in through the view's Apply, the view works on the model it
 * was built with, and a settled frame turns the result into canvas commands that the helpers read
 * back as texts, baselines and colours. Settings and clock are shared by the whole test process,
 * so they are put into a known state before the view is built and again afterwards. A changed fold
 * reaches the settings file at the end of a frame, so the tree must settle before the file is
 * read.
 */
#include <gtest/gtest.h>

#include "App/ClientSettings.h"
#include "App/UserDirFixture.h"
#include "UI/ContrastMath.h"
#include "UI/Hud/HeaderToggle.h"
#include "UI/Hud/QuestTrackerView.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/KitTestUtil.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/Time.h"
#include "gui/GuiTestUtil.h"

using namespace Morvek;
using namespace Morvek::UI;
using App::ClientSettings;
namespace P = Core::Protocol;

namespace {

// A goal's flag picks its count: {"Uno", false} carries 2/5 and {"Dos", true} carries 5/5. Ready
// is set apart from the goals, so finishing every goal here does not make the quest ready.
P::TrackedQuest Quest(const std::string& title, bool ready, std::vector<std::pair<std::string, bool>> goals) {
    P::TrackedQuest q;
    q.Title = title;
    q.Ready = ready;
    for (auto& [text, done] : goals) {
        P::TrackedObjective o;
        o.Text = text;
        o.Progress = done ? "5/5" : "2/5";
        o.Done = done;
        q.Objectives.push_back(o);
    }
    return q;
}

using kittest::Contrast;
using kittest::Over;

class QuestTrackerViewTest : public Tests::UserDirFixture {
protected:
    void SetUp() override {
        UserDirFixture::SetUp();
        kittest::UseResources();
        ClientSettings::ResetForTests();
        // The clock stands still at 50 seconds, so nothing timed depends on how fast the test
        // runs. The override is global and TearDown has to clear it.
        Time::SetTicksUsecForTests(50'000'000);
        tree.Root()->SetSize({1280, 720});
        Build();
    }
    // The view is taken out of the tree first and then deleted by hand, because after RemoveChild
    // it belongs to the fixture again.
    void TearDown() override {
        tree.Root()->RemoveChild(view);
        delete view;
        ClientSettings::ResetForTests();
        Time::ClearTicksOverrideForTests();
        UserDirFixture::TearDown();
    }
    // A view as the Hud builds one on entering the world.
    void Build() {
        view = new QuestTrackerView(model);
        tree.Root()->AddChild(view);
        view->SetPosition({980, 0});
        view->SetSize({QuestTrackerView::Width, 400});
        kittest::Settle(tree);
    }
    // Imitates closing and starting the client. The old view goes first, since it works on the
    // model that is replaced next; the model is assigned in place, so the new view gets the same
    // object. Settings are reset and loaded from the file, so a fold that was never written does
    // not come back. Sounds already recorded in audio are kept.
    void Restart() {
        tree.Root()->RemoveChild(view);
        delete view;
        model = Core::QuestTrackerModel();
        ClientSettings::ResetForTests();
        ClientSettings::Load();
        Build();
    }
    void Track(std::vector<P::TrackedQuest> quests) {
        P::QuestList list;
        list.Tracked = std::move(quests);
        view->Apply(list);
        kittest::Settle(tree, 1);
    }
    // Reads the file through its own ConfigFile, so it tells what is on disk and not what
    // ClientSettings holds in memory. False covers a file that does not load, a missing key and a
    // stored false alike.
    bool SavedFolded() const {
        ConfigFile cfg;
        if (cfg.Load(ClientSettings::Path) != Error::Ok) return false;
        return cfg.GetValue("ui", "quest_tracker_folded", false).AsBool();
    }
    std::vector<std::string> Drawn() const { return kittest::Texts(*view); }
    // Baselines of the drawn strings, by text.
    float BaselineOf(const std::string& text) const {
        for (const auto* c : kittest::Commands(*view, CanvasCommandType::String))
            if (c->Text == text) return c->Points[0].Y;
        return -1;
    }

    // The contrast of a drawn text's fill against what lies right under its glyphs: every outline drawn for
    // it at its place, over the given ground.
    double TextContrastOver(const std::string& text, Color ground) const {
        Color under = ground, fill;
        bool found = false;
        for (const auto& c : view->GetCommandsInternal()) {
            if (c.Text != text) continue;
            if (c.Type == CanvasCommandType::StringOutline) under = Over(c.Colors[0], under);
            if (c.Type == CanvasCommandType::String) fill = c.Colors[0], found = true;
        }
        EXPECT_TRUE(found) << text;
        return Contrast(Over(fill, under), under);
    }

    SceneTree tree;
    kittest::FakeAudioSystem audio;
    Core::QuestTrackerModel model;
    QuestTrackerView* view = nullptr;
};

TEST_F(QuestTrackerViewTest, TheFoldIsSavedAtTheEndOfTheFrameAndKeptAcrossRestarts) {
    Track({Quest("Lobos", false, {{"Cazar lobos", false}})});
    EXPECT_FALSE(model.Folded());
    view->ToggleForTests()->Click();
    EXPECT_TRUE(model.Folded());
    EXPECT_EQ(audio.Sounds, std::vector<std::string>{"ui_click"});
    EXPECT_FALSE(SavedFolded());  // not inside the press
    kittest::Settle(tree, 1);
    EXPECT_TRUE(SavedFolded());

    Restart();
    EXPECT_TRUE(model.Folded());
    Track({Quest("Lobos", false, {{"Cazar lobos", false}})});
    EXPECT_EQ(Drawn(), std::vector<std::string>{"Misiones (1)"});  // the header only

    view->SetFoldedForTests(true);  // already folded: nothing happens
    kittest::Settle(tree, 1);
    // The one sound is still the click from before the restart, so asking for the state already
    // held plays nothing.
    EXPECT_EQ(audio.Sounds.size(), 1u);
    view->SetFoldedForTests(false);
    kittest::Settle(tree, 1);
    EXPECT_FALSE(model.Folded());
    EXPECT_FALSE(SavedFolded());
    Restart();
    EXPECT_FALSE(model.Folded());
}

TEST_F(QuestTrackerViewTest, TheHeaderStripSitsAtTheRightOfTheTitle) {
    Track({Quest("Lobos", false, {})});
    const Ref<Font>& caps = MorvekTheme::Fonts::Caps();
    float tw = caps->GetStringSize("Misiones (1)", HorizontalAlignment::Left, -1, 12).X;
    HeaderToggle* strip = view->ToggleForTests();
    EXPECT_TRUE(strip->Visible());
    // The strip ends at the right edge of the 300-wide view whatever the title measures: its
    // start, 300 - (tw + 26) - 8, plus its width, tw + 26 + 8, is 300. A longer title moves the
    // left edge.
    EXPECT_FLOAT_EQ(strip->Position().X, 300 - (tw + 26) - 8);
    EXPECT_FLOAT_EQ(strip->Position().Y, 0);
    EXPECT_FLOAT_EQ(strip->Size().X, tw + 26 + 8);
    EXPECT_FLOAT_EQ(strip->Size().Y, 20);
    EXPECT_EQ(strip->TooltipText(), model.HeaderTooltip());
    // Open, the arrow points up: its tip is at y 7, centred 19 pixels from the right.
    auto polygons = kittest::Commands(*view, CanvasCommandType::Polygon);
    bool arrow = false;
    // The tip is the triangle's third point, so this depends on the order in which the arrow's
    // points are given; 300 - 19 puts it at x 281.
    for (const auto* p : polygons)
        if (p->Points.size() == 3 && p->Points[2] == Vector2(281, 7)) arrow = true;
    EXPECT_TRUE(arrow);
}

// The first block starts at y 26. A title's baseline lies 17 below the top of its block and the
// first line's 36 below, with 19 more for each further line: 43, then 62, 81 and 100.
TEST_F(QuestTrackerViewTest, QuestBlocksStackByTheirLineCount) {
    Track({Quest("Lobos", false, {{"Uno", false}, {"Dos", true}, {"Tres", false}}),
           Quest("Cartas", true, {{"a", true}, {"b", true}, {"c", true}, {"d", true}, {"e", true}}),
           Quest("Minas", false, {})});
    EXPECT_FLOAT_EQ(BaselineOf("Lobos"), 43);
    EXPECT_FLOAT_EQ(BaselineOf("Uno"), 62);
    EXPECT_FLOAT_EQ(BaselineOf("Tres"), 100);
    EXPECT_FLOAT_EQ(BaselineOf("✔ 5/5"), 81);  // a done count carries its tick
    float second = 26 + 85 + 12;                 // three lines: 3 x 19 + 28, then the gap
    EXPECT_FLOAT_EQ(BaselineOf("Cartas"), second + 17);
    EXPECT_FLOAT_EQ(BaselineOf(QuestTrackerView::ReadyText), second + 36);
    // The second block starts at 123. Ready, it is 19 + 28 = 47 high in spite of its five goals,
    // so the third starts at 123 + 47 + 12 = 182 and its title sits at 199.
    EXPECT_FLOAT_EQ(BaselineOf("Minas"), second + 47 + 12 + 17);  // a ready quest takes one line
    // The goals of a ready quest give way to ReadyText, so the helper finds no string for them.
    for (const char* hidden : {"a", "e"}) EXPECT_FLOAT_EQ(BaselineOf(hidden), -1) << hidden;
}

TEST_F(QuestTrackerViewTest, NothingTrackedHidesTheHeaderAndDrawsNothing) {
    // No list has been applied since the view was built, so this is its starting state.
    kittest::Settle(tree, 1);
    EXPECT_FALSE(view->ToggleForTests()->Visible());
    EXPECT_TRUE(kittest::Commands(*view, CanvasCommandType::String).empty());
}

TEST_F(QuestTrackerViewTest, HeaderAndFooterReadOverBrightAndDarkGround) {
    // They stand on the bare world: over a white plaza their rim alone must carry them.
    P::QuestList list;
    // Lobos is both tracked and among the two entries, which leaves one entry for the footer to
    // count.
    list.Tracked = {Quest("Lobos", false, {{"Cazar lobos", false}})};
    P::QuestEntry extra;
    extra.Title = "El puente roto";
    list.Entries = {P::QuestEntry{"Lobos", 1, false, ""}, extra};
    view->Apply(list);
    kittest::Settle(tree, 1);
    ASSERT_EQ(model.FooterText(), "+1 en el diario");

    HeaderToggle* strip = view->ToggleForTests();
    const Vector2 onHeader = view->Position() + strip->Position() + strip->Size() / 2;
    struct Case {
        const char* What;
        std::string Text;
        bool Hovered;
    };
    for (const Case& c : {Case{"header at rest", "Misiones (1)", false}, Case{"header hovered", "Misiones (1)", true},
                          Case{"footer", "+1 en el diario", false}}) {
        // The pointer is also moved for the cases without hover, since the hover of one case would
        // last into the next. The point (5, 700) lies well to the left of the view, which starts
        // at x 980.
        tree.Root()->PushInput(guitest::Motion(c.Hovered ? onHeader : Vector2(5, 700)));
        kittest::Settle(tree, 1);
        ASSERT_EQ(strip->Hover(), c.Hovered) << c.What;
        for (Color ground : {Color(1, 1, 1), Color(0.5f, 0.5f, 0.5f), Color(0, 0, 0)})
            EXPECT_GE(TextContrastOver(c.Text, ground), 4.5) << c.What << " over " << ground.R;
    }
}

TEST_F(QuestTrackerViewTest, QuestTitlesAndObjectiveLinesReadWhereTheirShadeHasFadedOut) {
    // A quest's shade fades out to the left, where its longer lines reach: at rest (the first list glows
    // nothing) every line must read on its rim alone, over a white plaza as over a dark cave.
    Track({Quest("Lobos", false, {{"Cazar lobos", false}, {"Juntar pieles", true}}), Quest("Cartas", true, {})});
    // The texts cover a title, goals, an open and a done count and the ready line, each over
    // white, grey, a green and black, because a rim that carries a text over one ground can fail
    // over another.
    for (const std::string text : {"Lobos", "Cazar lobos", "2/5", "Juntar pieles", "✔ 5/5", "Cartas", QuestTrackerView::ReadyText})
        for (Color ground : {Color(1, 1, 1), Color(0.5f, 0.5f, 0.5f), Color(0.52f, 0.77f, 0.42f), Color(0, 0, 0)})
            EXPECT_GE(TextContrastOver(text, ground), 4.5) << text << " over " << ground.R << "," << ground.G;
}

TEST_F(QuestTrackerViewTest, TextTooWideStartsAtTheLeftLimit) {
    std::string longTitle(200, 'M');
    // Two hundred wide letters need far more room than the view has, so the start is held at
    // TextLeft instead of moving further left.
    Track({Quest(longTitle, false, {})});
    for (const auto* c : kittest::Commands(*view, CanvasCommandType::String))
        if (c->Text == longTitle) {
            EXPECT_FLOAT_EQ(c->Points[0].X, QuestTrackerView::TextLeft);
        }
}

TEST_F(QuestTrackerViewTest, HoveringTheHeaderLightsItWithoutAModelChange) {
    Track({Quest("Lobos", false, {})});
    // The version must be the same after the pointer moves. The lighter colour then comes from the
    // strip's own hover state, and the redraw cannot wait for the model to change.
    uint32_t version = model.Version();
    HeaderToggle* strip = view->ToggleForTests();
    Vector2 inside = view->Position() + strip->Position() + strip->Size() / 2;
    tree.Root()->PushInput(guitest::Motion(inside));
    kittest::Settle(tree, 1);
    EXPECT_TRUE(strip->Hover());
    EXPECT_EQ(model.Version(), version);
    for (const auto* c : kittest::Commands(*view, CanvasCommandType::String))
        if (c->Text == "Misiones (1)") {
            EXPECT_TRUE(kittest::Near(c->Colors[0], MorvekTheme::Palette::GoldHi));
        }
}

} // namespace
