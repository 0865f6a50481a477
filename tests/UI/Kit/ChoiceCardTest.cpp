/*
 * Checks how a choice card lays out its label and icon, colours them, answers presses and keeps
 * redrawing while its picture is unfinished. Icons come from painter callbacks that receive the
 * icon rectangle and a tint and return whether they are done; the tests pass recording painters to
 * see what the card asks for, or the real head and class painters to see what gets drawn. Add()
 * settles the tree before returning, so a card has already been drawn once when a test looks at
 * it. Layout fields changed afterwards take effect through Repaint() and another settle.
 */
#include <gtest/gtest.h>

#include "Gfx/GfxTestUtil.h"
#include "gui/GuiTestUtil.h"
#include "UI/Kit/ChoiceCard.h"
#include "UI/Kit/ClassGlyphs.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

namespace {

class ChoiceTest : public ::testing::Test {
protected:
    ChoiceTest() {
        host = new Control();
        // The host covers the cards' area, so it ignores the mouse and stays out of the way of the
        // clicks.
        host->SetMouseFilter(Control::MouseFilterEnum::Ignore);
        tree.Root()->AddChild(host);
        host->SetSize({400, 300});
    }
    ChoiceCard* Add(const std::string& text, ChoiceCard::IconPainter painter, Vector2 size = {80, 90}) {
        auto* card = new ChoiceCard(text, std::move(painter));
        host->AddChild(card);
        card->SetSize(size);
        kittest::Settle(tree);
        return card;
    }
    // Keeps a reference to the vector, so the vector must live as long as frames are drawn with
    // this painter. The result stands for "picture done"; false would make the card draw again
    // each frame.
    static ChoiceCard::IconPainter Recorder(std::vector<Rect2>& rects, bool result = true) {
        return [&rects, result](CanvasItem*, Rect2 r, Color) {
            rects.push_back(r);
            return result;
        };
    }

    gfxtest::PageFolder folder;
    SceneTree tree;
    Control* host = nullptr;
};

} // namespace

TEST_F(ChoiceTest, TheLabelSplitsOnceIntoTheFirstWordAndTheRest) {
    std::vector<Rect2> rects;
    // Only the first space splits, so the second of the two spaces in "Gran  maestre" stays at the
    // head of the second line.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Elfo de los bosques", {"Elfo", "de los bosques"}}, {"Mago", {"Mago"}}, {"Gran  maestre", {"Gran", " maestre"}}};
    for (const auto& [text, lines] : cases) {
        ChoiceCard* card = Add(text, Recorder(rects));
        EXPECT_EQ(card->Lines(), lines) << text;
        EXPECT_EQ(kittest::Texts(*card), lines);
        EXPECT_EQ(card->TooltipText(), text);
    }
    ChoiceCard* side = Add("Elfo de los bosques", Recorder(rects), {200, 40});
    // With the icon at the side the label is one unsplit line. The icon sits 10 from the left and
    // (40 - 24) / 2 = 8 from the top; the text starts 8 after it, at 10 + 24 + 8 = 42.
    side->Side = true;
    side->IconSize = 24;
    side->FontSize = 14;
    side->Repaint();
    kittest::Settle(tree);
    EXPECT_EQ(kittest::Texts(*side), (std::vector<std::string>{"Elfo de los bosques"}));
    const auto* label = kittest::Commands(*side, CanvasCommandType::String)[0];
    EXPECT_EQ(label->Points[0], Vector2(42, 20 + 14 * 0.36f));
    EXPECT_FLOAT_EQ(label->TextWidth, 200 - 42 - 6);
    EXPECT_EQ(rects.back(), Rect2(10, 8, 24, 24));
}

TEST_F(ChoiceTest, ReservedLinesKeepTheIconAndCentreAShortLabel) {
    std::vector<Rect2> one, two;
    ChoiceCard* a = Add("Cara", Recorder(one));
    ChoiceCard* b = Add("Cara alegre", Recorder(two));
    for (ChoiceCard* c : {a, b}) {
        c->ReservedLines = 2;
        c->Repaint();
    }
    kittest::Settle(tree);
    // Block of two 13-pixel lines: the icon is 90 - 10 - 26 - 1 high either way.
    EXPECT_EQ(one.back(), Rect2(4, 5, 72, 53));
    EXPECT_EQ(two.back(), one.back());
    // Two lines have their baselines at 70 and 83. The single line is moved down by half a line,
    // 6.5, to 76.5, which centres it in the same block.
    const float base = 90 - 6 - 26 + 12;
    EXPECT_EQ(kittest::Commands(*a, CanvasCommandType::String)[0]->Points[0], Vector2(3, 6.5f + base));
    EXPECT_EQ(kittest::Commands(*b, CanvasCommandType::String)[0]->Points[0], Vector2(3, base));
    EXPECT_EQ(kittest::Commands(*b, CanvasCommandType::String)[1]->Points[0], Vector2(3, base + 13));
}

