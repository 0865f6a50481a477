/*
 * Fills in a gold transfer form and checks its summary, its validation, the request it sends and
 * how it shows the answer. The model starts with 25000 in the vault and decides whether a transfer
 * is allowed or still under way; the window shows its state after a frame. Without a confirm
 * function Ask sends directly, which most tests here use, while one sets it and calls the stored
 * answer by hand. Waiting depends on time, so the clock is fixed and only moves when a test
 * advances it.
 */
#include <gtest/gtest.h>

#include "Core/Models/GoldTransferModel.h"
#include "UI/Kit/FormField.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Windows/GoldTransferWindow.h"
#include "UI/Windows/TradeTestUtil.h"
#include "engine/core/Time.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"

using namespace tradetest;
using Morvek::UI::GoldTransferWindow;
using Pal = Morvek::UI::MorvekTheme::Palette;
namespace Time = ::engine::Time;

namespace {

class TransferTest : public ::testing::Test {
protected:
    TransferTest() {
        Time::SetTicksUsecForTests(1'000'000);
        model.Load(P::GoldTransferInfo{25000});
        // The player's own name comes from a callback and is needed to refuse a transfer to
        // oneself.
        window = stage.Add(new GoldTransferWindow(model, [this] { return ownName; }));
        window->SetSend(sent.Sink());
        window->OpenTransfer();
        stage.Frames();
    }
    // The fixed clock belongs to the process and not to the fixture, so it has to be released for
    // the tests that follow.
    ~TransferTest() override { Time::ClearTicksOverrideForTests(); }
    void TypeName(const std::string& text) {
        window->NameForTests()->Edit()->SetText(text);
        // The signal is emitted by hand after setting the text, so the window's handler runs as it
        // does when someone types.
        window->NameForTests()->Edit()->TextChanged.Emit(text);
    }
    void TypeAmount(const std::string& text) {
        window->AmountForTests()->Edit()->SetText(text);
        window->AmountForTests()->Edit()->TextChanged.Emit(text);
    }
    std::string Summary() const { return window->SummaryForTests()->Text(); }
    bool SendOff() const { return window->SendForTests()->Disabled(); }

