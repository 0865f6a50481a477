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

    auto* tab = dynamic_cast<InputEventKey*>(steps[0].Events[0].get());
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->Keycode(), Key::Tab);
    EXPECT_TRUE(tab->ShiftPressed());
    EXPECT_TRUE(tab->Pressed());
    EXPECT_FALSE(steps[0].Events[1]->IsPressed());

    const auto& typed = steps[2].Events;
    ASSERT_EQ(typed.size(), std::string("ana@correo.com").size());
    EXPECT_EQ(dynamic_cast<InputEventKey*>(typed[3].get())->Unicode(), U'@');

    EXPECT_EQ(steps[3].Events.size(), 1u);  // a held key: pressed only
    EXPECT_TRUE(steps[3].Events[0]->IsPressed());
    EXPECT_FALSE(steps[4].Events[0]->IsPressed());

    const auto& click = steps[5].Events;
    ASSERT_EQ(click.size(), 3u);  // moves there, then presses and releases
    auto* press = dynamic_cast<InputEventMouseButton*>(click[1].get());
    ASSERT_TRUE(press);
    EXPECT_EQ(press->ButtonIndex(), MouseButton::Right);
    EXPECT_EQ(press->Position(), Vector2(640, 360));
    EXPECT_EQ(dynamic_cast<InputEventMouseMotion*>(steps[6].Events[0].get())->Position(), Vector2(10, 20));
}

TEST(InputScript, TypedTextKeepsSpacesAndWholeCharacters) {
    auto script = InputScript::Parse("5 type  Hola, ñandú!\n");
    ASSERT_TRUE(script);
    std::u32string got;
    for (const auto& e : script->Steps()[0].Events) got += dynamic_cast<InputEventKey*>(e.get())->Unicode();
    EXPECT_EQ(got, U" Hola, ñandú!");
}

TEST(InputScript, RefusesBadLinesNamingThem) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        auto script = InputScript::Parse(c.Text);
        ASSERT_FALSE(script);
        EXPECT_NE(script.ErrorText().find(c.Says), std::string::npos) << script.ErrorText();
    }
    auto missing = InputScript::Load("/nonexistent/steps.txt");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.ErrorText(), "cannot read the input script /nonexistent/steps.txt");
}

TEST(InputScript, HandsOutEachStepOnceWhenItsFrameComes) {
    auto script = InputScript::Parse("3 key A\n1 key B\n3 key C\n7 key D\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->TakeDue(1).size(), 1u);
    EXPECT_TRUE(script->TakeDue(2).empty());
    EXPECT_EQ(script->TakeDue(3).size(), 2u);
    EXPECT_TRUE(script->TakeDue(3).empty());
    EXPECT_EQ(script->Left(), 1u);
    EXPECT_EQ(script->TakeDue(100).size(), 1u);  // a late frame still plays what it skipped
    EXPECT_EQ(script->Left(), 0u);
}
