/*
 * Tests the character card's looks and its handling of input. A card is built from a made-up
 * character entry, settled in a small scene tree and judged by the commands it recorded: which box
 * texture, glow, text and rectangles it drew, and in what colour. Hover and selection are switched
 * on in turn and together, since they share the glow and the name's colour. Input goes through the
 * viewport to a card whose parent counts the presses that reach it, which shows what the card
 * accepted.
 */
#include <gtest/gtest.h>

#include "Core/Models/GameTexts.h"
#include "gui/GuiTestUtil.h"
#include "UI/Kit/CharacterCard.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FigureData.h"
#include "UI/Kit/ItemSlotPainter.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using kittest::FigureData;
using P = MorvekTheme::Palette;

namespace {

// NameText searches for the very name set here, so the two must change together.
Core::Protocol::CharacterEntry Entry(bool dead = false, uint8_t status = 1) {
    Core::Protocol::CharacterEntry e;
    e.Name = "Aldana";
    e.Body = FigureData::Body;
    e.Head = FigureData::Head;
    e.Helmet = FigureData::Helmet;
    e.Weapon = 0;
    e.Shield = FigureData::Shield;
    e.Status = status;
    e.Dead = dead;
    return e;
}

// The status colour comes as three numbers from 0 to 255 and is scaled to the 0 to 1 range of
// Color; the opacity is given separately because the status bar dims it.
Color Status(uint8_t s, float a = 1) {
    const auto rgb = Core::GameTexts::StatusColour(s);
    return Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, a);
}

class CardTest : public ::testing::Test {
protected:
    // The sink is the parent of the cards and larger than they are, so a press inside a card can
    // reach it only by being passed on.
    CardTest() {
        sink = new kittest::PressSink();
        tree.Root()->AddChild(sink);
        sink->SetSize({400, 300});
    }
    CharacterCard* Add(CharacterCard* card) {
        sink->AddChild(card);
        card->SetSize(CharacterCard::CardSize);
        kittest::Settle(tree);
        return card;
    }
    CharacterCard* Card(bool dead = false) { return Add(new CharacterCard(data.Gfx, data.Chars, Entry(dead), "Aldana, nivel 3")); }
    // Glow draws: the shared candle texture stretched over the figure's place.
    static std::vector<const CanvasCommand*> Glows(const CharacterCard& card) {
        std::vector<const CanvasCommand*> out;
        for (const auto* c : kittest::Commands(card, CanvasCommandType::TextureRect))
            if (c->Texture == CharacterCard::Pool()) out.push_back(c);
        return out;
    }
    static const CanvasCommand* NameText(const CharacterCard& card) {
        for (const auto* c : kittest::Commands(card, CanvasCommandType::String))
            if (c->Text == "Aldana") return c;
        return nullptr;
    }
    // Boxes are told apart by their texture. Commands without one, such as text, are skipped
    // first, so they cannot match by accident.
    static bool UsesBox(const CharacterCard& card, const char* box) {
        for (const auto& c : card.GetCommandsInternal())
            if (c.Texture && c.Texture == MorvekTheme::Box(box)->Texture()) return true;
        return false;
    }

    FigureData data;
    SceneTree tree;
    kittest::PressSink* sink = nullptr;
};

} // namespace

TEST_F(CardTest, TheFigureTakesTheTopSquareAtTheGameScale) {
    CharacterCard* card = Card();
    EXPECT_EQ(card->CustomMinimumSize(), Vector2(92, 120));
    CharacterPreview* figure = card->Figure();
    ASSERT_NE(figure, nullptr);
    EXPECT_FLOAT_EQ(figure->Zoom, 0.6410256f);
    EXPECT_FALSE(figure->Plate);
    // The card is 92x120, so the square figure leaves 28 pixels beneath it, where the status bar
    // is drawn.
    EXPECT_EQ(figure->GetRect(), Rect2(0, 0, 92, 92));
    EXPECT_EQ(figure->Modulate(), Color(1, 1, 1, 1));
    EXPECT_EQ(figure->GetIndex(), card->GetChildCount() - 1) << "drawn over the card";
    EXPECT_EQ(card->TooltipText(), "Aldana, nivel 3");
}

