/*
 * Pins down how a parchment window fits its body, places itself in its layer's focus rectangle,
 * answers dragging and Esc, and animates and stacks when opened; the confirm dialog and the
 * screen's close seal are covered alongside. WindowTest holds a 1200 by 800 root with a layer of
 * the same size, Add puts a hidden window into it, and Open shows it. A size change starts at the
 * body's minimum size, sets the scroll area's custom minimum, and from there reaches the frame and
 * the window. Settle runs that layout, so tests call it before they measure.
 */
#include <gtest/gtest.h>

#include "UI/Kit/ConfirmDialog.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Kit/SealCloseButton.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/KitTestUtil.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/Key.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/ScrollContainer.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

// Content of a fixed minimum size.
class Filler : public Control {
public:
    explicit Filler(Vector2 min) : _min(min) {}
    void SetMin(Vector2 m) {
        _min = m;
        // Tells the layout that _GetMinimumSize now answers differently; the tests that resize the
        // body of an open window depend on it.
        UpdateMinimumSize();
    }

protected:
    Vector2 _GetMinimumSize() const override { return _min; }

private:
    Vector2 _min;
};

// A window with a Filler as its whole body. The filler joins the body in _Ready, after the base
// class has run its own, and Content stays reachable so that a test can resize it later.
class TestWindow : public ParchmentWindow {
public:
    explicit TestWindow(Vector2 content, const std::string& title = "Inventario") : ParchmentWindow(title), Content(new Filler(content)) {}
    Filler* Content;

protected:
    void _Ready() override {
        ParchmentWindow::_Ready();
        Body()->AddChild(Content);
    }
};

Ref<InputEventKey> Esc() {
    auto e = MakeRef<InputEventKey>();
    e->SetKeycode(Key::Escape);
    e->SetPressed(true);
    return e;
}

class WindowTest : public ::testing::Test {
protected:
    // Root and layer are sized separately because later tests change one without the other: drag
    // limits are checked against the root, clamping against the layer.
    WindowTest() {
        kittest::UseResources();
        tree.Root()->SetSize({1200, 800});
        layer = new WindowLayer();
        layer->SetTheme(MorvekTheme::Get());
        tree.Root()->AddChild(layer);
        layer->SetSize({1200, 800});
    }
    // setup runs before the window enters the tree, so options such as fill, modal or closable are
    // in place when _Ready runs. The window comes back still hidden, and belongs to the layer.
    TestWindow* Add(Vector2 content, std::function<void(TestWindow*)> setup = {}) {
        auto* w = new TestWindow(content);
        if (setup) setup(w);
        layer->AddChild(w);
        kittest::Settle(tree);
        return w;
    }
    // The frame's chrome around the scroll area.
    Vector2 Chrome(TestWindow* w) {
        // The difference of the two minimum sizes is what the frame adds around the scroll area,
        // so the expectations need no theme margins written into them.
        return w->FramePanel()->GetCombinedMinimumSize() - w->ScrollForTests()->GetCombinedMinimumSize();
    }
    // The events go straight to the header, past the viewport's hit test, so a drag works even
    // where the window lies mostly off screen. The whole distance comes in one motion.
    void Drag(TestWindow* w, Vector2 by) {
        Control* header = w->HeaderForTests();
        auto press = MakeRef<InputEventMouseButton>();
        press->SetButtonIndex(MouseButton::Left);
        press->SetPressed(true);
        header->CallGuiInputInternal(press);
        auto move = MakeRef<InputEventMouseMotion>();
        move->SetRelative(by);
        header->CallGuiInputInternal(move);
        auto release = MakeRef<InputEventMouseButton>();
        release->SetButtonIndex(MouseButton::Left);
        release->SetPressed(false);
        header->CallGuiInputInternal(release);
    }

    SceneTree tree;
    WindowLayer* layer = nullptr;
};

} // namespace