    Stage stage;
    Core::GoldTransferModel model;
    std::string ownName = "Gerardo";
    Sent sent;
    GoldTransferWindow* window;
};

TEST_F(TransferTest, AmountTextIsWrittenWithSeparators) {
    // Only the digits are kept, and the dots are then put in afresh: \"1.2.3\" becomes 123 and
    // \"12345\" becomes 12.345.
    const std::pair<const char*, const char*> cases[] = {{"12345", "12.345"}, {"12a", "12"}, {"1.2.3", "123"}, {"abc", ""}};
    for (auto [typed, want] : cases) {
        TypeAmount(typed);
        EXPECT_EQ(window->AmountForTests()->Text(), want) << typed;
        // Rewriting the text must leave the caret at its end, or the next digit would land in the
        // middle. The results are plain ASCII, so their byte size equals the column.
        EXPECT_EQ(window->AmountForTests()->Edit()->CaretColumn(), int(std::string(want).size())) << typed;
    }
}

TEST_F(TransferTest, SummaryFollowsTheForm) {
    EXPECT_EQ(Summary(), "Elegí a quién y cuánto. El oro sale de tu bóveda y llega a la suya al instante.");
    EXPECT_TRUE(SendOff());
    TypeAmount("1000");
    // The amount alone is enough for the sum, 25000 - 1000 = 24000, with a placeholder for the
    // missing name.
    EXPECT_EQ(Summary(), "A … le llegan 1.000 · En tu bóveda quedan 24.000");
    EXPECT_TRUE(SendOff()); // no recipient yet
    TypeName("   ");
    EXPECT_TRUE(SendOff()); // blanks are no name
    TypeName(" Pepe ");
    EXPECT_EQ(Summary(), "A Pepe le llegan 1.000 · En tu bóveda quedan 24.000");
    EXPECT_FALSE(SendOff());
    TypeAmount("30000");
    EXPECT_EQ(Summary(), "Tu bóveda tiene 25.000: no alcanza para 30.000.");
    // Too large an amount does not disable the button; Ask then marks the field with an error and
    // sends nothing.
    EXPECT_FALSE(SendOff()); // the model's check decides
    window->Ask();
    EXPECT_TRUE(window->AmountForTests()->HasError());
    EXPECT_EQ(sent.Count(), 0u);
}

TEST_F(TransferTest, QuickButtonsWriteTheirAmounts) {
    window->QuickForTests(1)->Pressed.Emit();
    EXPECT_EQ(window->AmountForTests()->Text(), "10.000");
    // This button takes the whole vault, so its amount follows the model: 25.000 now and 0 after
    // the vault is loaded empty.
    window->QuickForTests(3)->Pressed.Emit();
    EXPECT_EQ(window->AmountForTests()->Text(), "25.000");
    model.Load(P::GoldTransferInfo{0});
    window->QuickForTests(3)->Pressed.Emit();
    EXPECT_EQ(window->AmountForTests()->Text(), "0");
    // An amount of 0 is treated like no amount at all, so the opening hint is back and sending
    // stays off.
    EXPECT_EQ(Summary(), "Elegí a quién y cuánto. El oro sale de tu bóveda y llega a la suya al instante.");
    EXPECT_TRUE(SendOff());
}

TEST_F(TransferTest, SelfTransferIsRefusedWhateverTheCapitals) {
    // The names differ from the player's own in capitals and, in the second, in spaces around
    // them; both must be recognised.
    for (const char* name : {"gerardo", "  GERARDO "}) {
        TypeName(name);
        TypeAmount("100");
        window->Ask();
        ASSERT_TRUE(window->NameForTests()->HasError()) << name;
        EXPECT_EQ(window->NameForTests()->ErrorLabel()->Text(), "No podés transferirte oro a vos mismo.");
    }
    EXPECT_EQ(sent.Count(), 0u);
}

TEST_F(TransferTest, ConfirmedTransferNamesRecipientAndAmountAndWaits) {
    std::function<void()> yes;
    std::string asked;
    window->SetConfirm([&](const std::string& title, const std::string& text, const std::string& ok, std::function<void()> onYes) {
        asked = title + "|" + text + "|" + ok;
        yes = std::move(onYes);
    });
    TypeName(" Pepe ");
    TypeAmount("1500");
    window->Ask();
    // The question uses the trimmed name and the balance after the transfer, 25000 - 1500 = 23500.
    EXPECT_EQ(asked, "Transferir oro|¿Transferir 1.500 monedas a Pepe? En tu bóveda quedan 23.500.|Transferir");
    // Asking sends nothing; the request leaves only when the stored answer is called.
    EXPECT_EQ(sent.Count(), 0u);
    ASSERT_TRUE(yes);
    yes();
    ASSERT_NE(sent.Last<P::GoldTransferRequest>(), nullptr);
    EXPECT_EQ(*sent.Last<P::GoldTransferRequest>(), (P::GoldTransferRequest{"Pepe", 1500}));
    stage.Frames();
    EXPECT_EQ(window->SendForTests()->Text(), "Enviando…");
    EXPECT_TRUE(SendOff());
    // The form is locked while the answer is pending, so the name on screen stays that of the
    // request.
    EXPECT_FALSE(window->NameForTests()->Edit()->Editable());
    window->Ask(); // a second press while waiting
    // Ask is called directly, past the disabled button, so it has to refuse by itself while the
    // model is busy.
    EXPECT_EQ(sent.Count(), 1u);
}

TEST_F(TransferTest, AnswersShowOnceEachAndSuccessEmptiesTheAmount) {
    TypeName("Pepe");
    TypeAmount("100");
    window->Ask();
    model.Take(P::GoldTransferResult{false, 100, "Pepe", "Pepe no existe."});
    stage.Frames();
    EXPECT_TRUE(window->StatusForTests()->Visible());
    EXPECT_EQ(window->StatusForTests()->Text(), "Pepe no existe.");
    EXPECT_EQ(window->StatusForTests()->LabelSettings()->FontColor(), Pal::Blood);
    // A refused transfer keeps the amount, so the Ask below can repeat it without typing.
    EXPECT_EQ(window->AmountForTests()->Text(), "100");

    window->Ask();
    model.Take(P::GoldTransferResult{true, 100, "Pepe", "Listo."});
    stage.Frames();
    EXPECT_EQ(window->StatusForTests()->LabelSettings()->FontColor(), Pal::Forest);
    EXPECT_EQ(window->AmountForTests()->Text(), "");
    // Success empties only the amount; the recipient stays for another transfer.
    EXPECT_EQ(window->NameForTests()->Text(), "Pepe");

    // Overwriting the label shows whether the window writes it again. An answer has to count as
    // new by its arrival, since its words are the same as before.
    window->StatusForTests()->SetText("visto");
    model.Take(P::GoldTransferResult{true, 100, "Pepe", "Listo."}); // the same words, a new answer
    stage.Frames();
    EXPECT_EQ(window->StatusForTests()->Text(), "Listo.");
}

TEST_F(TransferTest, ASecondTransferThatTimesOutSaysTheBankDidNotAnswer) {
    TypeName("Pepe");
    TypeAmount("100");
    window->Ask();
    model.Take(P::GoldTransferResult{true, 100, "Pepe", "Listo."});
    stage.Frames();
    // The first success emptied the amount, so the second transfer needs one of its own.
    TypeAmount("200");
    window->Ask();
    stage.Frames();
    // The earlier success message must be gone while the new request waits, or it would look like
    // its answer.
    EXPECT_FALSE(window->StatusForTests()->Visible());
    // The limit is in milliseconds and the clock in microseconds: one millisecond past the limit,
    // times 1000.
    Time::AdvanceForTests((Core::GoldTransferModel::TimeoutMs + 1) * 1000);
    stage.Frames();
    EXPECT_TRUE(window->StatusForTests()->Visible());
    EXPECT_EQ(window->StatusForTests()->Text(), "El banco no respondió. Probá de nuevo.");
    // After the timeout the form is usable again with the same entries.
    EXPECT_FALSE(SendOff());
}

TEST_F(TransferTest, CancelForgetsTheAnswerAndCloses) {
    model.Take(P::GoldTransferResult{true, 1, "Pepe", "Listo."});
    window->CancelForTests()->Pressed.Emit();
    EXPECT_FALSE(window->Visible());
    // The model's answer is cleared along with the window, so it can't show up at the next
    // opening.
    EXPECT_EQ(model.LastResult(), nullptr);
}

TEST_F(TransferTest, WithoutConfirmTheRequestGoesAtOnceAndWithoutSendNothing) {
    TypeName("Pepe");
    TypeAmount("100");
    window->SetSend(nullptr);
    window->Ask();
    // With no way to send, the model must not be marked as waiting, or the second Ask would be
    // refused as a repeat.
    EXPECT_FALSE(model.Busy(Time::GetTicksMsec()));
    window->SetSend(sent.Sink());
    window->Ask();
    EXPECT_EQ(sent.Count(), 1u);
}

} // namespace