TEST_F(CardTest, IdleHoveredAndSelectedLooks) {
    CharacterCard* card = Card();
    // Idle: plain box, no glow, the name faded a fifth of the way to InkSoft, the status bar dim.
    EXPECT_TRUE(UsesBox(*card, "slot"));
    EXPECT_TRUE(Glows(*card).empty());
    ASSERT_NE(NameText(*card), nullptr);
    EXPECT_TRUE(kittest::Near(NameText(*card)->GetColor(), Status(1).Lerp(P::InkSoft, 0.2f)));
    auto rects = kittest::Commands(*card, CanvasCommandType::Rect);
    ASSERT_EQ(rects.size(), 2u);
    // The bar is 36 pixels wide and centred: (92 - 36) / 2 = 28. The fill lies one pixel inside
    // the dark border, hence 34x3 at (29, 107).
    EXPECT_EQ(rects[0]->Rect, Rect2(28, 106, 36, 5));
    EXPECT_TRUE(kittest::Near(rects[0]->GetColor(), Color(P::BurnDark, 0.9f)));
    EXPECT_EQ(rects[1]->Rect, Rect2(29, 107, 34, 3));
    EXPECT_TRUE(kittest::Near(rects[1]->GetColor(), Status(1, 0.6f)));

    // Hovered: the hover box, the glow at 0.45, the full colour, the figure walking in place.
    card->MouseEntered.Emit();
    kittest::Settle(tree);
    EXPECT_TRUE(UsesBox(*card, "slot_hover"));
    ASSERT_EQ(Glows(*card).size(), 1u);
    // Six pixels in from each side gives 92 - 12 = 80, and 14 + 78 = 92 is the lower edge of the
    // figure.
    EXPECT_EQ(Glows(*card)[0]->Rect, Rect2(6, 14, 80, 78));
    EXPECT_FLOAT_EQ(Glows(*card)[0]->GetColor().A, 0.45f);
    EXPECT_TRUE(kittest::Near(NameText(*card)->GetColor(), Status(1)));
    EXPECT_TRUE(card->Figure()->Walking());
    EXPECT_TRUE(kittest::Near(kittest::Commands(*card, CanvasCommandType::Rect)[1]->GetColor(), Status(1, 0.95f)));

    // Hovered and selected: the selected box and the breathing glow, not the 0.45 one.
    card->SetSelected(true);
    kittest::Settle(tree);
    EXPECT_TRUE(UsesBox(*card, "slot_selected"));
    ASSERT_EQ(Glows(*card).size(), 1u);
    // The glow never sinks below 0.75 here: a breath of 0.5, for example, gives 0.5 x 0.25 + 0.75
    // = 0.875.
    EXPECT_NEAR(Glows(*card)[0]->GetColor().A, ItemSlotPainter::Breath() * 0.25f + 0.75f, 1e-5);
    EXPECT_GE(Glows(*card)[0]->GetColor().A, 0.75f);

    card->MouseExited.Emit();
    kittest::Settle(tree);
    // Walking depends on the pointer alone, so it stops although the card is still selected.
    EXPECT_FALSE(card->Figure()->Walking());
    EXPECT_TRUE(kittest::Near(NameText(*card)->GetColor(), Status(1))) << "a selected card keeps its full colour";
}

TEST_F(CardTest, SelectionTurnsProcessingOnAndOffAndIgnoresTheSameValue) {
    CharacterCard* card = Card();
    // Processing goes with selection, whose glow changes from frame to frame; an idle card is left
    // without per-frame work.
    EXPECT_FALSE(card->IsProcessing());
    card->SetSelected(false);
    EXPECT_FALSE(card->IsRedrawPendingInternal()) << "same value: nothing";
    card->SetSelected(true);
    EXPECT_TRUE(card->IsProcessing());
    EXPECT_TRUE(card->IsRedrawPendingInternal());
    kittest::Settle(tree);
    tree.ProcessFrame(0.0);
    // Selecting a selected card must not act as a toggle, so processing stays on until an explicit
    // false.
    card->SetSelected(true);
    EXPECT_TRUE(card->IsProcessing());
    card->SetSelected(false);
    EXPECT_FALSE(card->IsProcessing());
}

TEST_F(CardTest, ADeadCharacterIsAPaleGhostWithoutAStatusBar) {
    CharacterCard* card = Card(true);
    EXPECT_EQ(card->Figure()->Modulate(), CharacterCard::GhostTint);
    auto texts = kittest::Texts(*card);
    // The name comes first, then the word that takes the place of the status bar, which is why no
    // rectangle is drawn at all.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Muerto");
    EXPECT_TRUE(kittest::Near(kittest::Commands(*card, CanvasCommandType::String)[1]->GetColor(), P::Blood));
    EXPECT_EQ(kittest::Commands(*card, CanvasCommandType::String)[1]->Points[0], Vector2(6, 114));
    EXPECT_TRUE(kittest::Commands(*card, CanvasCommandType::Rect).empty());
}

