/*
 * Runs the toast stack inside a real scene tree and checks how long notices stay, when the oldest
 * is dropped and how a question's buttons behave. Each test shows toasts, advances the clock
 * through the fixture and then looks at the nodes under the stack. Buttons are pressed by emitting
 * their signal, so no input events are involved. Count() and the nodes are checked separately,
 * because a toast leaves the count before its node is freed; weak references tell when the node is
 * really gone.
 */
#include <gtest/gtest.h>

#include "UI/Kit/Toasts.h"
#include "UI/KitTestUtil.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/TextureButton.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {
class ToastsTest : public ::testing::Test {
protected:
    ToastsTest() {
        // Comes before the theme is fetched, since switching to a new resource path also resets
        // the theme's caches.
        kittest::UseResources();
        toasts = new Toasts();
        toasts->SetTheme(MorvekTheme::Get());
        tree.Root()->AddChild(toasts);
    }
    // Advances the clock in small frames.
    void Run(double seconds) {
        const double step = 0.02;
        // The margin absorbs rounding in the summed steps: ten additions of 0.02 may land just
        // under 0.2, and an eleventh frame would then run.
        for (double t = 0; t < seconds - 1e-9; t += step) tree.ProcessFrame(step);
    }
    int Labels(Node* node) {
        int n = dynamic_cast<engine::Label*>(node) ? 1 : 0;
        for (Node* c : node->GetChildren()) n += Labels(c);
        return n;
    }
    template <typename T> T* Find(Node* node, const std::string& name) {
        // A node with the right name but another type does not end the search; its children are
        // still tried, depth first.
        if (node->Name() == name)
            if (auto* t = dynamic_cast<T*>(node)) return t;
        for (Node* c : node->GetChildren())
            if (T* t = Find<T>(c, name)) return t;
        return nullptr;
    }
    engine::Label* FirstLabel(Node* node) {
        if (auto* l = dynamic_cast<engine::Label*>(node)) return l;
        for (Node* c : node->GetChildren())
            if (auto* l = FirstLabel(c)) return l;
        return nullptr;
    }
    // New toasts go in at the front, so this is the newest. The list must not be empty, as front()
    // would then be undefined.
    Control* Top() { return dynamic_cast<Control*>(toasts->GetChildren().front()); }

    SceneTree tree;
    Toasts* toasts = nullptr;
};
} // namespace

TEST_F(ToastsTest, AFifthToastDropsTheOldestAtOnceAndShowsOnTop) {
    for (int i = 0; i < 4; ++i) toasts->Show(ToastKind::Info, "Aviso " + std::to_string(i));
    WeakRef<Control> oldest(dynamic_cast<Control*>(toasts->GetChildren().back()));
    EXPECT_EQ(toasts->Count(), 4);
    toasts->Show(ToastKind::Success, "Nuevo");
    EXPECT_EQ(toasts->Count(), 4);
    EXPECT_TRUE(oldest->IsQueuedForDeletion()) << "gone without fade";
    EXPECT_EQ(FirstLabel(Top())->Text(), "Nuevo") << "the newest on top";
    // A frame of no length carries out the queued deletion without moving any animation.
    tree.ProcessFrame(0);
    EXPECT_FALSE(oldest);
    EXPECT_EQ(toasts->GetChildren().size(), 4u);
}

TEST_F(ToastsTest, NoticeHasASecondLineOnlyWithABodyAndAQuestionAlways) {
    toasts->Show(ToastKind::Info, "Sin texto");
    EXPECT_EQ(Labels(Top()), 1);
    // An empty body counts as no body, so no blank second line appears.
    toasts->Show(ToastKind::Info, "Vacío", "");
    EXPECT_EQ(Labels(Top()), 1);
    toasts->Show(ToastKind::Warning, "Con texto", "Segunda línea");
    EXPECT_EQ(Labels(Top()), 2);
    toasts->ShowAsk("¿Unirte?", "", "Sí", [] {}, "No", [] {}, 10);
    EXPECT_EQ(Labels(Top()), 2);
    EXPECT_EQ(Top()->CustomMinimumSize(), Vector2(300, 0));
    EXPECT_TRUE(Find<engine::Button>(Top(), "Yes"));
    EXPECT_EQ(Find<engine::Button>(Top(), "No")->ThemeTypeVariation(), "ButtonCompact");
}