TEST_F(ChoiceTest, ColoursFollowHoverAndSelection) {
    Color seen;
    ChoiceCard* card = Add("Mago", [&](CanvasItem*, Rect2, Color tint) {
        seen = tint;
        return true;
    });
    EXPECT_EQ(seen, P::InkSoft);
    card->MouseEntered.Emit();
    kittest::Settle(tree);
    EXPECT_EQ(seen, P::Ink);
    // The pointer still counts as over the card, so this also shows that selection wins over
    // hover.
    card->SetSelected(true);
    kittest::Settle(tree);
    EXPECT_EQ(seen, P::GoldHi);
    EXPECT_TRUE(kittest::Near(kittest::Commands(*card, CanvasCommandType::String)[0]->GetColor(), P::GoldHi));
}

TEST_F(ChoiceTest, PressingASelectedCardReportsAgainWithoutTheClick) {
    kittest::FakeAudioSystem audio;
    std::vector<Rect2> rects;
    ChoiceCard* card = Add("Mago", Recorder(rects));
    int pressed = 0;
    card->Pressed.Connect([&] { ++pressed; });
    // The card lies at the origin, so (10, 10) is inside it.
    tree.Root()->PushInput(guitest::Click({10, 10}, true, MouseButton::Left));
    tree.Root()->PushInput(guitest::Click({10, 10}, false, MouseButton::Left));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(audio.Sounds, (std::vector<std::string>{"ui_click"}));
    // Selection silences the click but not the signal, so a listener must cope with hearing about
    // the card already chosen.
    card->SetSelected(true);
    tree.Root()->PushInput(guitest::Click({10, 10}, true, MouseButton::Left));
    tree.Root()->PushInput(guitest::Click({10, 10}, false, MouseButton::Left));
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(audio.Sounds.size(), 1u);
    // A right press neither reports nor clicks, whatever the selection.
    tree.Root()->PushInput(guitest::Click({10, 10}, true, MouseButton::Right));
    EXPECT_EQ(pressed, 2);
}

TEST_F(ChoiceTest, APendingPictureRedrawsEveryFrameUntilItIsDone) {
    int calls = 0;
    bool ready = false;
    ChoiceCard* card = Add("Mago", [&](CanvasItem*, Rect2, Color) {
        ++calls;
        return ready;
    });
    EXPECT_TRUE(card->Pending());
    const int before = calls;
    tree.ProcessFrame(0.0);
    tree.ProcessFrame(0.0);
    EXPECT_GE(calls, before + 2);
    ready = true;
    kittest::Settle(tree);
    EXPECT_FALSE(card->Pending());
    // Taken after settling, so that the redraws still under way when the picture finished are not
    // counted against the card.
    const int settled = calls;
    kittest::Settle(tree);
    EXPECT_EQ(calls, settled) << "a finished, unselected card stays still";
    card->SetSelected(true);
    kittest::Settle(tree);
    EXPECT_GE(calls, settled + 3) << "a selected card breathes";
}

TEST_F(ChoiceTest, HeadsShowTheirTopFortyRowsAndAreNeverEnlarged) {
    folder.AddPage(1, 128, 128);
    Core::Data::GfxTable gfx;
    gfx.Set(10, gfxtest::Still(1, 32, 60, 0, 0));  // taller than the crop
    gfx.Set(11, gfxtest::Still(1, 16, 16, 32, 0)); // smaller than the rectangle
    Core::Data::CharTables chars;
    // Only the third of the four entries is filled, and that is the one the card shows.
    chars.Heads[1] = {0, 0, 10, 0};
    chars.Heads[2] = {0, 0, 11, 0};
    int32_t head = 1;
    // The head is asked for through the function at drawing time, so changing the variable and
    // repainting is enough to switch faces on the same card.
    ChoiceCard* card = Add("Cara", ChoiceCard::Head(gfx, chars, [&] { return head; }), {80, 90});
    EXPECT_TRUE(card->Pending()) << "the page is still loading";
    // The round limit turns a picture that never arrives into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 10 && card->Pending(); ++i) {
        gfxtest::PageFolder::LoadAll();
        tree.ProcessFrame(0.0);
    }
    ASSERT_FALSE(card->Pending()) << "the picture came up by itself";
    // The skin boxes are texture draws too, so the face is picked out by its page.
    auto pic = kittest::OnTexture(*card, Gfx::TextureStore::Get(1));
    ASSERT_EQ(pic.size(), 1u);
    EXPECT_EQ(pic[0]->SrcRect, Rect2(0, 0, 32, 40));
    // Icon rectangle (4, 5, 72, 66): the 32 x 40 face is centred.
    EXPECT_EQ(pic[0]->Rect, Rect2(24, 18, 32, 40));
    head = 2;
    card->Repaint();
    kittest::Settle(tree);
    pic = kittest::OnTexture(*card, Gfx::TextureStore::Get(1));
    ASSERT_EQ(pic.size(), 1u);
    EXPECT_EQ(pic[0]->Rect.Size, Vector2(16, 16));
    // A 16 x 16 face keeps its size and is centred: 4 + (72 - 16) / 2 = 32 and 5 + (66 - 16) / 2 =
    // 30.
    EXPECT_EQ(pic[0]->Rect.Position, Vector2(32, 30));
    // An unknown head has to count as done, or the card would redraw for ever waiting for it.
    head = 9;  // unknown: nothing, and done
    card->Repaint();
    kittest::Settle(tree);
    EXPECT_TRUE(kittest::OnTexture(*card, Gfx::TextureStore::Get(1)).empty());
    EXPECT_FALSE(card->Pending());
}

