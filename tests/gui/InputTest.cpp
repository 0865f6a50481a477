/*
 * Checks the input path from raw SDL events up to scene nodes. The first tests compare key numbers
 * and names and feed hand-built SDL events to an SdlInputTranslator, which returns engine events.
 * The later ones build engine events directly and either apply them to the held state in Input at
 * once, push them through the root viewport to recording nodes, or queue them with ParseInputEvent
 * until SceneTree::ProcessFrame delivers them. InputMap and Input are reached through static
 * calls, so the tests that change them use a fixture that resets both around each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/input/Input.h"
#include "engine/core/input/InputMap.h"
#include "engine/drivers/sdl/SdlInputTranslator.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace engine;

namespace {
// Without a logical key the event uses the physical one for both, as on a US layout. Key::None
// marks "not given", so this helper cannot build an event whose logical key is None.
// KeyEvent(Key::W, true, Key::Z) gives physical W and logical Z.
Ref<InputEventKey> KeyEvent(Key physical, bool pressed, Key logical = Key::None) {
    auto k = MakeRef<InputEventKey>();
    k->SetPhysicalKeycode(physical);
    k->SetKeycode(logical == Key::None ? physical : logical);
    k->SetPressed(pressed);
    return k;
}

// Sets the physical key and nothing else, so the binding carries no logical key to match by. The
// tests can then tell a match by position from a match by letter.
Ref<InputEventKey> PhysicalBinding(Key k) {
    auto e = MakeRef<InputEventKey>();
    e->SetPhysicalKeycode(k);
    return e;
}

// The event starts zeroed, so fields not named here hold no stray values. The pressed state is
// derived from the type, which keeps the two from contradicting each other.
SDL_Event SdlKey(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap::LoadDefaults();
        Input::ReleaseAll();
    }
    // Resets again afterwards because a test may end with something held:
    // HeldStateOfActionsKeysAndButtons leaves the right mouse button down, and that state would
    // outlive the test.
    void TearDown() override {
        InputMap::LoadDefaults();
        Input::ReleaseAll();
    }
};
} // namespace

// Stored bindings refer to keys by number, so renumbering an enumerator would make them mean
// another key. Keys that type a character use its upper-case ASCII code, such as A at 65, while
// the special keys lie above 4194304 (1 << 22): Escape is that plus 1. F1 to F12 and Kp0 to Kp9
// run without gaps, 4194332 to 4194343 and 4194438 to 4194447.
TEST(KeyCodes, NumbersMatchTheStoredBindings) {
    struct Case { Key key; int64_t number; };
    const Case cases[] = {
        {Key::Escape, 4194305}, {Key::Tab, 4194306}, {Key::Backspace, 4194308}, {Key::Enter, 4194309},
        {Key::KpEnter, 4194310}, {Key::Insert, 4194311}, {Key::Delete, 4194312}, {Key::Home, 4194317},
        {Key::End, 4194318}, {Key::Left, 4194319}, {Key::Up, 4194320}, {Key::Right, 4194321}, {Key::Down, 4194322},
        {Key::Pageup, 4194323}, {Key::Pagedown, 4194324}, {Key::Shift, 4194325}, {Key::Ctrl, 4194326},
        {Key::Meta, 4194327}, {Key::Alt, 4194328}, {Key::Capslock, 4194329}, {Key::Numlock, 4194330},
        {Key::F1, 4194332}, {Key::F12, 4194343}, {Key::Kp0, 4194438}, {Key::Kp9, 4194447},
        {Key::Space, 32}, {Key::Key0, 48}, {Key::Key9, 57}, {Key::A, 65}, {Key::Z, 90},
    };
    for (const Case& c : cases) EXPECT_EQ(int64_t(c.key), c.number) << GetKeycodeString(c.key);
}

// A scancode names a place on the keyboard, so the result does not depend on the active layout.
// Left and right Shift fold into one key, 4194325, and both Alts into 4194328, but keypad digits
// stay apart from the top row: 1 is 49 and keypad 1 is 4194439.
TEST(KeyCodes, SdlScancodesGiveUsLayoutPhysicalKeys) {
    struct Case { SDL_Scancode sc; int64_t number; };
    const Case cases[] = {
        {SDL_SCANCODE_A, 65}, {SDL_SCANCODE_W, 87}, {SDL_SCANCODE_Z, 90}, {SDL_SCANCODE_1, 49}, {SDL_SCANCODE_0, 48},
        {SDL_SCANCODE_ESCAPE, 4194305}, {SDL_SCANCODE_RETURN, 4194309}, {SDL_SCANCODE_KP_ENTER, 4194310},
        {SDL_SCANCODE_DELETE, 4194312}, {SDL_SCANCODE_LEFT, 4194319}, {SDL_SCANCODE_UP, 4194320},
        {SDL_SCANCODE_RIGHT, 4194321}, {SDL_SCANCODE_DOWN, 4194322}, {SDL_SCANCODE_LSHIFT, 4194325},
        {SDL_SCANCODE_RSHIFT, 4194325}, {SDL_SCANCODE_LCTRL, 4194326}, {SDL_SCANCODE_LALT, 4194328},
        {SDL_SCANCODE_RALT, 4194328}, {SDL_SCANCODE_TAB, 4194306}, {SDL_SCANCODE_BACKSPACE, 4194308},
        {SDL_SCANCODE_SPACE, 32}, {SDL_SCANCODE_F1, 4194332}, {SDL_SCANCODE_F12, 4194343},
        {SDL_SCANCODE_KP_0, 4194438}, {SDL_SCANCODE_KP_1, 4194439}, {SDL_SCANCODE_KP_9, 4194447},
        {SDL_SCANCODE_SEMICOLON, 59}, {SDL_SCANCODE_GRAVE, 96}, {SDL_SCANCODE_MINUS, 45},
        {SDL_SCANCODE_PAGEUP, 4194323}, {SDL_SCANCODE_CAPSLOCK, 4194329},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int64_t(SdlInputTranslator::PhysicalFromScancode(c.sc)), c.number) << SDL_GetScancodeName(c.sc);
}

TEST(KeyCodes, LogicalKeyFollowsTheLayout) {
    // An AZERTY layout puts 'a' where a US keyboard has Q: logical A, physical Q.
    SdlInputTranslator t;
    SDL_Event e = SdlKey(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a);
    // Translate returns a list because one SDL event can become several engine events, as text and
    // wheel input do further down. The size is asserted first, since the next lines index into the
    // list.
    auto events = t.Translate(&e);
    ASSERT_EQ(events.size(), 1u);
    auto* k = dynamic_cast<InputEventKey*>(events[0].get());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Keycode(), Key::A);
    EXPECT_EQ(k->PhysicalKeycode(), Key::Q);
    EXPECT_TRUE(k->Pressed());
    // The Spanish layout's ñ key reports its upper-case letter.
    EXPECT_EQ(int64_t(SdlInputTranslator::KeycodeFromSdl(0xF1, SDL_SCANCODE_SEMICOLON)), 0xD1);
    // Keypad Enter keeps its own key, 4194310, and is not merged with the main Enter at 4194309;
    // the "chat" action below binds the two separately.
    EXPECT_EQ(SdlInputTranslator::KeycodeFromSdl(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), Key::KpEnter);
    EXPECT_EQ(SdlInputTranslator::KeycodeFromSdl(SDLK_F5, SDL_SCANCODE_F5), Key::F5);
}

// Modifier bits are or'ed onto the key number and written as prefixes in a fixed order, Ctrl
// before Shift. A code without a name of its own is written as its character in UTF-8: 0xD1 gives
// the two bytes C3 91.
TEST(KeyCodes, NamesAsTheEngineWritesThem) {
    struct Case { int64_t code; const char* name; };
    const Case cases[] = {
        {int64_t(Key::A), "A"}, {int64_t(Key::Space), "Space"}, {int64_t(Key::Escape), "Escape"},
        {int64_t(Key::F1), "F1"}, {int64_t(Key::Kp1), "Kp 1"}, {int64_t(Key::KpEnter), "Kp Enter"},
        {int64_t(Key::Pageup), "PageUp"}, {int64_t(Key::Key7), "7"}, {int64_t(Key::Comma), "Comma"},
        {int64_t(Key::Ctrl), "Ctrl"}, {int64_t(Key::Quoteleft), "QuoteLeft"},
        {int64_t(Key::A) | int64_t(KeyModifierMask::Ctrl) | int64_t(KeyModifierMask::Shift), "Ctrl+Shift+A"},
        {0xD1, "\xC3\x91"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetKeycodeString(c.code), c.name);
    // The reverse lookup takes the same spelling, including the space in "Kp 1". An unknown name
    // gives Key::None instead of failing.
    EXPECT_EQ(FindKeycode("Kp 1"), Key::Kp1);
    EXPECT_EQ(FindKeycode("nothing"), Key::None);
}

TEST(SdlTranslation, KeysModifiersEchoAndText) {
    SdlInputTranslator t;
    // Shift's own press already carries KMOD_LSHIFT, so the resulting event reports Shift both as
    // its key and as a held modifier.
    SDL_Event down = SdlKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    auto ev = t.Translate(&down);
    ASSERT_EQ(ev.size(), 1u);
    auto* shift = static_cast<InputEventKey*>(ev[0].get());
    EXPECT_EQ(shift->Keycode(), Key::Shift);
    EXPECT_TRUE(shift->ShiftPressed());

    // The last argument is SDL's repeat flag. A repeated key-down still produces an event, marked
    // as an echo so that actions can ignore it.
    SDL_Event rep = SdlKey(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e, KMOD_LSHIFT, 1);
    ev = t.Translate(&rep);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_TRUE(static_cast<InputEventKey*>(ev[0].get())->Echo());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Two characters take four bytes here, and the text must become one event per code point, not
    // per byte: U+00E9, then U+00F1. These events carry a character but no key, hence Key::None
    // below.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xC3\xA9\xC3\xB1");  // "éñ"
    ev = t.Translate(&text);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(static_cast<InputEventKey*>(ev[0].get())->Unicode(), U'\u00E9');
    EXPECT_EQ(static_cast<InputEventKey*>(ev[1].get())->Unicode(), U'\u00F1');
    EXPECT_EQ(static_cast<InputEventKey*>(ev[1].get())->Keycode(), Key::None);
}

TEST(SdlTranslation, MouseButtonsWheelAndMotionInLogicalUnits) {
    SdlInputTranslator t;
    // Positions and relative motion are divided by this scale: the click at (100, 40) arrives at
    // (50, 20), the wheel at (10, 20) becomes (5, 10), and a move by (4, -2) becomes (2, -1).
    t.SetContentScale(2);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 100;
    e.button.y = 40;
    e.button.clicks = 2;
    auto ev = t.Translate(&e);
    ASSERT_EQ(ev.size(), 1u);
    auto* mb = static_cast<InputEventMouseButton*>(ev[0].get());
    EXPECT_EQ(mb->ButtonIndex(), MouseButton::Right);
    EXPECT_TRUE(mb->DoubleClick());
    EXPECT_EQ(mb->Position(), Vector2(50, 20));
    // The mask already includes the button whose press is being reported.
    EXPECT_EQ(mb->ButtonMask(), int(MouseButtonMask::Right));

    // SDL sends one event per wheel step and no release, so the translator makes a press and a
    // release out of it. Without the second one the wheel button would stay held. A negative y
    // means down.
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = -1;
    w.wheel.preciseY = -1;
    w.wheel.mouseX = 10;
    w.wheel.mouseY = 20;
    ev = t.Translate(&w);
    ASSERT_EQ(ev.size(), 2u);
    auto* p = static_cast<InputEventMouseButton*>(ev[0].get());
    auto* r = static_cast<InputEventMouseButton*>(ev[1].get());
    EXPECT_EQ(p->ButtonIndex(), MouseButton::WheelDown);
    EXPECT_TRUE(p->Pressed());
    EXPECT_FALSE(r->Pressed());
    EXPECT_EQ(p->Position(), Vector2(5, 10));

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 30;
    m.motion.y = 50;
    m.motion.xrel = 4;
    m.motion.yrel = -2;
    // The right button pressed above was never released, yet the expected mask is Left alone: for
    // motion the mask comes from this field and not from earlier events.
    m.motion.state = SDL_BUTTON_LMASK;
    ev = t.Translate(&m);
    ASSERT_EQ(ev.size(), 1u);
    auto* mm = static_cast<InputEventMouseMotion*>(ev[0].get());
    EXPECT_EQ(mm->Relative(), Vector2(2, -1));
    EXPECT_EQ(mm->ButtonMask(), int(MouseButtonMask::Left));
}

TEST_F(InputFixture, ActionsMatchByPhysicalKeyAndIgnoreExtraModifiers) {
    InputMap::AddAction("move_up");
    InputMap::ActionAddEvent("move_up", PhysicalBinding(Key::W));
    InputMap::ActionAddEvent("move_up", PhysicalBinding(Key::W));  // same binding once
    EXPECT_EQ(InputMap::ActionGetEvents("move_up").size(), 1u);

    // AZERTY: the key at W's place types Z; the binding still matches by position.
    auto z = KeyEvent(Key::W, true, Key::Z);
    z->SetShiftPressed(true);
    EXPECT_TRUE(z->IsActionPressed("move_up"));
    // The second argument admits echoes and the third demands that the modifiers match exactly.
    EXPECT_FALSE(z->IsActionPressed("move_up", false, true));  // exact match refuses the Shift
    // This key types the same letter as the event above but sits at Z's place, so a binding to
    // physical W must refuse it.
    EXPECT_FALSE(KeyEvent(Key::Z, true)->IsAction("move_up"));

    auto echo = KeyEvent(Key::W, true);
    echo->SetEcho(true);
    EXPECT_FALSE(echo->IsActionPressed("move_up"));
    EXPECT_TRUE(echo->IsActionPressed("move_up", true));
    EXPECT_TRUE(KeyEvent(Key::W, false)->IsActionReleased("move_up"));

    // Unknown and unbound actions are never an error.
    EXPECT_FALSE(z->IsAction("nothing"));
    // Erasing the events leaves a known action that nothing can trigger; EraseAction below removes
    // the name as well.
    InputMap::ActionEraseEvents("move_up");
    EXPECT_TRUE(InputMap::HasAction("move_up"));
    EXPECT_FALSE(z->IsAction("move_up"));
    InputMap::EraseAction("move_up");
    EXPECT_FALSE(InputMap::HasAction("move_up"));
    // No test adds "ui_cancel". It comes from LoadDefaults in SetUp, so Escape works without
    // further setup.
    EXPECT_TRUE(KeyEvent(Key::Escape, true)->IsActionPressed("ui_cancel"));
}

TEST_F(InputFixture, HeldStateOfActionsKeysAndButtons) {
    InputMap::AddAction("chat");
    InputMap::ActionAddEvent("chat", PhysicalBinding(Key::Enter));
    InputMap::ActionAddEvent("chat", PhysicalBinding(Key::KpEnter));
    // UpdateStateFrom takes effect at once, with no tree and no frame, unlike ParseInputEvent,
    // which queues.
    Input::UpdateStateFrom(*KeyEvent(Key::Enter, true));
    Input::UpdateStateFrom(*KeyEvent(Key::KpEnter, true));
    EXPECT_TRUE(Input::IsActionPressed("chat"));
    EXPECT_TRUE(Input::IsPhysicalKeyPressed(Key::Enter));
    // Releasing one of two held bindings keeps the action held.
    Input::UpdateStateFrom(*KeyEvent(Key::Enter, false));
    EXPECT_TRUE(Input::IsActionPressed("chat"));
    EXPECT_FALSE(Input::IsKeyPressed(Key::Enter));
    Input::UpdateStateFrom(*KeyEvent(Key::KpEnter, false));
    EXPECT_FALSE(Input::IsActionPressed("chat"));

    auto mb = MakeRef<InputEventMouseButton>();
    mb->SetButtonIndex(MouseButton::Right);
    mb->SetPressed(true);
    // A button event also moves the known mouse position; no motion event is needed before
    // GetMousePosition returns (12, 34).
    mb->SetGlobalPosition({12, 34});
    Input::UpdateStateFrom(*mb);
    EXPECT_TRUE(Input::IsMouseButtonPressed(MouseButton::Right));
    EXPECT_FALSE(Input::IsMouseButtonPressed(MouseButton::Left));
    EXPECT_EQ(Input::GetMousePosition(), Vector2(12, 34));
}

namespace {
// Points at a vector local to the running test. Recorder writes through it unchecked, so it must
// be set before the first event reaches a Recorder and stay valid while events can still arrive.
std::vector<std::string>* gLog = nullptr;

class Recorder : public Node {
public:
    explicit Recorder(std::string tag, std::string handleAt = "") : _tag(std::move(tag)), _handleAt(std::move(handleAt)) {}
    void _Input(const Ref<InputEvent>&) override { Hit("input"); }
    void _UnhandledKeyInput(const Ref<InputEvent>&) override { Hit("key"); }
    void _UnhandledInput(const Ref<InputEvent>&) override { Hit("unhandled"); }

private:
    // Logs before marking the event as handled, so the node that stops an event still shows up as
    // the last entry.
    void Hit(const std::string& stage) {
        gLog->push_back(_tag + ":" + stage);
        if (stage == _handleAt) GetViewport()->SetInputAsHandled();
    }
    std::string _tag, _handleAt;
};
} // namespace

// The tree order is a, a1, b, and each stage walks it backwards: b, a1, a. A stage visits all
// nodes before the next one begins, so a's _Input runs before b's _UnhandledKeyInput.
TEST_F(InputFixture, NodesReceiveEventsInReverseTreeOrderStageByStage) {
    std::vector<std::string> log;
    gLog = &log;
    SceneTree tree;
    auto* a = new Recorder("a");
    auto* a1 = new Recorder("a1");
    auto* b = new Recorder("b");
    a->AddChild(a1);
    tree.Root()->AddChild(a);
    tree.Root()->AddChild(b);
    tree.Root()->PushInput(KeyEvent(Key::A, true));
    EXPECT_EQ(log, (std::vector<std::string>{"b:input", "a1:input", "a:input", "b:key", "a1:key", "a:key", "b:unhandled",
                                             "a1:unhandled", "a:unhandled"}));

    // A node marking the event handled in _Input stops it there; mouse events skip the key stage.
    log.clear();
    // This node handles the event at the key stage, so all four _Input calls still run and c:key
    // is the fifth and last entry.
    auto* c = new Recorder("c", "key");
    tree.Root()->AddChild(c);
    tree.Root()->PushInput(KeyEvent(Key::A, true));
    EXPECT_EQ(log, (std::vector<std::string>{"c:input", "b:input", "a1:input", "a:input", "c:key"}));
    EXPECT_TRUE(tree.Root()->IsInputHandled());
    log.clear();
    tree.Root()->PushInput(MakeRef<InputEventMouseMotion>());
    // Four nodes times two stages make 8 entries, and index 4 is the first of the second stage.
    // The previous event ended up handled, yet this one reaches everyone: the mark belongs to a
    // single event.
    EXPECT_EQ(log.size(), 8u);
    EXPECT_EQ(log[4], "c:unhandled");

    // Queued events arrive at the start of the next frame.
    log.clear();
    Input::ParseInputEvent(KeyEvent(Key::B, true));
    EXPECT_TRUE(log.empty());
    tree.ProcessFrame(0.016);
    EXPECT_EQ(log.front(), "c:input");
    gLog = nullptr;
}

namespace {
// What a node's process callback sees of one action, frame by frame.
class ActionWatcher : public Node {
public:
    void _Ready() override { SetProcess(true); }
    // Each entry joins the held state with both edges, so "- just-pressed just-released" means
    // that the key went down and up before this callback ran.
    void _Process(double) override {
        Seen.push_back(std::string(Input::IsActionPressed("move_up") ? "held" : "-") +
                       (Input::IsActionJustPressed("move_up") ? " just-pressed" : "") +
                       (Input::IsActionJustReleased("move_up") ? " just-released" : ""));
    }
    std::vector<std::string> Seen;
};
} // namespace

TEST_F(InputFixture, ATapBetweenTwoFramesCountsAsJustPressedInItsFrame) {
    InputMap::AddAction("move_up");
    InputMap::ActionAddEvent("move_up", PhysicalBinding(Key::W));
    SceneTree tree;
    auto* w = new ActionWatcher();
    tree.Root()->AddChild(w);
    // Press and release both arrive before one frame: pressed for that frame only, never held.
    Input::ParseInputEvent(KeyEvent(Key::W, true));
    Input::ParseInputEvent(KeyEvent(Key::W, false));
    tree.ProcessFrame(1.0 / 30);
    // The second frame gets no events and must log a bare "-", which shows that the edges last for
    // one frame only.
    tree.ProcessFrame(1.0 / 30);
    // A held key: pressed in one frame, released in a later one.
    Input::ParseInputEvent(KeyEvent(Key::W, true));
    tree.ProcessFrame(1.0 / 30);
    tree.ProcessFrame(1.0 / 30);
    Input::ParseInputEvent(KeyEvent(Key::W, false));
    tree.ProcessFrame(1.0 / 30);
    // One entry per ProcessFrame call: the tap, the idle frame after it, then press, hold and
    // release of the second key stroke.
    EXPECT_EQ(w->Seen, (std::vector<std::string>{"- just-pressed just-released", "-", "held just-pressed", "held",
                                                 "- just-released"}));
}