TEST_F(WindowTest, ConstructedHiddenWithTheTitleInCapitals) {
    auto* w = new TestWindow({100, 100}, "Bóveda del clan");
    EXPECT_FALSE(w->Visible());
    // The capitals must cover accented letters too: ó becomes Ó, which a conversion of ASCII
    // letters alone would leave as it is.
    EXPECT_EQ(w->Title(), "BÓVEDA DEL CLAN");
    EXPECT_EQ(w->MouseFilter(), Control::MouseFilterEnum::Stop);
    w->SetTitle("Próximo");
    EXPECT_EQ(w->Title(), "PRÓXIMO");
    delete w;  // never entered the tree: its parts go with it (the leak check would tell)
}

TEST_F(WindowTest, ChildrenInDrawOrderAndTheThemeOfTheClient) {
    TestWindow* w = Add({100, 100});
    // Later children draw over earlier ones, so the seal lies on the banner, the banner on the
    // header and the header on the frame.
    auto children = w->GetChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], w->FramePanel());
    EXPECT_EQ(children[1], w->HeaderForTests());
    EXPECT_EQ(children[2], w->BannerForTests());
    EXPECT_EQ(children[3], w->SealForTests());
    EXPECT_EQ(w->Theme(), MorvekTheme::Get());
    EXPECT_EQ(w->SealForTests()->TooltipText(), "Cerrar (Esc)");
}

TEST_F(WindowTest, SmallBodyTakesExactlyItsSizeAndATallOneScrollsWithinTheArea) {
    TestWindow* w = Add({300, 200});
    w->Open();
    kittest::Settle(tree);
    EXPECT_EQ(w->ScrollForTests()->CustomMinimumSize(), Vector2(300, 200));
    EXPECT_EQ(w->Size(), w->FramePanel()->GetCombinedMinimumSize());
    EXPECT_FALSE(w->ScrollForTests()->GetVScrollBar()->Visible());

    // The body wants 2000 pixels but the area has 500, so the scroll area gets 500 less the
    // chrome. Rounding down keeps a fractional chrome from pushing the window past the area.
    layer->SetFocus(Rect2(100, 50, 600, 500));
    w->Content->SetMin({300, 2000});
    kittest::Settle(tree);
    Vector2 chrome = Chrome(w);
    EXPECT_EQ(w->ScrollForTests()->CustomMinimumSize(), Vector2(300, std::floor(500 - chrome.Y)));
    EXPECT_LE(w->Size().Y, 500);

    // The chrome leaves less than 64 pixels either way here, so the minimum wins over the fit and
    // the window ends up taller than its area.
    layer->SetFocus(Rect2(0, 0, 90, 60));
    kittest::Settle(tree);
    EXPECT_EQ(w->ScrollForTests()->CustomMinimumSize(), Vector2(64, 64)) << "never below 64 pixels";
}

TEST_F(WindowTest, FillViewTakesTheWholeAreaAndFillWidthOnlyItsWidth) {
    layer->SetFocus(Rect2(100, 40, 800, 600));
    TestWindow* fill = Add({200, 100}, [](TestWindow* w) { w->SetFillView(true); });
    fill->Open();
    kittest::Settle(tree);
    Vector2 chrome = Chrome(fill);
    EXPECT_EQ(fill->ScrollForTests()->CustomMinimumSize(), Vector2(std::floor(800 - chrome.X), std::floor(600 - chrome.Y)));
    EXPECT_EQ(fill->ScrollForTests()->VerticalScrollMode(), ScrollContainer::ScrollMode::Disabled);
    // Size() cancels out on the two sides, so this asks that the scroll area and the chrome add up
    // to exactly 800 by 600. Given the floor above, that holds when the chrome is in whole pixels.
    EXPECT_EQ(fill->Size(), Vector2(800, 600) + (fill->Size() - fill->ScrollForTests()->CustomMinimumSize() - chrome));

    TestWindow* wide = Add({200, 100}, [](TestWindow* w) { w->SetFillWidth(true); });
    wide->Open();
    kittest::Settle(tree);
    // Only the width comes from the area; the height is still the body's own 100, and scrolling
    // stays available.
    EXPECT_EQ(wide->ScrollForTests()->CustomMinimumSize(), Vector2(std::floor(800 - Chrome(wide).X), 100));
    EXPECT_EQ(wide->ScrollForTests()->VerticalScrollMode(), ScrollContainer::ScrollMode::Auto);
}

