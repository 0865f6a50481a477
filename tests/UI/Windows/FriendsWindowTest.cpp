/*
 * Checks a friends window: its list of friends and pending requests, its message log and its two
 * entry fields. Take hands a list to the model and runs a frame, and the tests then find rows and
 * buttons by position and visible text. Choosing a friend narrows both the log and the target of
 * the next message; choosing nobody addresses every connected friend. Requests are collected in
 * the Outbox and compared whole, including their codes.
 */
#include <gtest/gtest.h>

#include "UI/Windows/FriendsWindow.h"
#include "UI/Windows/SocialTestUtil.h"
#include "engine/scene/gui/Button.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace socialtest;

namespace {

class FriendsWindowTest : public ::testing::Test {
protected:
    FriendsWindowTest() {
        window = stage.Add(new FriendsWindow(model));
        window->SetSend(out.SendFn());
    }
    void Take(std::vector<P::FriendEntry> entries) {
        model.Take(P::FriendsData{std::move(entries), 0});
        stage.Frames();
    }
    // Names of the rows in order (the first label of each row).
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (Node* row : Live(window->RowsForTests())) {
            // With no entries the list holds a bare label instead of a row, and its text is
            // returned as if it were a name.
            if (auto* hint = dynamic_cast<engine::Label*>(row)) {
                names.push_back(hint->Text());
                continue;
            }
            auto texts = Texts(row);
            names.push_back(texts.empty() ? "" : texts[0]);
        }
        return names;
    }
    // Gives null when the row has no button with that text, which the tests use to show that an
    // action is not offered. A row number out of range throws from at().
    engine::Button* RowButton(int row, const std::string& text) {
        return FindText<engine::Button>(Live(window->RowsForTests()).at(row), text);
    }

    Stage stage;
    Core::FriendsModel model;
    Outbox out;
    FriendsWindow* window;
};

TEST_F(FriendsWindowTest, EmptyListShowsTheHintAndZeroCounts) {
    window->Present();
    stage.Frames();
    ASSERT_EQ(out.All<P::FriendsListQuery>().size(), 1u);
    EXPECT_EQ(window->CountForTests()->Text(), "0/50 amigos · 0 conectados");
    auto names = RowNames();
    ASSERT_EQ(names.size(), 1u);
    // Only the opening words are compared, so the hint may say more after them.
    EXPECT_NE(names[0].find("Todavía no tenés amigos."), std::string::npos);
    EXPECT_EQ(window->ToForTests()->Text(), "Para: todos tus amigos conectados");
}

TEST_F(FriendsWindowTest, RowsGoReceivedThenFriendsThenSentWithTheirButtons) {
    window->Present();
    // The third value is the relation: 0 a friend, 1 a request received, 2 a request sent.
    // Requests received come first and sent ones last, whatever order the data has.
    Take({{"Sent", false, 2, 0}, {"Bruno", true, 0, 30}, {"Pedro", false, 1, 0}, {"Ana", false, 0, 0}});
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Pedro", "Bruno", "Ana", "Sent"}));
    // Only Bruno and Ana have relation 0, so pending requests don't count as friends, and of those
    // two only Bruno is connected.
    EXPECT_EQ(window->CountForTests()->Text(), "2/50 amigos · 1 conectados");
    EXPECT_NE(RowButton(0, "Aceptar"), nullptr);
    EXPECT_EQ(RowButton(0, "Mensaje"), nullptr);
    EXPECT_NE(RowButton(1, "Borrar"), nullptr);
    // A sent request has two texts and neither a reject nor a delete button.
    EXPECT_TRUE(Texts(Live(window->RowsForTests())[3]).size() == 2u);
    EXPECT_EQ(FindText<engine::Button>(Live(window->RowsForTests())[3], "Rechazar"), nullptr);
    EXPECT_EQ(FindText<engine::Button>(Live(window->RowsForTests())[3], "Borrar"), nullptr);

    out.Clear();
    RowButton(0, "Aceptar")->Pressed.Emit();
    RowButton(0, "Rechazar")->Pressed.Emit();
    RowButton(2, "Borrar")->Pressed.Emit();
    ASSERT_EQ(out.Sent.size(), 3u);
    // Accepting is an add request with the other player's name; there is no separate code for it.
    EXPECT_EQ(*out.Sent[0].As<P::FriendAddRequest>(), (P::FriendAddRequest{"Pedro"}));
    // Code 3 rejects a request and code 4 deletes a friend. Row 2 is Ana in the displayed order,
    // not in the order given to Take.
    EXPECT_EQ(*out.Sent[1].As<P::FriendsRequest>(), (P::FriendsRequest{3, "Pedro", ""}));
    EXPECT_EQ(*out.Sent[2].As<P::FriendsRequest>(), (P::FriendsRequest{4, "Ana", ""}));
}