TEST_F(CardTest, TheNewCardShowsACrossAndTwoWordsThatLightUpUnderThePointer) {
    CharacterCard* card = Add(CharacterCard::NewCard("Crear un personaje"));
    EXPECT_TRUE(card->IsNewCard());
    EXPECT_EQ(card->Figure(), nullptr);
    EXPECT_EQ(card->GetChildCount(), 0);
    EXPECT_EQ(kittest::Texts(*card), (std::vector<std::string>{"Nuevo", "personaje"}));
    EXPECT_TRUE(Glows(*card).empty());
    auto rects = kittest::Commands(*card, CanvasCommandType::Rect);
    ASSERT_EQ(rects.size(), 4u);
    // Both bars are centred on (46, 46), the middle of the top 92 pixel square: 34 + 24 / 2 and 43
    // + 6 / 2 each give 46. Each border is drawn just before its fill, which lies one pixel inside
    // it.
    EXPECT_EQ(rects[0]->Rect, Rect2(34, 43, 24, 6));
    EXPECT_EQ(rects[1]->Rect, Rect2(35, 44, 22, 4));
    EXPECT_EQ(rects[2]->Rect, Rect2(43, 34, 6, 24));  // the vertical bar's border crosses the horizontal fill
    EXPECT_EQ(rects[3]->Rect, Rect2(44, 35, 4, 22));
    EXPECT_TRUE(kittest::Near(rects[3]->GetColor(), P::InkSoft));
    card->MouseEntered.Emit();
    kittest::Settle(tree);
    // There is no figure to light up, so hovering changes the colours and adds no glow.
    EXPECT_TRUE(Glows(*card).empty());
    EXPECT_TRUE(kittest::Near(kittest::Commands(*card, CanvasCommandType::Rect)[3]->GetColor(), P::GoldHi));
    for (const auto* s : kittest::Commands(*card, CanvasCommandType::String)) EXPECT_TRUE(kittest::Near(s->GetColor(), P::GoldHi));
}

TEST_F(CardTest, OnlyALeftPressIsTakenAndADoubleClickReportsBothPresses) {
    CharacterCard* card = Card();
    int pressed = 0, doubled = 0;
    card->Pressed.Connect([&] { ++pressed; });
    card->DoubleClicked.Connect([&] { ++doubled; });
    const Vector2 inside(40, 60);
    // Passing what it does not take, the card shows its parent exactly the events it left unaccepted.
    card->SetMouseFilter(Control::MouseFilterEnum::Pass);
    // None of these four events may fire a signal. The right press alone raises the parent's
    // count, because the others are two releases and a key.
    tree.Root()->PushInput(guitest::Click(inside, true, MouseButton::Right));
    tree.Root()->PushInput(guitest::Click(inside, false, MouseButton::Right));
    tree.Root()->PushInput(guitest::Click(inside, false, MouseButton::Left));
    tree.Root()->PushInput(guitest::KeyPress(Key::A));
    EXPECT_EQ(pressed + doubled, 0);
    EXPECT_EQ(sink->Presses, 1) << "the right press went on to the parent";
    tree.Root()->PushInput(guitest::Click(inside, true, MouseButton::Left));
    auto twice = guitest::Click(inside, true);
    // The second press of a double click is a press with this flag set. It is reported through
    // DoubleClicked alone, so Pressed stays at 1.
    twice->SetDoubleClick(true);
    tree.Root()->PushInput(twice);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(doubled, 1);
    EXPECT_EQ(sink->Presses, 1) << "left presses are accepted";
    tree.Root()->PushInput(guitest::Click(inside, false, MouseButton::Left));
    EXPECT_FALSE(card->Selected()) << "the owner selects";
}

TEST_F(CardTest, AWiderCardSpreadsItsDrawingButKeepsTheFigureSquare) {
    CharacterCard* card = Card();
    card->SetSize({140, 120});
    card->MouseEntered.Emit();
    kittest::Settle(tree);
    // The glow keeps its 6 pixel margins and widens to 140 - 12 = 128, as does the name. The
    // status bar keeps its width of 36 and only moves, to (140 - 36) / 2 = 52.
    EXPECT_EQ(Glows(*card)[0]->Rect, Rect2(6, 14, 128, 78));
    EXPECT_FLOAT_EQ(NameText(*card)->TextWidth, 128);
    auto rects = kittest::Commands(*card, CanvasCommandType::Rect);
    EXPECT_EQ(rects[0]->Rect, Rect2(52, 106, 36, 5));
    EXPECT_EQ(card->Figure()->GetRect(), Rect2(0, 0, 92, 92));
}