TEST_F(ToastsTest, NoticesStayTheirTimeAfterTheEntranceThenFade) {
    struct Case {
        ToastKind kind;
        double stay;
    };
    // Each round ends with an empty stack, so Top() in the next one is the toast just shown.
    for (Case c : {Case{ToastKind::Info, 4.5}, Case{ToastKind::Success, 4.5}, Case{ToastKind::Warning, 4.5}, Case{ToastKind::Error, 6.0}}) {
        SCOPED_TRACE(int(c.kind));
        toasts->Show(c.kind, "Aviso");
        WeakRef<Control> toast(Top());
        // No frame has run yet, so this is the start of the entrance: transparent and at 60 % of
        // its height.
        EXPECT_EQ(toast->Modulate().A, 0);
        EXPECT_EQ(toast->Scale(), Vector2(1, 0.6f));
        Run(0.2);
        EXPECT_EQ(toast->Modulate().A, 1);
        EXPECT_EQ(toast->Scale(), Vector2(1, 1));
        // For a stay of 4.5 this reaches 0.2 + 4.4 = 4.6 s after Show. Were the stay counted from
        // Show, the fade would have begun and alpha would be below 1.
        Run(c.stay - 0.1);
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->Modulate().A, 1) << "still fully visible";
        EXPECT_EQ(toasts->Count(), 1);
        // Now 5.05 s after Show for that case, which leaves room for the rest of the stay and the
        // whole fade.
        Run(0.45);
        EXPECT_FALSE(toast) << "faded and freed";
        EXPECT_EQ(toasts->Count(), 0);
    }
}

TEST_F(ToastsTest, SealRemovesANoticeWithinItsShortFade) {
    toasts->Show(ToastKind::Info, "Aviso");
    WeakRef<Control> toast(Top());
    // Past the entrance but far from the end of the 4.5 s stay, so only the seal can explain the
    // removal.
    Run(1);
    Find<TextureButton>(toast.Get(), "Seal")->Pressed.Emit();
    EXPECT_EQ(toasts->Count(), 0) << "leaves the count at once";
    Run(0.2);
    EXPECT_FALSE(toast);
    Run(7);  // its own tween and safety timer find nothing to do
    EXPECT_EQ(toasts->Count(), 0);
}

TEST_F(ToastsTest, AQuestionRunsAtMostOneActionOnce) {
    int yes = 0, no = 0;
    Control* q = toasts->ShowAsk("Comercio", "Aldric quiere comerciar", "Aceptar", [&] { ++yes; }, "Rechazar", [&] { ++no; }, 20);
    WeakRef<Control> question(q);
    auto* yesButton = Find<engine::Button>(q, "Yes");
    auto* noButton = Find<engine::Button>(q, "No");
    // The first press settles the question. Its node lives on while it fades, so the later presses
    // still reach live buttons and must do nothing.
    yesButton->Pressed.Emit();
    yesButton->Pressed.Emit();
    noButton->Pressed.Emit();
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(toasts->Count(), 0);
    Run(0.2);
    EXPECT_FALSE(question);
}

TEST_F(ToastsTest, AnExpiredOrEvictedQuestionRunsNeitherAction) {
    // Shared by both actions of both questions, so a zero at the end covers all four callbacks.
    int ran = 0;
    Control* q = toasts->ShowAsk("Grupo", "¿Unirte al grupo?", "Sí", [&] { ++ran; }, "No", [&] { ++ran; }, 2);
    WeakRef<Control> question(q);
    auto* bar = Find<ColorRect>(q, "TimeBar");
    Run(1);
    // One of two seconds leaves half the bar. A 0.02 s frame moves it by 0.01, so the tolerance is
    // two frames.
    EXPECT_NEAR(bar->Scale().X, 0.5f, 0.02f) << "the bar shrinks over the question's time";
    Run(1.2);
    EXPECT_EQ(toasts->Count(), 0);
    Run(0.2);
    EXPECT_FALSE(question);

    Control* evicted = toasts->ShowAsk("Duelo", "¿Aceptás?", "Sí", [&] { ++ran; }, "No", [&] { ++ran; }, 30);
    auto* evictedYes = Find<engine::Button>(evicted, "Yes");
    WeakRef<Control> gone(evicted);
    // The question and four notices make five, so the question is dropped as the oldest although
    // its 30 s have hardly begun.
    for (int i = 0; i < 4; ++i) toasts->Show(ToastKind::Info, "Aviso");
    EXPECT_TRUE(gone->IsQueuedForDeletion());
    evictedYes->Pressed.Emit();  // still there until the end of the frame, but answered for good
    tree.ProcessFrame(0);
    EXPECT_FALSE(gone);
    EXPECT_EQ(ran, 0);
}
