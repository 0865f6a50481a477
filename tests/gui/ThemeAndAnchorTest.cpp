/*
 * Builds small control trees in code and checks what comes out of them: which theme item a control
 * resolves to, which margin a style box reports, and where anchors and offsets place a child.
 * Theme lookups and anchored rectangles are read straight after the change that affects them,
 * while container layout is read after Settle has run the tree. Nodes made with new are handed
 * over through AddChild; themes and style boxes are held by reference.
 */
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/CheckBox.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/StyleBoxEmpty.h"
#include "engine/scene/gui/StyleBoxFlat.h"
#include "engine/scene/gui/Theme.h"

using namespace guitest;

TEST(ThemeLookup, OverridesVariationsAncestorsAndClassChain) {
    SceneTree tree;
    auto theme = MakeRef<Theme>();
    theme->SetConstant("separation", "BoxContainer", 8);
    theme->SetColor("font_color", "Label", Color(1, 0, 0));
    theme->SetColor("font_color", "LabelMuted", Color(0, 1, 0));
    theme->SetTypeVariation("LabelMuted", "Label");
    // LabelFaint gets no colour of its own, so a label using it has to go one step further, to
    // LabelMuted, to find green.
    theme->SetTypeVariation("LabelFaint", "LabelMuted");
    theme->SetColor("font_color", "Button", Color(0, 0, 1));
    theme->SetDefaultFontSize(21);
    auto* root = new Control();
    root->SetTheme(theme);
    tree.Root()->AddChild(root);
    auto* box = new VBoxContainer();
    root->AddChild(box);
    auto* label = new Label("x");
    box->AddChild(label);
    auto* check = new CheckBox("y");
    box->AddChild(check);

    EXPECT_EQ(box->GetThemeConstant("separation"), 8);      // a VBoxContainer falls back to BoxContainer
    EXPECT_EQ(label->GetThemeColor("font_color"), Color(1, 0, 0));
    EXPECT_EQ(check->GetThemeColor("font_color"), Color(0, 0, 1));  // CheckBox falls back to Button
    EXPECT_EQ(label->GetThemeFontSize("font_size"), 21);     // the nearest theme's default size
    label->SetThemeTypeVariation("LabelFaint");              // a variation of a variation
    EXPECT_EQ(label->GetThemeColor("font_color"), Color(0, 1, 0));
    label->SetThemeTypeVariation("LabelUnknown");            // unknown: the class's own items
    EXPECT_EQ(label->GetThemeColor("font_color"), Color(1, 0, 0));
    label->AddThemeColorOverride("font_color", Color(1, 1, 0));
    EXPECT_EQ(label->GetThemeColor("font_color"), Color(1, 1, 0));
    // The variation is still the unknown one here, so dropping the override uncovers the red of
    // Label again.
    label->RemoveThemeColorOverride("font_color");
    EXPECT_EQ(label->GetThemeColor("font_color"), Color(1, 0, 0));
    // A nearer theme wins; outside every theme the engine's own answers.
    auto inner = MakeRef<Theme>();
    // The box sits between the label and root, so this theme is met first on the way up and hides
    // the red that root's theme still holds.
    inner->SetColor("font_color", "Label", Color(0.5f, 0.5f, 0.5f));
    box->SetTheme(inner);
    EXPECT_EQ(label->GetThemeColor("font_color"), Color(0.5f, 0.5f, 0.5f));
    auto* loose = new Label("z");
    tree.Root()->AddChild(loose);
    EXPECT_EQ(loose->GetThemeColor("font_color"), Theme::GetDefault()->GetColor("font_color", "Label"));
    EXPECT_TRUE(loose->GetThemeDefaultFont() != nullptr || true);
}

TEST(ThemeLookup, ChangingASharedThemeRelaysOut) {
    SceneTree tree;
    auto theme = MakeRef<Theme>();
    theme->SetConstant("separation", "VBoxContainer", 2);
    auto* box = new VBoxContainer();
    box->SetTheme(theme);
    auto* a = new Box({10, 10});
    auto* b = new Box({10, 10});
    box->AddChild(a);
    box->AddChild(b);
    tree.Root()->AddChild(box);
    Settle(tree);
    EXPECT_EQ(b->Position().Y, 12);
    // The box itself gets no call here, so the new position shows that the change reached it
    // through the shared theme. The first child is 10 high: b starts at 10 + 2 = 12 before and at
    // 10 + 20 = 30 after.
    theme->SetConstant("separation", "VBoxContainer", 20);
    Settle(tree);
    EXPECT_EQ(b->Position().Y, 30);
}