TEST_F(WindowTest, WindowFollowsItsBodyBothWays) {
    TestWindow* w = Add({300, 200});
    w->Open();
    kittest::Settle(tree);
    Vector2 start = w->Size();
    // The chrome does not change, so the window changes by just what the body does: from 300 x 200
    // to 200 x 150 it loses 100 x 50. The second comparison is again with the starting size, not
    // the shrunken one.
    w->Content->SetMin({200, 150});
    kittest::Settle(tree);
    EXPECT_EQ(w->Size(), start - Vector2(100, 50));
    w->Content->SetMin({400, 260});
    kittest::Settle(tree);
    EXPECT_EQ(w->Size(), start + Vector2(100, 60));
}

TEST_F(WindowTest, OpensCentredInTheFocusAndStaysWhereTheUserPutIt) {
    layer->SetFocus(Rect2(200, 100, 800, 600));
    TestWindow* w = Add({300, 200});
    w->Open();
    kittest::Settle(tree);
    Vector2 size = w->Size();
    // The centre is rounded to whole pixels: a window 340 wide sits at 200 + (800 - 340) / 2 =
    // 430. The expectation must round with nearbyint as well, which by default sends halves to the
    // even neighbour.
    EXPECT_EQ(w->Position(), Vector2(std::nearbyint(200 + (800 - size.X) / 2), std::nearbyint(100 + (600 - size.Y) / 2)));

    // From the first drag on, a change of focus no longer centres the window; it is only pulled
    // back inside its parent. The next Open clears that mark and centres it again.
    Drag(w, {150, 80});
    EXPECT_TRUE(w->MovedForTests());
    Vector2 dropped = w->Position();
    layer->SetFocus(Rect2(0, 0, 500, 400));
    EXPECT_EQ(w->Position(), dropped) << "a moved window is not centred again";
    layer->SetSize({700, 500});
    layer->SetFocus(Rect2(0, 0, 400, 300));
    EXPECT_EQ(w->Position(), Vector2(std::min(dropped.X, 700 - w->Size().X), std::min(dropped.Y, 500 - w->Size().Y)))
        << "clamped into its parent";

    w->Close();
    w->Open();
    kittest::Settle(tree);
    EXPECT_FALSE(w->MovedForTests());
    EXPECT_EQ(w->Position(), Vector2(std::nearbyint((400 - w->Size().X) / 2), std::nearbyint((300 - w->Size().Y) / 2)));
}

TEST_F(WindowTest, DragKeepsEightyPixelsOnScreenAndTheHeaderBelowTheTop) {
    TestWindow* w = Add({300, 200});
    w->Open();
    kittest::Settle(tree);
    Drag(w, {-5000, -5000});
    // At the left 80 pixels of the window's right side stay visible, hence 80 minus its width; at
    // the top the limit is 0, so the header can always be reached.
    EXPECT_EQ(w->Position(), Vector2(80 - w->Size().X, 0));
    Drag(w, {9000, 9000});
    // At the far corner 80 pixels remain across and 40 down, which is most of the 46 pixel header.
    EXPECT_EQ(w->Position(), Vector2(1200 - 80, 800 - 40));

    w->SetDraggable(false);
    Vector2 at = w->Position();
    Drag(w, {-100, -100});
    EXPECT_EQ(w->Position(), at);
}