TEST_F(ChoiceTest, GlyphNamesMatchExactlyAndOthersGetTheirInitial) {
    struct Case {
        std::string name;
        bool glyph;
        std::string letter;
    };
    // Matching is case-sensitive, so "mago" falls back to its letter. "ñu" shows that the initial
    // is taken and capitalised as a whole character, not as one byte of UTF-8, and an empty name
    // gives a question mark.
    const Case cases[] = {{"Mago", true, ""},  {"mago", false, "M"}, {"", false, "?"},
                          {"Xenón", false, "X"}, {"ñu", false, "Ñ"},  {"Pirata", true, ""}};
    for (const Case& c : cases) {
        ChoiceCard* card = Add("x", ChoiceCard::Class(c.name), {60, 60});
        auto texts = kittest::Texts(*card);
        ASSERT_FALSE(texts.empty());
        // The icon is painted before the label, so the label is the last string; what remains was
        // drawn by the painter.
        texts.erase(texts.end() - 1);  // the label
        if (c.glyph) {
            EXPECT_TRUE(texts.empty()) << c.name;
            EXPECT_GT(kittest::CountOf(*card, CanvasCommandType::Polygon), 0u) << c.name;
        } else {
            EXPECT_EQ(texts, (std::vector<std::string>{c.letter})) << c.name;
        }
    }
    for (const char* name : {"Mago", "Clerigo", "Guerrero", "Asesino", "Bardo", "Druida", "Bandido", "Paladin", "Cazador", "Pirata"})
        EXPECT_TRUE(ClassGlyphs::Knows(name)) << name;
}

TEST_F(ChoiceTest, AClassItemWithoutAGraphicDrawsTheGlyphFourPixelsSmaller) {
    Core::Data::GfxTable gfx;
    // Three ways of having no graphic: this number 0, a record whose page is 0, and no item at
    // all. The items are named "Mago" while the painter is given "Xeno", so a letter here comes
    // from the name passed in.
    const Core::Data::ClassIcon none{0, "Mago"};
    const Core::Data::ClassIcon pageless{77, "Mago"};
    gfx.Set(77, gfxtest::Still(0));
    // Letters show the size: the nearest whole number to 0.9 x the glyph size.
    ChoiceCard* plain = Add("x", ChoiceCard::Class("Xeno"), {60, 60});
    const int full = kittest::Commands(*plain, CanvasCommandType::String)[0]->FontSize;
    // The cast gives the braced list one element type; a bare nullptr beside the two addresses
    // would not compile.
    for (const Core::Data::ClassIcon* item : {static_cast<const Core::Data::ClassIcon*>(nullptr), &none, &pageless}) {
        ChoiceCard* card = Add("x", ChoiceCard::ClassItem(gfx, item, "Xeno"), {60, 60});
        const int smaller = kittest::Commands(*card, CanvasCommandType::String)[0]->FontSize;
        const float side = plain->IconRect().Size.X < plain->IconRect().Size.Y ? plain->IconRect().Size.X : plain->IconRect().Size.Y;
        // The icon area of a 60 x 60 card with one label line is 52 x 36, so the side is 36: 0.9 x
        // 36 = 32.4 gives 32, and 0.9 x 32 = 28.8 gives 29 for the smaller one.
        EXPECT_EQ(full, int(Mathf::RoundHalfEven(0.9 * side)));
        EXPECT_EQ(smaller, int(Mathf::RoundHalfEven(0.9 * (side - 4))));
    }
}

TEST_F(ChoiceTest, EllipsePointsGoRoundClockwiseFromTheRight) {
    auto pts = ClassGlyphs::Ellipse({10, 20}, 4, 2, 4);
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_TRUE(pts[0].IsEqualApprox({14, 20}));
    // Y grows downwards, so the second point, a quarter turn on, lies below the centre: clockwise
    // on screen.
    EXPECT_TRUE(pts[1].IsEqualApprox({10, 22}));
    EXPECT_TRUE(pts[2].IsEqualApprox({6, 20}));
    EXPECT_TRUE(pts[3].IsEqualApprox({10, 18}));
}