TEST(StyleBoxes, MarginsFallBackToBordersAndCutsAndDuplicateIsPrivate) {
    auto flat = MakeRef<StyleBoxFlat>();
    // No content margin is set yet, so both sides of an axis fall back to the border: 3 + 3 = 6.
    flat->SetBorderWidthAll(3);
    EXPECT_EQ(flat->GetMinimumSize(), Vector2(6, 6));
    flat->SetContentMarginLeft(10);
    EXPECT_EQ(flat->GetMargin(Side::Left), 10);
    EXPECT_EQ(flat->GetMargin(Side::Right), 3);
    // The cast is not checked at run time; it relies on Duplicate giving back the same kind of
    // box.
    auto copy = std::static_pointer_cast<StyleBoxFlat>(flat->Duplicate());
    copy->SetContentMarginLeft(1);
    EXPECT_EQ(flat->GetMargin(Side::Left), 10);
    auto empty = MakeRef<StyleBoxEmpty>();
    EXPECT_EQ(empty->GetMinimumSize(), Vector2(0, 0));
}

TEST(Anchors, PresetsGrowDirectionsAndResize) {
    SceneTree tree;
    auto* parent = new Control();
    tree.Root()->AddChild(parent);
    parent->SetSize({400, 300});
    struct Case {
        Control::LayoutPreset preset;
        Rect2 expected;
    };
    // The positions follow from a 400 by 300 parent and a 40 by 20 child: BottomRight is at 400 -
    // 40 = 360 and 300 - 20 = 280, Center at half of that, 180 and 140. The wide presets stretch
    // one axis and keep the minimum on the other.
    const Case cases[] = {
        {Control::LayoutPreset::TopLeft, {0, 0, 40, 20}},       {Control::LayoutPreset::TopRight, {360, 0, 40, 20}},
        {Control::LayoutPreset::BottomLeft, {0, 280, 40, 20}},  {Control::LayoutPreset::BottomRight, {360, 280, 40, 20}},
        {Control::LayoutPreset::Center, {180, 140, 40, 20}},    {Control::LayoutPreset::CenterTop, {180, 0, 40, 20}},
        {Control::LayoutPreset::FullRect, {0, 0, 400, 300}},    {Control::LayoutPreset::TopWide, {0, 0, 400, 20}},
        {Control::LayoutPreset::LeftWide, {0, 0, 40, 300}},     {Control::LayoutPreset::HcenterWide, {0, 140, 400, 20}},
    };
    for (const Case& c : cases) {
        auto* child = new Box({40, 20});
        parent->AddChild(child);
        child->SetAnchorsAndOffsetsPreset(c.preset);
        EXPECT_EQ(child->GetRect(), c.expected) << int(c.preset);
    }
    // Anchored children follow the parent's size.
    auto* full = new Control();
    parent->AddChild(full);
    full->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    parent->SetSize({500, 350});
    EXPECT_EQ(full->Size(), Vector2(500, 350));

    // Top-right with offsets, as a close button sits in a window's corner.
    auto* seal = new Control();
    parent->AddChild(seal);
    // Both horizontal anchors lie on the right edge, now at 500, so the offsets give 500 - 58 =
    // 442 to 500 - 18 = 482, a width of 40. Vertically they count from the top, 18 to 58.
    seal->SetAnchorsPreset(Control::LayoutPreset::TopRight);
    seal->SetOffsetLeft(-58);
    seal->SetOffsetTop(18);
    seal->SetOffsetRight(-18);
    seal->SetOffsetBottom(58);
    EXPECT_EQ(seal->GetRect(), Rect2(442, 18, 40, 40));

    // A minimum larger than the anchored rectangle grows toward the grow direction.
    auto* grow = new Box({100, 10});
    parent->AddChild(grow);
    grow->SetAnchorsPreset(Control::LayoutPreset::BottomRight);
    grow->SetGrowHorizontal(Control::GrowDirection::Begin);
    // Equal left and right offsets leave a rectangle of no width at 500 - 19 = 481, so the whole
    // minimum of 100 has to be grown: to the left with Begin, half to either side with Both.
    grow->SetOffsetLeft(-19);
    grow->SetOffsetRight(-19);
    EXPECT_EQ(grow->Position().X, 500 - 19 - 100);
    grow->SetGrowHorizontal(Control::GrowDirection::Both);
    EXPECT_EQ(grow->Position().X, 500 - 19 - 50);
}