TEST_F(WindowTest, DragInATinyViewportTakesTheLowerBounds) {
    TestWindow* w = Add({300, 200});
    w->Open();
    kittest::Settle(tree);
    tree.Root()->SetSize({100, 30});  // y in [0, 30 - 40]: the bounds cross
    // The x limits are still in order, up to 100 - 80 = 20, but those for y are 0 and -10.
    // Dragging down and dragging up must both give 0, so the lower bound has to win; std::clamp
    // with crossed bounds would be undefined.
    Drag(w, {-2000, 50});
    EXPECT_EQ(w->Position(), Vector2(80 - w->Size().X, 0));
    Drag(w, {2000, -50});
    EXPECT_EQ(w->Position(), Vector2(100 - 80, 0));
}

TEST_F(WindowTest, EscRaisesCloseRequestedOnlyWhenVisibleAndClosable) {
    TestWindow* w = Add({100, 100});
    int asked = 0;
    w->CloseRequested.Connect([&] { ++asked; });
    tree.Root()->PushInput(Esc());
    EXPECT_EQ(asked, 0) << "hidden";
    EXPECT_FALSE(tree.Root()->IsInputHandled());

    w->Open();
    tree.Root()->PushInput(Esc());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(tree.Root()->IsInputHandled());
    EXPECT_TRUE(w->Visible()) << "the window never closes itself";

    TestWindow* fixed = Add({100, 100}, [](TestWindow* t) { t->SetClosable(false); });
    int fixedAsked = 0;
    fixed->CloseRequested.Connect([&] { ++fixedAsked; });
    // The first window is closed so that it cannot take the key, leaving only the question whether
    // the unclosable one does.
    w->Close();
    fixed->Open();
    tree.Root()->PushInput(Esc());
    EXPECT_EQ(fixedAsked, 0);
    EXPECT_FALSE(tree.Root()->IsInputHandled()) << "left to other handlers";
    EXPECT_FALSE(fixed->SealForTests()->Visible());
}

TEST_F(WindowTest, SealPressRaisesCloseRequested) {
    TestWindow* w = Add({100, 100});
    w->Open();
    int asked = 0;
    w->CloseRequested.Connect([&] { ++asked; });
    // The seal ends in the same signal as Esc, so an owner listens in one place for both.
    w->SealForTests()->Pressed.Emit();
    EXPECT_EQ(asked, 1);
}

TEST_F(WindowTest, OpeningAnimatesAndASecondOpenRestartsAndComesToTheFront) {
    TestWindow* a = Add({200, 100}, [](TestWindow* w) { w->SetModal(true); });
    TestWindow* b = Add({200, 100});
    a->Open();
    // No frame has run since Open: the starting pose is set at once, so the window is never drawn
    // at full size before its animation begins.
    EXPECT_EQ(a->Scale(), Vector2(1, 0.94f));
    EXPECT_EQ(a->Modulate().A, 0);
    // The pivot lies in the middle, so the window unfolds evenly upwards and downwards.
    EXPECT_EQ(a->PivotOffset(), a->Size() / 2);
    // Five frames of 0.05 s: the animation must be over within 0.25 s.
    for (int i = 0; i < 5; ++i) tree.ProcessFrame(0.05);
    EXPECT_EQ(a->Scale(), Vector2(1, 1));
    EXPECT_EQ(a->Modulate().A, 1);

    ColorRect* veil = a->VeilForTests();
    ASSERT_NE(veil, nullptr);
    // The veil is a sibling of the window, not its child, so the window's scale and fade do not
    // touch it. In return it has to be moved along whenever the window changes its place in the
    // order.
    EXPECT_EQ(veil->GetParent(), layer);
    EXPECT_EQ(veil->GetIndex() + 1, a->GetIndex()) << "directly behind its window";
    EXPECT_EQ(veil->Color(), MorvekTheme::Palette::Veil);

    b->Open();
    EXPECT_GT(b->GetIndex(), a->GetIndex());
    a->Open();
    EXPECT_EQ(a->Scale(), Vector2(1, 0.94f));
    EXPECT_EQ(a->Modulate().A, 0);
    // The last child is drawn on top; a was behind b until this second Open.
    EXPECT_EQ(a->GetIndex(), int(layer->GetChildren().size()) - 1);
    EXPECT_EQ(veil->GetIndex(), a->GetIndex() - 1);
    EXPECT_EQ(a->VeilForTests(), veil) << "one veil for the window's life";

    a->Close();
    EXPECT_FALSE(a->Visible());
    EXPECT_FALSE(veil->Visible());
}