TEST_F(FriendsWindowTest, ChoosingAFriendNarrowsTheLogAndTheTarget) {
    window->Present();
    Take({{"Bruno", true, 0, 30}, {"Ana", false, 0, 20}});
    // The name is spelled with a small and a capital letter here, and the line must still belong
    // to Bruno once he is chosen.
    model.Record({"bruno", "Bruno", "hola"}, "Yo");
    model.Record({"Ana", "Ana", "[b]che[/b]"}, "Yo");
    stage.Frames();
    // Markup typed by a player stays in the log as plain text.
    EXPECT_EQ(window->LogForTests()->Text(), "Bruno: hola\nAna: [b]che[/b]\n");
    RowButton(0, "Mensaje")->Pressed.Emit();
    stage.Frames();
    EXPECT_EQ(window->Chosen(), "Bruno");
    EXPECT_EQ(window->ToForTests()->Text(), "Para: Bruno");
    EXPECT_EQ(window->LogForTests()->Text(), "Bruno: hola\n");
    // The row is looked up again after the frame, so the colour read is that of the row now on
    // display.
    auto* name = FindText<engine::Label>(Live(window->RowsForTests())[0], "Bruno");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->LabelSettings()->FontColor(), MorvekTheme::Palette::GoldHi);
    EXPECT_TRUE(window->MessageForTests()->HasFocus());

    out.Clear();
    window->MessageForTests()->SetText("  vamos  ");
    window->MessageForTests()->TextSubmitted.Emit("");
    ASSERT_EQ(out.All<P::FriendsRequest>().size(), 1u);
    // Code 5 is a message to one friend. The spaces around the text are cut off before sending.
    EXPECT_EQ(out.All<P::FriendsRequest>()[0], (P::FriendsRequest{5, "Bruno", "vamos"}));
    EXPECT_EQ(window->MessageForTests()->Text(), "");

    // Pressing the button of the friend already chosen undoes the choice.
    RowButton(0, "Mensaje")->Pressed.Emit();
    stage.Frames();
    EXPECT_EQ(window->Chosen(), "");
    EXPECT_EQ(window->ToForTests()->Text(), "Para: todos tus amigos conectados");
    window->MessageForTests()->SetText("todos");
    window->SendButtonForTests()->Pressed.Emit();
    // Code 6 goes to all connected friends and carries no name.
    EXPECT_EQ(out.All<P::FriendsRequest>().back(), (P::FriendsRequest{6, "", "todos"}));
}

TEST_F(FriendsWindowTest, BlankFieldsAreIgnoredAndKeepTheirText) {
    window->Present();
    stage.Frames();
    out.Clear();
    window->AddFieldForTests()->SetText("  ");
    window->AddButtonForTests()->Pressed.Emit();
    window->MessageForTests()->SetText(" ");
    window->DoSend();
    // Text made only of spaces counts as blank for both fields: nothing is sent and, unlike after
    // a real entry, the field is not emptied.
    EXPECT_TRUE(out.Sent.empty());
    EXPECT_EQ(window->AddFieldForTests()->Text(), "  ");
    EXPECT_EQ(window->MessageForTests()->Text(), " ");
    window->AddFieldForTests()->SetText(" Carla ");
    window->AddFieldForTests()->TextSubmitted.Emit("");
    ASSERT_EQ(out.All<P::FriendAddRequest>().size(), 1u);
    EXPECT_EQ(out.All<P::FriendAddRequest>()[0].Name, "Carla");
    EXPECT_EQ(window->AddFieldForTests()->Text(), "");
}

// Emptying a field depends on its text being usable and not on a request going out: with no send
// function the names and messages are still taken from the fields.
TEST_F(FriendsWindowTest, WithoutSendFieldsStillEmpty) {
    window->SetSend({});
    window->Present();
    window->AddFieldForTests()->SetText("Carla");
    window->DoAdd();
    window->MessageForTests()->SetText("hola");
    window->DoSend();
    EXPECT_EQ(window->AddFieldForTests()->Text(), "");
    EXPECT_EQ(window->MessageForTests()->Text(), "");
}

} // namespace
