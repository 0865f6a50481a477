/*
 * Tests the window for a trade between two players against a model filled by hand, with no server
 * behind it. Offers, flags and chat lines go into the model, frames let the window redraw, and the
 * tests read its widgets or the last request in the recorder. A press does not change the model,
 * so a test that needs the other side's reaction has to feed it in. Slots count from 1, and 0
 * means that nothing is picked.
 */
#include <gtest/gtest.h>

#include "Core/Models/UserTradeModel.h"
#include "UI/Kit/AmountField.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/Windows/UserTradeWindow.h"
#include "UI/Windows/TradeTestUtil.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/RichTextLabel.h"

using namespace tradetest;
using Morvek::UI::UserTradeWindow;
using Pal = Morvek::UI::MorvekTheme::Palette;

namespace {

class TradeTest : public ::testing::Test {
protected:
    // The trade is started and marked active before the window exists, so its first frames already
    // see a running trade. Bag slot 1 holds 8 potions, slot 2 one axe, and the purse 5000 gold.
    TradeTest() {
        Fill(inv, {Item(20, "Poción azul", 8), Item(21, "Hacha", 1)});
        SetGold(purse, 5000);
        trade.Start(P::TradeStart{"Lucía"});
        Flags(true, false, false, false, false);
        window = stage.Add(new UserTradeWindow(trade, inv, purse, stage.gfx));
        window->SetSend(sent.Sink());
        window->OpenFor("Lucía");
        stage.Frames();
    }
    // Replaces all five flags at once, so a call must repeat those that should stay set. The order
    // is active, my and their confirmation, then my and their acceptance.
    void Flags(bool active, bool mine, bool theirs, bool myAccept, bool theirAccept) {
        trade.Take(P::TradeFlags{active, mine, theirs, myAccept, theirAccept});
    }
    // Replaces both sides of the table. The lists are padded to 20 slots, so an empty list clears
    // that side and the first item given lands in slot 1.
    void Offers(std::vector<P::ItemSlot> own, uint32_t ownGold, std::vector<P::ItemSlot> theirs, uint32_t theirGold) {
        own.resize(20);
        theirs.resize(20);
        trade.Take(P::TradeOffers{own, ownGold, theirs, theirGold});
    }