TEST_F(WindowTest, BannerFitsItsTitleWithinItsLimits) {
    TestWindow* narrow = Add({100, 100});
    narrow->Open();
    kittest::Settle(tree);
    Vector2 m = narrow->BannerForTests()->GetCombinedMinimumSize();
    float w = narrow->Size().X;
    // The banner takes 60 per cent of the window but at most 80 pixels beyond its title, and is
    // then capped at the window's width less 140, though never below the title. A title of 100 in
    // a window of 300 gives min(180, 180) = 180, capped to 160; in a window of 200 it gives 120,
    // capped to 100.
    float expected = std::min(std::max(m.X, std::min(0.6f * w, m.X + 80)), std::max(m.X, w - 140));
    EXPECT_EQ(narrow->BannerForTests()->Size().X, expected);
    EXPECT_GE(narrow->BannerForTests()->Size().X, m.X) << "never narrower than the title";
    EXPECT_EQ(narrow->BannerForTests()->Size().Y, std::max(32.0f, m.Y));

    TestWindow* wide = Add({900, 100});
    wide->Open();
    kittest::Settle(tree);
    m = wide->BannerForTests()->GetCombinedMinimumSize();
    EXPECT_EQ(wide->BannerForTests()->Size().X, m.X + 80) << "80 pixels beyond the title on a wide window";
    EXPECT_EQ(wide->BannerForTests()->Position().X, (wide->Size().X - m.X - 80) / 2);
    // 39 less the seal's width of 32 leaves 7 pixels to the right edge.
    EXPECT_EQ(wide->SealForTests()->Position(), Vector2(wide->Size().X - 39, 4));
    EXPECT_EQ(wide->SealForTests()->Size(), Vector2(32, 32));
    EXPECT_EQ(wide->HeaderForTests()->Size(), Vector2(wide->Size().X, 46));
}

TEST_F(WindowTest, LayerFocusRepositionsOnlyOnChangeAndEmptyMeansTheWholeLayer) {
    EXPECT_EQ(layer->Focus(), Rect2(0, 0, 1200, 800));
    TestWindow* w = Add({200, 100});
    w->Open();
    kittest::Settle(tree);
    layer->SetFocus(Rect2(0, 0, 600, 400));
    Vector2 placed = w->Position();
    // SetPosition does not count as a drag, so any repositioning would overwrite this odd place;
    // that makes it a probe for the next call.
    w->SetPosition({5, 5});
    layer->SetFocus(Rect2(0, 0, 600, 400));
    EXPECT_EQ(w->Position(), Vector2(5, 5)) << "same rectangle: nothing repositioned";
    // An empty rectangle stands for the whole layer. It differs from the focus in force, so the
    // window is centred anew.
    layer->SetFocus(Rect2());
    EXPECT_EQ(layer->Focus(), Rect2(0, 0, 1200, 800));
    EXPECT_NE(w->Position(), placed);
}

