/*
 * Checks how the game console turns its model's logs into coloured text, first through the static
 * Append and Build, then through a live console on a test stage. Lines go into the model, and the
 * next frame brings the label, tabs and badges into line with the selected log. The label is left
 * alone while the model is unchanged, and a full log must draw exactly as if its lines had arrived
 * together. Text from players is escaped on the way, so it can never act as markup.
 */
#include <gtest/gtest.h>

#include "UI/Hud/GameConsole.h"
#include "UI/Kit/ConsoleTabButton.h"
#include "UI/Windows/SocialTestUtil.h"
#include "engine/scene/gui/ScrollBar.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

// White and unstyled by default, so a test names only what it is about.
Core::ConsoleLine Line(std::string text, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, bool bold = false,
                       bool italic = false) {
    Core::ConsoleLine line;
    line.Text = std::move(text);
    line.Red = r, line.Green = g, line.Blue = b;
    line.Bold = bold, line.Italic = italic;
    return line;
}

// Only the opening bracket is replaced, by [lb]; without it the rest of a tag is plain text. So
// "[b]" becomes "[lb]b]" and is shown as typed. The tags the console adds are nested in a fixed
// order: colour, bold, italic.
TEST(GameConsoleText, EachLineIsWrittenWithItsColourAndStylesAndPlayersCannotStyleIt) {
    struct Case {
        const char* name;
        Core::ConsoleLine line;
        std::string want;
    } cases[] = {
        {"colour bytes as lower-case hex", Line("hola", 255, 0, 16), "[color=#ff0010]hola[/color]"},
        {"bold outside italic, both inside the colour", Line("x", 1, 2, 3, true, true),
         "[color=#010203][b][i]x[/i][/b][/color]"},
        {"italic alone", Line("y", 0, 0, 0, false, true), "[color=#000000][i]y[/i][/color]"},
        {"a player's tags are escaped", Line("[b]hola[/b] [url=x]", 255, 255, 255),
         "[color=#ffffff][lb]b]hola[lb]/b] [lb]url=x][/color]"},
        {"an empty text keeps its colour tags", Line("", 10, 20, 30), "[color=#0a141e][/color]"},
    };
    for (const Case& c : cases) {
        std::string out;
        // Append adds to the string it is given, so each case starts with an empty one.
        GameConsole::Append(out, c.line);
        EXPECT_EQ(out, c.want) << c.name;
    }
}

TEST(GameConsoleText, LinesAreJoinedBySingleNewlines) {
    std::deque<Core::ConsoleLine> log{Line("a"), Line("b"), Line("c")};
    EXPECT_EQ(GameConsole::Build(log),
              "[color=#ffffff]a[/color]\n[color=#ffffff]b[/color]\n[color=#ffffff]c[/color]");
    // No lines give an empty text, with no stray newline or colour tag.
    EXPECT_EQ(GameConsole::Build({}), "");
}

// Holds one console on a stage, sized and laid out before the test body runs, so later frames show
// the effect of model changes alone.
class GameConsoleTest : public ::testing::Test {
protected:
    GameConsoleTest() {
        console = new GameConsole();
        stage.tree.Root()->AddChild(console);
        console->SetSize({520, 136});
        stage.Frames();
    }
    Core::ConsoleModel& Model() { return console->Model(); }

    socialtest::Stage stage;
    GameConsole* console;
};

TEST_F(GameConsoleTest, TagsTypedByAPlayerShowAsWritten) {
    Model().Add(Core::ConsoleModel::KindChat, "Ana: [b]hola[/b] [color=red]rojo");
    // The parsed text is what a reader sees after tags are processed, so equality with the typed
    // text proves that nothing was taken as markup.
    stage.Frames(1);
    EXPECT_EQ(console->TextForTests()->GetParsedText(), "Ana: [b]hola[/b] [color=red]rojo");
}

TEST_F(GameConsoleTest, TabsShowTheSelectedLogAndBadgeTheOthers) {
    Model().AddTo(Core::ConsoleModel::TabGeneral, Line("general"));
    Model().AddTo(Core::ConsoleModel::TabParty, Line("party"));
    stage.Frames(1);
    EXPECT_EQ(console->TextForTests()->GetParsedText(), "general");
    EXPECT_TRUE(console->TabForTests(0)->Active());
    EXPECT_FALSE(console->TabForTests(2)->Active());
    // A badge marks a log with unread lines on a tab that isn't selected: party has one, while the
    // untouched tab 1 has none.
    EXPECT_TRUE(console->TabForTests(2)->Badge());
    EXPECT_FALSE(console->TabForTests(1)->Badge());

    std::vector<int> changed;
    console->TabChanged.Connect([&](int tab) { changed.push_back(tab); });
    console->TabForTests(2)->Clicked.Emit();  // what a click on "Party" raises
    EXPECT_EQ(changed, std::vector<int>{2});
    // The click changes the selection in the model at once; the text and the badges follow on the
    // next frame.
    stage.Frames(1);
    EXPECT_EQ(console->TextForTests()->GetParsedText(), "party");
    EXPECT_TRUE(console->TabForTests(2)->Active());
    EXPECT_FALSE(console->TabForTests(2)->Badge());
    EXPECT_FALSE(console->TabForTests(0)->Active());
}