    Stage stage;
    Core::UserTradeModel trade;
    Core::InventoryModel inv;
    Core::PurseModel purse;
    Sent sent;
    UserTradeWindow* window;
};

TEST_F(TradeTest, OpenForNamesThePartner) {
    EXPECT_EQ(window->Title(), "COMERCIO CON LUCÍA");
    EXPECT_EQ(window->TheirTitleForTests()->Text(), "OFERTA DE LUCÍA");
    EXPECT_EQ(window->MyGoldForTests()->ValueForTests()->Text(), "5.000");
    EXPECT_EQ(window->TheirFlagForTests()->Text(), "Sin confirmar");
    EXPECT_EQ(window->TheirFlagForTests()->LabelSettings()->FontColor(), Pal::InkFaded);
    EXPECT_TRUE(window->AddForTests()->Disabled());
    EXPECT_TRUE(window->ConfirmForTests()->Disabled()); // nothing on the table yet
}

TEST_F(TradeTest, DoubleClickOnTheBagOffersExactlyOneUnit) {
    // The amount field is set to 6 to show that a double click ignores it: the request is for slot
    // 1 and one unit.
    window->AmountForTests()->SetMax(8);
    window->AmountForTests()->SetValue(6);
    window->BagForTests()->SlotActivated.Emit(1);
    ASSERT_NE(sent.Last<P::TradeOfferItemRequest>(), nullptr);
    EXPECT_EQ(*sent.Last<P::TradeOfferItemRequest>(), (P::TradeOfferItemRequest{1, 1}));
}

// The pick decides which button works: a bag slot enables Add and leaves Remove disabled. Here the
// chosen amount does count, 5 of the 8 potions.
TEST_F(TradeTest, AddSendsTheChosenAmount) {
    window->Pick(true, 1);
    EXPECT_FALSE(window->AddForTests()->Disabled());
    EXPECT_TRUE(window->RemoveForTests()->Disabled());
    window->AmountForTests()->SetValue(5);
    window->AddForTests()->Pressed.Emit();
    EXPECT_EQ(*sent.Last<P::TradeOfferItemRequest>(), (P::TradeOfferItemRequest{1, 5}));
}

// Taking back differs from offering: the double click asks for all 6 units in the slot, not one.
TEST_F(TradeTest, DoubleClickOnTheOwnOfferTakesTheWholeStackBack) {
    Offers({Item(20, "Poción azul", 6)}, 0, {}, 0);
    stage.Frames();
    window->MineForTests()->SlotActivated.Emit(1);
    ASSERT_NE(sent.Last<P::TradeRemoveItemRequest>(), nullptr);
    EXPECT_EQ(*sent.Last<P::TradeRemoveItemRequest>(), (P::TradeRemoveItemRequest{1, 6}));
}

// The slot is emptied by the model and not by the player, so the window must drop its pick itself.
// Otherwise Remove would stay enabled for an empty slot.
TEST_F(TradeTest, ARemovalThatEmptiesThePickedOfferSlotDropsThePick) {
    Offers({Item(20, "Poción azul", 6)}, 0, {}, 0);
    stage.Frames();
    window->Pick(false, 1);
    EXPECT_FALSE(window->RemoveForTests()->Disabled());
    Offers({}, 0, {}, 0);
    stage.Frames();
    EXPECT_EQ(window->PickedSlot(), 0);
    EXPECT_EQ(window->MineForTests()->Selected(), 0);
    EXPECT_TRUE(window->RemoveForTests()->Disabled());
}

TEST_F(TradeTest, GoldTextDropsGroupSeparators) {
    // An empty optional means no request may go out, as for 9000 against a purse of 5000. Text
    // without a number sends 0, which takes offered gold back, so it is not the same as sending
    // nothing.
    const std::pair<const char*, std::optional<uint32_t>> cases[] = {
        {"1.500", 1500}, {" 200 ", 200}, {"abc", 0}, {"", 0}, {"9.000", std::nullopt} /* beyond the purse */};
    for (auto [text, want] : cases) {
        // Emptied on each round, or the request from the round before would pass for this one.
        sent.All.clear();
        window->GoldEditForTests()->SetText(text);
        window->GoldSetForTests()->Pressed.Emit();
        if (!want) {
            EXPECT_EQ(sent.Count(), 0u) << text;
            continue;
        }
        ASSERT_NE(sent.Last<P::TradeOfferGoldRequest>(), nullptr) << text;
        EXPECT_EQ(sent.Last<P::TradeOfferGoldRequest>()->Amount, *want) << text;
    }
}

TEST_F(TradeTest, FlagsAndButtonsFollowTheModel) {
    Offers({Item(20, "Poción azul", 2)}, 100, {Item(30, "Escudo", 1)}, 250);
    // Both sides have confirmed but nobody has accepted: Accept opens up while the gold box, Add
    // and Confirm lock. Once the player accepts, the label moves on from "Confirmada" to
    // "Aceptaste" and Accept locks too.
    Flags(true, true, true, false, false);
    stage.Frames();
    EXPECT_EQ(window->MineGoldForTests()->ValueForTests()->Text(), "100");
    EXPECT_EQ(window->TheirGoldForTests()->ValueForTests()->Text(), "250");
    EXPECT_EQ(window->MyFlagForTests()->Text(), "Confirmada");
    EXPECT_EQ(window->TheirFlagForTests()->Text(), "Confirmada");
    EXPECT_EQ(window->TheirFlagForTests()->LabelSettings()->FontColor(), Pal::Forest);
    EXPECT_EQ(window->ConfirmForTests()->Text(), "Oferta confirmada");
    EXPECT_TRUE(window->ConfirmForTests()->Disabled());
    EXPECT_FALSE(window->AcceptForTests()->Disabled());
    EXPECT_FALSE(window->GoldEditForTests()->Editable());
    window->Pick(true, 1);
    EXPECT_TRUE(window->AddForTests()->Disabled()); // a confirmed offer no longer changes

    Flags(true, true, true, true, false);
    stage.Frames();
    EXPECT_EQ(window->MyFlagForTests()->Text(), "Aceptaste");
    EXPECT_TRUE(window->AcceptForTests()->Disabled());
    Flags(true, true, true, true, true);
    stage.Frames();
    EXPECT_EQ(window->TheirFlagForTests()->Text(), "Aceptó");
}

// Reject, Cancel and the close button share code 3. Closing only sends the request; the window
// stays until its owner calls Close, as happens when the trade's end arrives.
TEST_F(TradeTest, ActionsSendTheirCodesAndTheWindowStaysOpen) {
    const std::pair<::engine::Button*, uint8_t> cases[] = {
        {window->ConfirmForTests(), 1}, {window->AcceptForTests(), 2}, {window->RejectForTests(), 3}, {window->CancelForTests(), 3}};
    for (auto [button, code] : cases) {
        button->Pressed.Emit();
        ASSERT_NE(sent.Last<P::TradeActionRequest>(), nullptr);
        EXPECT_EQ(sent.Last<P::TradeActionRequest>()->Action, code);
    }
    window->CloseRequested.Emit();
    EXPECT_EQ(sent.Last<P::TradeActionRequest>()->Action, 3);
    EXPECT_TRUE(window->Visible());
}

TEST_F(TradeTest, ChatSendsTrimmedTextAndAlwaysEmptiesTheBox) {
    const std::pair<const char*, const char*> cases[] = {{"  hola  ", "hola"}, {"   ", nullptr}, {"", nullptr}};
    for (auto [typed, want] : cases) {
        sent.All.clear();
        // Emitting TextSubmitted does not fill the box, so the text is set as well; otherwise the
        // check that it gets emptied would prove nothing. Blank text is dropped but still cleared.
        window->SayForTests()->SetText(typed);
        window->SayForTests()->TextSubmitted.Emit(typed);
        EXPECT_EQ(window->SayForTests()->Text(), "");
        if (want) {
            ASSERT_NE(sent.Last<P::TradeChatRequest>(), nullptr);
            EXPECT_EQ(sent.Last<P::TradeChatRequest>()->Text, want);
        } else {
            EXPECT_EQ(sent.Count(), 0u) << typed;
        }
    }
}

// An opening bracket in player text becomes [lb], so "[b]" is stored as "[lb]b]" and is shown as
// typed instead of turning bold. A line with an empty author is a notice, set in italics behind ">
// ".
TEST_F(TradeTest, ChatShowsPlayerTextLiterally) {
    trade.Take(P::TradeChat{"Lucía", "mirá [b]esto[/b]"});
    trade.Take(P::TradeChat{"", "Lucía confirmó su oferta."});
    stage.Frames();
    EXPECT_EQ(window->ChatForTests()->Text(),
              "[color=#ffe2b4]Lucía:[/color] mirá [lb]b]esto[lb]/b]\n[color=#c8a57a][i]> Lucía confirmó su oferta.[/i][/color]\n");
    EXPECT_EQ(window->ChatForTests()->GetParsedText(), "Lucía: mirá [b]esto[/b]\n> Lucía confirmó su oferta.\n");
}

TEST_F(TradeTest, AFullChatIsRebuiltEvenWhenItsCountStays) {
    for (int i = 0; i < 60; ++i) trade.Take(P::TradeChat{"Lucía", "línea " + std::to_string(i)});
    stage.Frames();
    // The text serves as a marker: if it is gone after the next frames, the chat was rebuilt. The
    // model keeps 60 lines, so the new one pushes out the oldest and the count alone would not
    // reveal the change.
    window->ChatForTests()->SetText("tocado");
    trade.Take(P::TradeChat{"Lucía", "nueva"}); // rolls: still 60 entries
    stage.Frames();
    EXPECT_NE(window->ChatForTests()->Text().find("nueva"), std::string::npos);

    Core::UserTradeModel small;
    small.Start(P::TradeStart{"Eva"});
    small.Take(P::TradeChat{"Eva", "hola"});
    // The second window has its own trade but shares the purse. The gold change makes it refresh,
    // and the surviving marker shows that the chat is left alone when no line was added.
    auto* other = stage.Add(new UserTradeWindow(small, inv, purse, stage.gfx));
    other->OpenFor("Eva");
    stage.Frames();
    other->ChatForTests()->SetText("tocado");
    SetGold(purse, 4000); // a new version, the same chat count
    stage.Frames();
    EXPECT_EQ(other->ChatForTests()->Text(), "tocado");
}

// Slot 1 is filled in the bag and in the offer, so only the side of the pick decides which request
// Enter sends. Last looks at the newest message, so the second check cannot be met by the earlier
// offer.
TEST_F(TradeTest, EnterInTheAmountAddsFromTheBagOrRemovesFromTheOffer) {
    Offers({Item(21, "Hacha", 1)}, 0, {}, 0);
    stage.Frames();
    window->Pick(true, 1);
    window->AmountForTests()->Submitted.Emit();
    EXPECT_NE(sent.Last<P::TradeOfferItemRequest>(), nullptr);
    window->Pick(false, 1);
    window->AmountForTests()->Submitted.Emit();
    EXPECT_NE(sent.Last<P::TradeRemoveItemRequest>(), nullptr);
}

} // namespace