TEST_F(WindowTest, ConfirmDialogAsksClosesAndRunsTheActionAfterClosing) {
    auto* dialog = new ConfirmDialog();
    layer->AddChild(dialog);
    kittest::Settle(tree);
    EXPECT_TRUE(dialog->Modal());
    EXPECT_EQ(dialog->Title(), "CONFIRMAR");
    int ran = 0;
    bool closedFirst = false;
    // The action notes whether the dialog was already hidden when it ran. The order matters: an
    // action that asked again through the same dialog would otherwise have its question closed
    // straight away.
    dialog->Ask("Borrar", "¿Seguro?", "Borrar", [&] {
        ++ran;
        closedFirst = !dialog->Visible();
    }, true);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->Title(), "BORRAR");
    EXPECT_EQ(dialog->OkForTests()->Text(), "Borrar");
    EXPECT_EQ(dialog->OkForTests()->ThemeTypeVariation(), "ButtonDanger");
    EXPECT_TRUE(dialog->OkForTests()->HasFocus());
    dialog->OkForTests()->Pressed.Emit();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(closedFirst);

    int other = 0;
    dialog->Ask("Salir", "¿Salir del juego?", "Salir", [&] { ++ran; });
    // Asking while a question is open replaces its text, button style and action. Cancel, Esc and
    // the seal then each close the dialog without running either action.
    dialog->Ask("Vender", "¿Vender todo?", "Vender", [&] { ++other; });
    EXPECT_EQ(dialog->TextForTests()->Text(), "¿Vender todo?");
    EXPECT_EQ(dialog->OkForTests()->ThemeTypeVariation(), "ButtonPrimary");
    dialog->CancelForTests()->Pressed.Emit();
    EXPECT_FALSE(dialog->Visible());
    dialog->Open();
    tree.Root()->PushInput(Esc());
    EXPECT_FALSE(dialog->Visible());
    dialog->Open();
    dialog->SealForTests()->Pressed.Emit();
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(other, 0);
    // The dialog is hidden by now, yet the action is still stored: closing does not discard it,
    // and Open alone does not change it.
    dialog->OkForTests()->Pressed.Emit();
    EXPECT_EQ(other, 1) << "the replaced action runs";
}

TEST(SealCloseButton, SitsInTheTopRightCornerAndClicksOnce) {
    kittest::UseResources();
    SceneTree tree;
    tree.Root()->SetSize({800, 600});
    auto* screen = new Control();
    tree.Root()->AddChild(screen);
    screen->SetSize({800, 600});
    auto* seal = new SealCloseButton();
    screen->AddChild(seal);
    kittest::Settle(tree);
    // 58 is the button's 40 plus a margin of 18, the same margin as at the top.
    EXPECT_EQ(seal->GetRect(), Rect2(800 - 58, 18, 40, 40));
    EXPECT_EQ(seal->TooltipText(), "Salir (Esc)");
    EXPECT_TRUE(seal->HasMeta("no_click")) << "it plays its own click";
    EXPECT_EQ(seal->TextureNormal(), MorvekTheme::Tex("seal_close"));
    EXPECT_EQ(seal->TexturePressed(), MorvekTheme::Tex("seal_close_hover"));
    seal->Pressed.Emit();  // no audio system: nothing, and no crash
    {
        // The fake records sounds while it is in scope; exactly one entry shows that no second
        // click is added to the button's own.
        kittest::FakeAudioSystem audio;
        seal->Pressed.Emit();
        EXPECT_EQ(audio.Sounds, std::vector<std::string>{"ui_click"});
    }
}

TEST_F(WindowTest, WithoutASizedControlParentTheWindowIsNeitherFittedNorMoved) {
    auto* holder = new Control();  // no size yet
    layer->AddChild(holder);
    auto* w = new TestWindow({200, 100});
    holder->AddChild(w);
    kittest::Settle(tree);
    w->Open();
    w->SetPosition({7, 9});
    // A parent of zero size gives nothing to fit into: the fit is refused and its record stays at
    // (-1, -1), and Reposition leaves the window where it was.
    EXPECT_FALSE(w->FitToView());
    w->Reposition();
    EXPECT_EQ(w->Position(), Vector2(7, 9));
    EXPECT_EQ(w->FitForTests(), Vector2(-1, -1));

    holder->SetSize({800, 600});
    // The fit comes before the placing because centring uses the window's size.
    EXPECT_TRUE(w->FitToView(false));
    EXPECT_EQ(w->ScrollForTests()->CustomMinimumSize(), Vector2(200, 100));
    w->Reposition();
    EXPECT_EQ(w->Position(), Vector2(std::nearbyint((800 - w->Size().X) / 2), std::nearbyint((600 - w->Size().Y) / 2)));
}