TEST_F(GameConsoleTest, AnEmptyLogStillShowsTheOtherTabsBadges) {
    // The selected log is empty and stays so: its text doesn't change, but the badge of another
    // tab still has to be updated.
    Model().Select(Core::ConsoleModel::TabFaction);
    Model().AddTo(Core::ConsoleModel::TabGeneral, Line("general"));
    stage.Frames(1);
    EXPECT_EQ(console->TextForTests()->GetParsedText(), "");
    EXPECT_TRUE(console->TabForTests(1)->Active());
    EXPECT_TRUE(console->TabForTests(0)->Badge());
}

TEST_F(GameConsoleTest, FramesWithoutAModelChangeLeaveTheTextAlone) {
    Model().Add(Core::ConsoleModel::KindSystem, "uno");
    stage.Frames(1);
    // Anything else writing the label would show here: the console must not rebuild it.
    console->TextForTests()->SetText("scrolled");
    stage.Frames(2);
    EXPECT_EQ(console->TextForTests()->Text(), "scrolled");
    Model().Add(Core::ConsoleModel::KindSystem, "dos");
    stage.Frames(1);
    EXPECT_EQ(console->TextForTests()->GetParsedText(), "uno\ndos");
}

// A full log drops its oldest line with each new one; the label keeps the layout of the rest, and must show what a
// console given the same lines at once shows: the same words at the same places, scrolled to the same bottom.
TEST_F(GameConsoleTest, AFullLogsNewLineShowsWhatTheSameLinesShowAtOnce) {
    // The text and style depend on the index alone, so both consoles get identical lines. Long and
    // short ones alternate with bold and italic, so a dropped line may differ in height from the
    // one that takes its place.
    auto line = [](size_t i) {
        return i % 3 == 0 ? Line("Has ganado " + std::to_string(i) + " puntos de experiencia y una poción de maná.", 255, 200, 0)
                          : Line("Brisa: hola " + std::to_string(i), 180, 220, 255, i % 3 == 1, i % 5 == 0);
    };
    // Reduces a label to its line count, scroll position, and each drawn text with its place, so a
    // shift of the layout shows even when the words agree.
    auto drawn = [](GameConsole* c) {
        RichTextLabel* text = c->TextForTests();
        std::vector<std::string> out{std::to_string(text->GetLineCount()) + " lines, scroll " +
                                     std::to_string(text->GetVScrollBar()->Value())};
        for (const CanvasCommand& cmd : text->GetCommandsInternal())
            out.push_back(cmd.Text + " at " + std::to_string(cmd.Points[0].X) + "," + std::to_string(cmd.Points[0].Y));
        return out;
    };
    const size_t total = Core::ConsoleModel::MaxLines + 5;
    for (size_t i = 0; i < Core::ConsoleModel::MaxLines; ++i) Model().AddTo(Core::ConsoleModel::TabGeneral, line(i));
    stage.Frames();
    for (size_t i = Core::ConsoleModel::MaxLines; i < total; ++i) {
        Model().AddTo(Core::ConsoleModel::TabGeneral, line(i));
        // A frame after each extra line makes the label handle five separate drops; adding them
        // all before one frame would hide an error that builds up.
        stage.Frames();
    }
    auto* atOnce = new GameConsole();
    stage.tree.Root()->AddChild(atOnce);
    atOnce->SetSize({520, 136});
    // The last MaxLines indexes, from 5 to MaxLines + 4, are exactly those the first console still
    // holds after dropping 0 to 4.
    for (size_t i = total - Core::ConsoleModel::MaxLines; i < total; ++i) atOnce->Model().AddTo(Core::ConsoleModel::TabGeneral, line(i));
    stage.Frames();
    ASSERT_EQ(console->TextForTests()->Text(), atOnce->TextForTests()->Text());
    // The text must overflow the box, or equal scroll positions would prove nothing.
    EXPECT_GT(console->TextForTests()->GetVScrollBar()->Value(), 0);
    EXPECT_EQ(drawn(console), drawn(atOnce));
}

TEST_F(GameConsoleTest, TheChatLineMovesBelowTheLogAndTheWatermarkSitsBehind) {
    auto* holder = new Control();
    auto* input = new Control();
    holder->AddChild(input);
    stage.tree.Root()->AddChild(holder);
    console->AttachInput(input);
    stage.Frames();
    // Attaching moves the control out of its old parent instead of adding a second one: the holder
    // ends up empty, and the column has it last, right after the log.
    EXPECT_EQ(input->GetParent(), console->ColumnForTests());
    auto column = console->ColumnForTests()->GetChildren();
    EXPECT_EQ(column.back(), input);
    EXPECT_EQ(column[column.size() - 2], console->TextForTests());
    EXPECT_TRUE(holder->GetChildren().empty());

    // Earlier children are drawn first, so the watermark has to be the first child to lie behind
    // the text. It also ignores the mouse, so it doesn't take clicks meant for the log.
    EXPECT_EQ(console->GetChildren().front(), console->MarkBoxForTests());
    EXPECT_EQ(console->MarkBoxForTests()->Name(), "Watermark");
    EXPECT_TRUE(console->WatermarkShown());
    EXPECT_FLOAT_EQ(console->MarkForTests()->Modulate().A, GameConsole::WatermarkAlpha);
    EXPECT_EQ(console->MarkForTests()->MouseFilter(), Control::MouseFilterEnum::Ignore);
}

} // namespace
