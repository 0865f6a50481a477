/*
 * Plays back scripted input: Parse turns text lines into steps sorted by frame, and TakeDue hands
 * over those whose frame has come. A step carries input events, a screenshot path or a wait. Once
 * TakeDue reaches a wait, the steps behind it are held until Met is called or, for a log wait,
 * Heard gets a line containing its text. The tests pass frame numbers in by hand, so the count of
 * held frames can be checked exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/input/InputEvent.h"
#include "engine/core/input/InputScript.h"
#include "engine/core/input/Key.h"

using namespace engine;

TEST(InputScript, ReadsEveryKindOfStepInFrameOrder) {
    auto script = InputScript::Parse(
        "# the login form\n"
        "\n"
        "30 type ana@correo.com\n"
        "12 key Shift+Tab\r\n"
        "  40 press Up   \n"
        "52 release Up\n"
        "60 click 640 360 right\n"
        "61 move 10 20\n"
        "12 screenshot user://a.png\n");
    ASSERT_TRUE(script) << script.ErrorText();
    const auto& steps = script->Steps();
    ASSERT_EQ(steps.size(), 7u);
    // Sorted by frame; the two lines of frame 12 keep their order.
    EXPECT_EQ(steps[0].Line, 4);
    EXPECT_EQ(steps[1].Screenshot, "user://a.png");
    EXPECT_EQ(steps[2].Frame, 30);

    // A key step makes two events, the press at index 0 and the release at index 1.
    auto* tab = dynamic_cast<InputEventKey*>(steps[0].Events[0].get());
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->Keycode(), Key::Tab);
    EXPECT_TRUE(tab->ShiftPressed());
    EXPECT_TRUE(tab->Pressed());
    EXPECT_FALSE(steps[0].Events[1]->IsPressed());

    const auto& typed = steps[2].Events;
    // Typing makes one event for each character, 14 here, and not a press and release pair. Index
    // 3 is the '@' after "ana".
    ASSERT_EQ(typed.size(), std::string("ana@correo.com").size());
    EXPECT_EQ(dynamic_cast<InputEventKey*>(typed[3].get())->Unicode(), U'@');

    EXPECT_EQ(steps[3].Events.size(), 1u);  // a held key: pressed only
    EXPECT_TRUE(steps[3].Events[0]->IsPressed());
    EXPECT_FALSE(steps[4].Events[0]->IsPressed());

    const auto& click = steps[5].Events;
    ASSERT_EQ(click.size(), 3u);  // moves there, then presses and releases
    // Index 0 is the move to 640, 360, index 1 the press and index 2 the release. The press
    // carries the position itself as well.
    auto* press = dynamic_cast<InputEventMouseButton*>(click[1].get());
    ASSERT_TRUE(press);
    EXPECT_EQ(press->ButtonIndex(), MouseButton::Right);
    EXPECT_EQ(press->Position(), Vector2(640, 360));
    EXPECT_EQ(dynamic_cast<InputEventMouseMotion*>(steps[6].Events[0].get())->Position(), Vector2(10, 20));
}

TEST(InputScript, TypedTextKeepsSpacesAndWholeCharacters) {
    // The first space after "type" separates the word from its text and the second belongs to the
    // text. Each ñ is two bytes in UTF-8 but must arrive as one event with one code point.
    auto script = InputScript::Parse("5 type  Hola, ñandú!\n");
    ASSERT_TRUE(script);
    std::u32string got;
    for (const auto& e : script->Steps()[0].Events) got += dynamic_cast<InputEventKey*>(e.get())->Unicode();
    EXPECT_EQ(got, U" Hola, ñandú!");
}

TEST(InputScript, RefusesBadLinesNamingThem) {
    // Says needs to be only a part of the error, so most cases leave out the line number and some
    // the end of the message.
    struct Case {
        const char* Text;
        const char* Says;
    };
    const Case cases[] = {
        {"x key A", "line 1: the frame must be a positive number, not 'x'"},
        {"0 key A", "line 1: the frame must be a positive number"},
        {"1 key A\n2 key Hyper+A", "line 2: unknown key 'Hyper+A'"},
        {"1 key NoSuchKey", "unknown key 'NoSuchKey'"},
        {"1 press", "unknown key ''"},
        {"1 type", "'type' needs the text to type"},
        {"1 type \xC3", "not UTF-8"},
        {"1 click 10", "'click' takes x and y in pixels"},
        {"1 click 10 -4", "'click' takes x and y in pixels"},
        {"1 click 1 2 middle", "a click is left or right, not 'middle'"},
        {"1 move 1 2 3", "too many words"},
        {"1 screenshot", "'screenshot' takes a PNG path"},
        {"1 jump", "unknown step 'jump'"},
        {"1 wait", "'wait' takes the most seconds to wait"},
        {"1 wait 0 log x", "'wait' takes the most seconds to wait"},
        {"1 wait 10 sky x", "a wait is for the log, the screen or a file, not 'sky'"},
        {"1 wait 10 log", "'wait' needs the text to wait for"},
        {"1 wait 10 screen ", "'wait' needs the text to wait for"},
        {"1 wait 10 file", "a file wait takes the file, then the text"},
        {"1 wait 10 file /tmp/a.txt", "'wait' needs the text to wait for"},
        {"1 wait 10 log \xC3", "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        auto script = InputScript::Parse(c.Text);
        ASSERT_FALSE(script);
        EXPECT_NE(script.ErrorText().find(c.Says), std::string::npos) << script.ErrorText();
    }
    // A file that cannot be read fails the same way as a bad line, but the error names the path
    // since there is no line to blame.
    auto missing = InputScript::Load("/nonexistent/steps.txt");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.ErrorText(), "cannot read the input script /nonexistent/steps.txt");
}

TEST(InputScript, HandsOutEachStepOnceWhenItsFrameComes) {
    // In frame order this is B at 1, A and C at 3, D at 7.
    auto script = InputScript::Parse("3 key A\n1 key B\n3 key C\n7 key D\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->TakeDue(1).size(), 1u);
    EXPECT_TRUE(script->TakeDue(2).empty());
    EXPECT_EQ(script->TakeDue(3).size(), 2u);
    // Asking again for the same frame gives nothing, as steps already handed out are not repeated.
    EXPECT_TRUE(script->TakeDue(3).empty());
    EXPECT_EQ(script->Left(), 1u);
    EXPECT_EQ(script->TakeDue(100).size(), 1u);  // a late frame still plays what it skipped
    EXPECT_EQ(script->Left(), 0u);
}

TEST(InputScript, ReadsWaitsWithTheirTextWhole) {
    // A wait line gives the frame, the most seconds to wait, where to look and then the text,
    // which runs to the end of the line with its spaces.
    auto script = InputScript::Parse("5 wait 60 log [game] Ana enters the world\n"
                                     "6 wait 20 screen  Comprar\n"
                                     "7 wait 90 file /tmp/server.txt Ana signs in\n");
    ASSERT_TRUE(script) << script.ErrorText();
    using Kind = InputScript::Step::Wait::Kind;
    const auto& steps = script->Steps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].Until.What, Kind::Log);
    EXPECT_EQ(steps[0].Until.Seconds, 60);
    EXPECT_EQ(steps[0].Until.Text, "[game] Ana enters the world");
    EXPECT_TRUE(steps[0].Events.empty());
    EXPECT_EQ(steps[1].Until.What, Kind::Screen);
    // Of the two spaces after "screen" one is the separator, so the other stays in the text.
    EXPECT_EQ(steps[1].Until.Text, " Comprar");
    EXPECT_EQ(steps[2].Until.What, Kind::File);
    // For a file wait the first word is the path and the rest of the line is the text, so the path
    // ends at the first space.
    EXPECT_EQ(steps[2].Until.Path, "/tmp/server.txt");
    EXPECT_EQ(steps[2].Until.Text, "Ana signs in");
}

TEST(InputScript, AWaitHoldsTheLaterStepsWhoseFramesThenCountFromItsEnd) {
    auto script = InputScript::Parse("1 key A\n3 wait 10 screen Listo\n3 key B\n5 key C\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->TakeDue(1).size(), 1u);
    auto due = script->TakeDue(3);
    ASSERT_EQ(due.size(), 1u);  // the wait, not the key of its frame after it
    // The wait is handed out like any step, and Waiting points at that same step until it is met.
    ASSERT_EQ(script->Waiting(), due[0]);
    // Frames 4 to 49 are 46 calls that give nothing, which is the count HeldFrames must report.
    for (long frame = 4; frame < 50; ++frame) EXPECT_TRUE(script->TakeDue(frame).empty());
    EXPECT_EQ(script->HeldFrames(), 46);
    script->Met();
    EXPECT_EQ(script->Waiting(), nullptr);
    // The frame it was met stands for the wait's own: the key of its frame comes next, the frame 5 one after.
    EXPECT_EQ(script->TakeDue(50).size(), 1u);
    // With the 46 held frames taken off, frame 50 counts as 4 and frame 51 as 5. The key of frame
    // 3 is therefore due at 50, and the key of frame 5 not before 51.
    EXPECT_EQ(script->TakeDue(51).size(), 1u);
    EXPECT_EQ(script->Left(), 0u);
}

TEST(InputScript, ALogWaitHearsLinesSinceTheWaitBeforeItWasMet) {
    auto script = InputScript::Parse("1 wait 10 log mark one\n2 key A\n4 wait 10 log mark two\n5 key B\n");
    ASSERT_TRUE(script);
    script->Heard("[probe] mark two");  // before the first wait is met: not for the second
    ASSERT_EQ(script->TakeDue(1).size(), 1u);
    EXPECT_NE(script->Waiting(), nullptr);
    script->Heard("[probe] something else");
    EXPECT_TRUE(script->TakeDue(2).empty());
    // The text may stand anywhere in the line. For a log wait Heard ends the wait by itself, with
    // no call to Met.
    script->Heard("[probe] mark one, at last");
    EXPECT_EQ(script->Waiting(), nullptr);
    // The wait held one frame, frame 2, so frame 3 now counts as the script's frame 2.
    EXPECT_EQ(script->TakeDue(3).size(), 1u);  // the key of frame 2
    script->Heard("mark two");                 // before its wait is reached: it counts
    // Frame 6 less the one held frame is 5, which makes both the wait of frame 4 and the key of
    // frame 5 due. The wait is already met, so it does not hold the key back.
    EXPECT_EQ(script->TakeDue(6).size(), 2u);  // the wait, met already, and the key after it
    EXPECT_EQ(script->Waiting(), nullptr);
    EXPECT_EQ(script->Left(), 0u);
}

TEST(InputScript, LinesDoNotMeetScreenOrFileWaits) {
    auto script = InputScript::Parse("1 wait 10 screen Listo\n2 wait 10 file f.txt Listo\n");
    ASSERT_TRUE(script);
    script->TakeDue(1);
    script->Heard("Listo");
    // The same text that would end a log wait leaves a screen wait standing; the caller has to
    // look at the screen and call Met.
    EXPECT_NE(script->Waiting(), nullptr);
    script->Met();
    script->TakeDue(2);
    script->Heard("Listo");
    ASSERT_NE(script->Waiting(), nullptr);
    // The line number shows that the second wait is the one pending, and not the first still held.
    EXPECT_EQ(script->Waiting()->Line, 2);
}
