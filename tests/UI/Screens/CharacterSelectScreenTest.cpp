/*
 * These tests drive the character selection screen through a real App::Main in a headless scene
 * tree and check what it shows, sends and does next. Input goes in as key events, emitted signals
 * or direct calls, and server answers are mostly handed straight to OnMessage, while requests
 * travel over a real connection to a scripted peer that records them. The place behind the hero is
 * normally a fake stage whose fields the tests set by hand. State that follows the screen, such as
 * the hero's look or the start of the overlay after the queue, needs a processed frame before it
 * can be checked. Tests that read requests must connect first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "App/MainTestPeer.h"
#include "Core/Models/GameTexts.h"
#include "UI/Screens/EnterOverlay.h"
#include "UI/Screens/FakePlaceStage.h"
#include "UI/Screens/ScreenMain.h"
#include "engine/core/Time.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/Key.h"
#include "engine/scene/Image.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace screentest;
using MainTestPeer::ScriptedPeer;
using P = MorvekTheme::Palette;

namespace {

// Holds one tree, one Main and one peer per test. gtest builds a new fixture for every TEST_F, so
// selections, recorded sounds and sent messages do not carry over between tests.
class CharacterSelectScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        kittest::UseResources();
        // The overlay gets a blank picture in place of a grab of the screen. 64 by 36 has the same
        // 16:9 shape as the 1280 by 720 root set below.
        EnterOverlay::CaptureForTests = [] { return Image::CreateEmpty(64, 36, false, Image::Format::Rgba8); };
        // Must be in place before a screen is built, since the screen takes its stage from this
        // factory. The lambda also keeps the pointer in the fixture, so after a second Show the
        // stage field means the new screen's stage, with an empty history of its own.
        PlaceStageFactory() = [this](const std::shared_ptr<const App::GameData>&) { return stage = new FakeStage(); };
        tree.Root()->SetSize({1280, 720});
        // QuietParts writes what Main asks for (logins, creations, games) into asked, so tests can
        // check a change of screen without the next screen being built.
        main = new App::Main(std::make_unique<QuietParts>(asked));
        tree.Root()->AddChild(main);
        kittest::Settle(tree);
    }
    // Both hooks outlive the fixture and the factory lambda captures this, so leaving them set
    // would let a later test call into a destroyed object.
    void TearDown() override {
        PlaceStageFactory() = nullptr;
        EnterOverlay::CaptureForTests = nullptr;
    }

    // Goes through Main as the program does, then lets the layout settle so that positions and
    // sizes can be read. The cast gives null if Main holds no such screen, which is why callers
    // assert the result. A second call brings up another screen, so pointers taken from the
    // earlier one should be dropped.
    CharacterSelectScreen* Show(const Proto::CharacterList& list) {
        main->ShowCharacters(list, "ana@correo.com", false);
        kittest::Settle(tree);
        return dynamic_cast<CharacterSelectScreen*>(main->Characters());
    }
    CharacterSelectScreen* ShowThree() {
        return Show(ListOf({Character("Aldric"), Character("Brisa", 30, 2), Character("Corvo", 5, 3)}));
    }
    // Waits for three things: the callback ran, the client counts itself connected, and the peer
    // has accepted. They come from different threads and can happen in any order. The loop gives
    // up after 8000 sleeps of a millisecond, at least eight seconds. The ASSERT leaves only this
    // helper, so the calling test still runs on after a failure.
    void Connect() {
        std::atomic<bool> done{false};
        main->Net().Connect(peer.Address(), [&](std::optional<std::string>) { done = true; });
        for (int i = 0; i < 8000 && !(done && main->Net().Connected() && peer.Accepted() > 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(main->Net().Connected());
    }
    // Every request the peer read up to a fence sent last, so nothing still on the way is missed.
    std::vector<Proto::ClientMessage> Sent() {
        // Static, so every call in the process gets a new number, starting at 1001. Reusing one
        // would let WaitFor match an earlier ping and return too soon.
        static uint32_t fences = 1000;
        const uint32_t fence = ++fences;
        main->Net().Send(Proto::Ping{fence});
        peer.WaitFor("Ping:" + std::to_string(fence), 1);
        std::vector<Proto::ClientMessage> out;
        // Pings are left out because the fences are pings themselves. A test therefore compares
        // only the requests it caused, in the order they were read.
        for (auto& m : peer.Messages())
            if (!m.Is<Proto::Ping>()) out.push_back(m);
        return out;
    }
    // Sends the press and the release, then runs one frame. The echo flag goes on the press alone,
    // so a held key is imitated by a repeated press followed by an ordinary release.
    void Press(engine::Key key, bool echo = false) {
        for (bool pressed : {true, false}) {
            auto e = MakeRef<InputEventKey>();
            e->SetKeycode(key);
            e->SetPressed(pressed);
            e->SetEcho(echo && pressed);
            tree.Root()->PushInput(e);
        }
        tree.ProcessFrame(0.016);
    }
    // Plays the first character and waits in the queue until it is the player's turn.
    void ReachTheTurn(CharacterSelectScreen* screen) {
        Connect();
        screen->Play(false, false);
        screen->OnMessage(Queue(1));
        screen->OnMessage(Queue(2));
    }
    EnterOverlay* Overlay() const { return dynamic_cast<EnterOverlay*>(main->EnterFx()); }
    static Proto::ServerMessage Notice(const std::string& text) { return Proto::ErrorNotice{1, text}; }
    // As the tests use them, state 1 means still waiting, 2 the player's turn and 3 that the queue
    // was left.
    static Proto::ServerMessage Queue(uint8_t state, uint32_t place = 4) { return Proto::QueuePosition{state, place, 10, 60}; }

    SceneTree tree;
    kittest::FakeAudioSystem audio;
    Asked asked;
    App::Main* main = nullptr;
    ScriptedPeer peer;
    FakeStage* stage = nullptr; // the latest screen's
};

TEST_F(CharacterSelectScreenTest, TheSheetShowsTheSelectedCharacter) {
    Proto::CharacterEntry top = Character("Aldric", 47, 1);
    // With no experience left to reach there is no ratio to draw. The bar is expected to read as
    // the top level, with its minimum and maximum both at 1 so that the range does not end at
    // zero.
    top.ExperienceNext = 0;
    top.Clan = "Lobos";
    Proto::CharacterEntry ghost = Character("Brisa", 3, 2);
    ghost.Dead = true;
    ghost.Faction = 2;
    // A map without a layout entry has no name to show, so the row, the place and the coordinates
    // all fall back to the number, as in "Mapa 999".
    ghost.Map = 999; // not in the world layout
    ghost.X = 5;
    ghost.Y = 7;
    ghost.LastPlayed = 0;
    CharacterSelectScreen* screen = Show(ListOf({top, ghost}));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Name(), "CharacterSelect");
    EXPECT_EQ(screen->Slots().Selected(), 0);

    const auto* record = screen->Slots().ClassOf(1);
    ASSERT_NE(record, nullptr);
    // Works out the expected name by the same rule as the sheet: the layout's name if the map
    // exists and has one, otherwise the number. The test then holds whatever name the resources
    // give map 1.
    const std::string place = PackData()->Layout().Map(1) && !PackData()->Layout().Map(1)->Name.empty()
                                  ? PackData()->Layout().Map(1)->Name
                                  : "Mapa 1";
    EXPECT_EQ(screen->SheetForTests(), "Aldric|" + screen->Slots().WhoLine(top) + "|47|" +
                                           Core::GameTexts::FactionName(1) + "|" + place + "|" +
                                           Core::GameTexts::LastPlayedText(top.LastPlayed, Time::GetUnixTime()));
    EXPECT_EQ(screen->ClanForTests()->Text(), "<Lobos>");
    EXPECT_EQ(screen->ExpForTests()->TextOverride(), std::optional<std::string>("Nivel máximo"));
    EXPECT_EQ(screen->ExpForTests()->Min(), 1);
    EXPECT_EQ(screen->ExpForTests()->Max(), 1);
    EXPECT_EQ(screen->MedallionForTests()->TooltipText(), record->Name + " de nivel 47");
    EXPECT_EQ(screen->PlaceForTests()->Text(), place);
    EXPECT_EQ(screen->CoordsForTests()->Text(), "Mapa 1 · 50, 43");
    EXPECT_EQ(screen->PlaceRowForTests()->TooltipText(), Core::GameTexts::PositionText(1, 50, 43));
    EXPECT_EQ(screen->GoldForTests()->ValueForTests()->Text(), MorvekTheme::Money(12500));
    EXPECT_EQ(screen->CountForTests()->Text(), "2/5 personajes");
    EXPECT_EQ(screen->CountForTests()->TooltipText(), "Tu cuenta puede tener hasta 5 personajes");
    ASSERT_EQ(screen->EquipForTests().size(), 4u);
    EXPECT_EQ(screen->EquipForTests()[2]->Kind(), 3);

    screen->Select(1);
    EXPECT_EQ(screen->ClanForTests()->Text(), "Sin clan");
    EXPECT_EQ(screen->FactionForTests()->Text(), Core::GameTexts::FactionName(2) + " · muerto");
    EXPECT_EQ(screen->PlaceRowForTests()->Text(), "Mapa 999");
    EXPECT_EQ(screen->PlaceForTests()->Text(), "Mapa 999");
    EXPECT_EQ(screen->CoordsForTests()->Text(), "Mapa 999 · 5, 7");
    // The ghost keeps the helper's default experience, 450 of 1000, so the bar shows a percentage
    // here where the first character had the top level text.
    EXPECT_EQ(screen->ExpForTests()->TextOverride(),
              std::optional<std::string>(Core::GameTexts::PercentText(450, 1000) + "%"));
    EXPECT_EQ(screen->ExpForTests()->TooltipText(), "Experiencia: 450 / 1.000");
    // The faction colour, a third of the way to the ink.
    const auto rgb = Core::GameTexts::FactionColour(2);
    // The table holds channels from 0 to 255 and Color takes 0 to 1, so 255 becomes 1.0.
    const Color faction(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
    // Each channel moves 35% of its distance towards the ink: a channel at 0.2 with ink at 1.0
    // would become 0.2 + 0.35 * 0.8 = 0.48. The tag under the hero, checked further down, keeps
    // the plain colour.
    EXPECT_EQ(screen->FactionForTests()->LabelSettings()->FontColor(), faction.Lerp(P::Ink, 0.35f));
    // The hero follows on the next frame, pale for the dead.
    tree.ProcessFrame(0.016);
    EXPECT_EQ(screen->HeroShownForTests(), 1);
    EXPECT_TRUE(screen->HeroDeadForTests());
    EXPECT_EQ(screen->HeroForTests()->Modulate(), Color(0.72f, 0.82f, 0.95f, 0.55f));
    EXPECT_EQ(screen->HeroNameForTests()->Text(), "Brisa");
    EXPECT_EQ(screen->HeroTagForTests()->Text(), Core::GameTexts::FactionName(2));
    EXPECT_EQ(screen->HeroTagForTests()->LabelSettings()->FontColor(), faction);
}

TEST_F(CharacterSelectScreenTest, LongNamesShrinkAndAnUnknownClassSaysSo) {
    struct Case {
        std::string Name;
        int Size;
    };
    // Twelve letters (one of them two bytes) still fit at full size.
    for (const Case& c : {Case{"Abcdefghijkl", 24}, Case{"Abcdefghijklm", 19}, Case{"Ñandúcitoooo", 24}}) {
        CharacterSelectScreen* screen = Show(ListOf({Character(c.Name, 4, 250)}));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->NameForTests()->LabelSettings()->FontSize(), c.Size) << c.Name;
        EXPECT_EQ(screen->NameForTests()->TooltipText(), c.Name);
        EXPECT_EQ(screen->WhoForTests()->Text(), "Sin clase todavía");
        EXPECT_EQ(screen->MedallionForTests()->TooltipText(), "Nivel 4");
    }
}

TEST_F(CharacterSelectScreenTest, TheRosterHasACardEachAndRoomToCreate) {
    struct Case {
        int Characters;
        uint8_t Max;
        bool NewCard;
        float Height;
    };
    // The height depends on the tiles in the row, the creation card included. Nine characters with
    // room for more make 10 tiles and stay at 124, ten make 11 and need 136, and eleven in a full
    // account also make 11 and need 136. The creation card goes away once the count reaches the
    // maximum.
    for (Case c : {Case{3, 5, true, 124}, Case{3, 3, false, 124}, Case{9, 12, true, 124}, Case{10, 12, true, 136},
                   Case{11, 11, false, 136}}) {
        std::vector<Proto::CharacterEntry> entries;
        for (int i = 0; i < c.Characters; ++i) entries.push_back(Character("Pj" + std::to_string(i)));
        CharacterSelectScreen* screen = Show(ListOf(entries, c.Max));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->RosterForTests().Cards, c.Characters);
        EXPECT_EQ(screen->RosterForTests().NewCard, c.NewCard);
        EXPECT_EQ(screen->RosterScrollForTests()->CustomMinimumSize().Y, c.Height) << c.Characters;
        EXPECT_EQ(screen->CardsForTests()[0]->TooltipText(), "Pj0\n" + screen->Slots().CardText(entries[0]));
        if (c.NewCard) {
            EXPECT_EQ(screen->NewCardForTests()->TooltipText(),
                      "Crear un personaje nuevo (" + screen->Slots().CountText() + ")");
        }
    }
}

TEST_F(CharacterSelectScreenTest, SelectingClicksOnlyOnAChangeAndStopsAtTheEnds) {
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->CardsForTests()[0]->Selected());
    // The first card is already selected, so there is nowhere to go: the selection does not wrap
    // round to the last card and no sound is played.
    Press(Key::Left);
    EXPECT_EQ(screen->Slots().Selected(), 0);
    EXPECT_TRUE(audio.Sounds.empty());
    Press(Key::Right);
    // Repeats are accepted for the arrows, so a held key walks along the roster. Two presses from
    // card 0 reach card 2 with two sounds.
    Press(Key::Right, true); // held down
    EXPECT_EQ(screen->Slots().Selected(), 2);
    EXPECT_EQ(audio.Sounds.size(), 2u);
    Press(Key::Right);
    EXPECT_EQ(audio.Sounds.size(), 2u);
    EXPECT_FALSE(screen->CardsForTests()[0]->Selected());
    EXPECT_TRUE(screen->CardsForTests()[2]->Selected());
    screen->CardsForTests()[1]->Pressed.Emit();
    EXPECT_EQ(screen->Slots().Selected(), 1);
    screen->CardsForTests()[1]->Pressed.Emit(); // the same card: no click
    EXPECT_EQ(audio.Sounds.size(), 3u);
    EXPECT_EQ(screen->SheetForTests().substr(0, 6), "Brisa|");
}

TEST_F(CharacterSelectScreenTest, AnEmptyAccountInvitesToCreate) {
    // Connected on purpose: without a connection an empty list of requests would prove nothing
    // about Enter and the delete button's action.
    Connect();
    CharacterSelectScreen* screen = Show(ListOf({}));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->SheetBodyForTests()->Visible());
    EXPECT_TRUE(screen->SheetEmptyForTests()->Visible());
    EXPECT_FALSE(screen->HeroForTests()->Visible());
    EXPECT_EQ(screen->StatusForTests()->Text(), CharacterSelectScreen::EmptyText);
    EXPECT_EQ(screen->StatusForTests()->LabelSettings()->FontColor(), P::Azure);
    EXPECT_TRUE(screen->PlayForTests()->Disabled());
    Press(Key::Enter);
    screen->AskDelete();
    EXPECT_FALSE(screen->DeleteDialog()->Visible());
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(screen->CreateFirstForTests()->Disabled());
    screen->CreateFirstForTests()->Pressed.Emit();
    // The creation is asked for once, with an empty string as its argument.
    EXPECT_EQ(asked.Creations, (std::vector<std::string>{""}));
    // A full account offers no creation.
    CharacterSelectScreen* full = Show(ListOf({Character("Aldric")}, 1));
    ASSERT_NE(full, nullptr);
    full->Create();
    EXPECT_EQ(asked.Creations.size(), 1u);
}

TEST_F(CharacterSelectScreenTest, PlayingSendsOneRequestAndStartsTheOverlay) {
    Connect();
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    screen->Select(1);
    tree.ProcessFrame(0.016);
    screen->PlayForTests()->Pressed.Emit();
    // A second click and an Enter while the first play is pending must add no request. The screen
    // becomes busy at once, without waiting for the server, which is what stops them.
    screen->PlayForTests()->Pressed.Emit();
    Press(Key::Enter);
    EXPECT_TRUE(screen->Busy());
    EXPECT_TRUE(screen->PlayForTests()->Disabled());
    EXPECT_TRUE(screen->BattleForTests()->Disabled());
    EXPECT_TRUE(screen->DeleteForTests()->Disabled());
    EXPECT_EQ(screen->StatusForTests()->Text(), "Entrando con Brisa…");
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_TRUE(Overlay()->Active());
    // Busy: the selection holds.
    Press(Key::Left);
    EXPECT_EQ(screen->Slots().Selected(), 1);
    // The request carries the position in the roster, counted from 0, not the name: Brisa is the
    // second card and goes out as 1.
    EXPECT_EQ(Sent(), (std::vector<Proto::ClientMessage>{Proto::PlayRequest{1}}));

    // A refusal lets the player try again, on the Battle Server this time.
    screen->OnMessage(Notice("Ese personaje ya está conectado."));
    EXPECT_FALSE(Overlay()->Active());
    EXPECT_FALSE(screen->Busy());
    EXPECT_FALSE(screen->PlayForTests()->Disabled());
    EXPECT_EQ(screen->StatusForTests()->Text(), "Ese personaje ya está conectado.");
    EXPECT_EQ(screen->StatusForTests()->LabelSettings()->FontColor(), P::Blood);
    screen->BattleForTests()->Pressed.Emit();
    EXPECT_EQ(screen->StatusForTests()->Text(), "Entrando al Battle Server con Brisa…");
    EXPECT_EQ(Sent().back(), Proto::ClientMessage(Proto::BattlePlayRequest{1}));
}

TEST_F(CharacterSelectScreenTest, AServerThatNeverAnswersThePlayGivesTheListBackAfterAWait) {
    Connect();
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    screen->PlayForTests()->Pressed.Emit();
    ASSERT_NE(Overlay(), nullptr);
    ASSERT_TRUE(Overlay()->Active());
    // The server keeps talking, so the connection is not given up as silent, but never answers the play.
    auto talk = [&] {
        const std::uint64_t before = main->Net().Heard();
        Proto::MessageWriter pong;
        pong.Write(Proto::Pong{1});
        peer.Send(pong);
        for (int i = 0; i < 4000 && main->Net().Heard() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    auto frame = [&](int i) {
        // One pong every ten frames of half a second, so the connection hears something every five
        // simulated seconds. The index runs on from the first loop into the second, which keeps
        // that rhythm unbroken.
        if (i % 10 == 0) talk();
        tree.ProcessFrame(0.5);
    };
    // Just short of the wait the passage still holds, taking the mouse.
    const int frames = int(EnterOverlay::AnswerWaitSeconds / 0.5);
    for (int i = 0; i < frames - 2; ++i) frame(i);
    EXPECT_TRUE(Overlay()->Active());
    EXPECT_TRUE(screen->Busy());
    for (int i = frames - 2; i < frames + 2; ++i) frame(i);
    EXPECT_FALSE(Overlay()->Active()) << "no frozen frame left over the list";
    // The filter still says Stop after the overlay ends, so it is the hidden root, checked next,
    // that lets clicks reach the list again.
    EXPECT_EQ(Overlay()->RootForTests()->MouseFilter(), Control::MouseFilterEnum::Stop) << "hidden, so it takes nothing";
    EXPECT_FALSE(Overlay()->RootForTests()->Visible());
    EXPECT_FALSE(screen->Busy());
    EXPECT_FALSE(screen->PlayForTests()->Disabled());
    EXPECT_EQ(screen->StatusForTests()->Text(), EnterOverlay::NoAnswerText);
    EXPECT_EQ(screen->StatusForTests()->LabelSettings()->FontColor(), P::Blood);
}

TEST_F(CharacterSelectScreenTest, EnterAndTheKeypadEnterPlayButAHeldEnterDoesNot) {
    Connect();
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    // Unlike the arrows, Enter ignores repeats. An Enter still held from an earlier screen
    // therefore does not start a play.
    Press(Key::Enter, true);
    EXPECT_FALSE(screen->Busy());
    Press(Key::KpEnter);
    EXPECT_TRUE(screen->Busy());
    EXPECT_EQ(Sent(), (std::vector<Proto::ClientMessage>{Proto::PlayRequest{0}}));
}

TEST_F(CharacterSelectScreenTest, DoubleClickingAnotherCardSelectsAndPlaysIt) {
    Connect();
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    // No click on the card comes first: the double click has to select the card itself before
    // playing, or the request would carry slot 0.
    screen->CardsForTests()[2]->DoubleClicked.Emit();
    EXPECT_EQ(screen->Slots().Selected(), 2);
    EXPECT_EQ(Sent(), (std::vector<Proto::ClientMessage>{Proto::PlayRequest{2}}));
}

TEST_F(CharacterSelectScreenTest, ThePlayShortcutPlaysByNameWithNoOverlay) {
    Connect();
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    // The name matches regardless of case, so "corvo" finds Corvo in slot 2.
    screen->PlayAs("corvo");
    EXPECT_EQ(screen->Slots().Selected(), 2);
    EXPECT_FALSE(Overlay()->Active());
    // The refusal clears the busy state. Without it the second call would come while the first
    // play was still pending.
    screen->OnMessage(Notice("no"));
    screen->PlayAs("Nadie"); // not in the roster: the first
    EXPECT_EQ(screen->Slots().Selected(), 0);
    EXPECT_EQ(Sent(), (std::vector<Proto::ClientMessage>{Proto::PlayRequest{2}, Proto::PlayRequest{0}}));
}

TEST_F(CharacterSelectScreenTest, TheQueueWaitsLeavesAndLetsIn) {
    Connect();
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    screen->Play(false, false);
    ASSERT_TRUE(Overlay()->Active());
    // The first queue message takes over from the play: the overlay started by Play is dropped and
    // the queue window opens in its place.
    screen->OnMessage(Queue(1));
    EXPECT_TRUE(screen->Queue()->Visible());
    EXPECT_FALSE(Overlay()->Active());
    EXPECT_EQ(screen->StatusForTests()->Text(), CharacterSelectScreen::QueueWaitText);
    // A marker text, to tell whether a later message writes the status again. Only the place in
    // the queue changes next, from 4 to 3, and the marker must survive.
    screen->SetStatus("otra cosa", false);
    screen->OnMessage(Queue(1, 3)); // still waiting: the status stays
    EXPECT_EQ(screen->StatusForTests()->Text(), "otra cosa");
    // Escape and the exit seal wait while the queue is open.
    Press(Key::Escape);
    screen->ToggleExit();
    EXPECT_FALSE(screen->Exit()->Visible());

    screen->Queue()->LeaveForTests()->Pressed.Emit();
    EXPECT_EQ(Sent(), (std::vector<Proto::ClientMessage>{Proto::PlayRequest{0}, Proto::LeaveQueueRequest{}}));
    // Leaving is confirmed by the server: the button sends the request, and this answer is what
    // the test relies on for a closed window and a free screen.
    screen->OnMessage(Queue(3));
    EXPECT_FALSE(screen->Queue()->Visible());
    EXPECT_FALSE(screen->Busy());
    EXPECT_EQ(screen->StatusForTests()->Text(), CharacterSelectScreen::QueueLeftText);

    // Again, until it is the player's turn: the overlay starts after the next drawn frame.
    screen->Play(false, false);
    screen->OnMessage(Queue(1));
    screen->OnMessage(Queue(2));
    EXPECT_EQ(screen->StatusForTests()->Text(), CharacterSelectScreen::QueueTurnText);
    EXPECT_FALSE(Overlay()->Active());
    tree.ProcessFrame(0.016);
    EXPECT_TRUE(Overlay()->Active());
}

TEST_F(CharacterSelectScreenTest, ARefusalInTheQueueClosesItAndFreesTheButtons) {
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    // The turn has come but no frame has run, so the start of the overlay is still waiting when
    // the refusal arrives.
    ReachTheTurn(screen);
    screen->OnMessage(Notice("El servidor está lleno."));
    EXPECT_FALSE(screen->Queue()->Visible());
    tree.ProcessFrame(0.016); // the go step was cancelled with the dialog
    EXPECT_FALSE(Overlay()->Active());
    EXPECT_FALSE(screen->PlayForTests()->Disabled());
    EXPECT_EQ(screen->StatusForTests()->LabelSettings()->FontColor(), P::Blood);
}

TEST_F(CharacterSelectScreenTest, DeletingAsksTheNameAndPasswordAndTheServerDecides) {
    Connect();
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    screen->Select(1);
    screen->DeleteForTests()->Pressed.Emit();
    // The same dialog object serves both openings in this test, so the pointer stays good after
    // Escape closes it.
    DeleteCharacterDialog* dialog = screen->DeleteDialog();
    ASSERT_TRUE(dialog->Visible());
    // Keys belong to the dialog now.
    Press(Key::Right);
    EXPECT_EQ(screen->Slots().Selected(), 1);
    // Escape closes the dialog and stops there.
    Press(Key::Escape);
    EXPECT_FALSE(screen->Exit()->Visible());
    EXPECT_FALSE(dialog->Visible());

    screen->DeleteForTests()->Pressed.Emit();
    ASSERT_TRUE(dialog->Visible());
    // Typed in lower case on purpose. The dialog accepts it and the request carries the text as
    // typed, next to the slot number 1.
    dialog->NameForTests()->SetText("brisa");
    dialog->PasswordForTests()->SetText("mala");
    dialog->Submit();
    EXPECT_TRUE(screen->Busy());
    EXPECT_TRUE(dialog->Waiting());
    EXPECT_TRUE(screen->PlayForTests()->Disabled());
    EXPECT_EQ(Sent(), (std::vector<Proto::ClientMessage>{Proto::DeleteCharacterRequest{1, "brisa", "mala"}}));

    // While the dialog waits, an error belongs to it: the text appears there and the dialog stays
    // open for another try, while the status line of the screen behind is left alone. The name is
    // still filled in, so only the password is set again below.
    screen->OnMessage(Notice("La contraseña no es correcta."));
    EXPECT_TRUE(dialog->Visible());
    EXPECT_FALSE(dialog->Waiting());
    EXPECT_EQ(dialog->ErrorForTests()->Text(), "La contraseña no es correcta.");
    EXPECT_FALSE(screen->Busy());
    EXPECT_FALSE(screen->PlayForTests()->Disabled());
    EXPECT_NE(screen->StatusForTests()->Text(), "La contraseña no es correcta.");

    dialog->PasswordForTests()->SetText("clave1234");
    dialog->Submit();
    // The new list replaces the screen and names the character as its card did.
    screen->OnMessage(Proto::CharacterList{{Character("Aldric"), Character("Corvo")}, {}, 5});
    auto* next = dynamic_cast<CharacterSelectScreen*>(main->Characters());
    ASSERT_NE(next, nullptr);
    // Compares addresses only. The old screen has been replaced by now, so nothing after this line
    // may use it.
    EXPECT_NE(next, screen);
    EXPECT_EQ(next->StatusForTests()->Text(), "Brisa fue borrado.");
    EXPECT_EQ(next->StatusForTests()->LabelSettings()->FontColor(), P::Azure);
    EXPECT_EQ(next->RosterForTests().Cards, 2);
    kittest::Settle(tree);
}

TEST_F(CharacterSelectScreenTest, EscapeTogglesTheExitWindowAndItsChoicesAct) {
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    Press(Key::Escape);
    EXPECT_TRUE(screen->Exit()->Visible());
    Press(Key::Enter); // keys go to the window, not the list
    EXPECT_FALSE(screen->Busy());
    Press(Key::Escape);
    EXPECT_FALSE(screen->Exit()->Visible());
    // Hidden under the creation screen, the list hears no keys.
    screen->Hide();
    Press(Key::Right);
    Press(Key::Escape);
    EXPECT_EQ(screen->Slots().Selected(), 0);
    EXPECT_FALSE(screen->Exit()->Visible());
    screen->Show();

    // Emits the choice directly, so the window need not be open. Main is expected to drop the list
    // and ask for the login again.
    screen->Exit()->Chosen.Emit(ExitChoice::ChangeAccount);
    EXPECT_EQ(asked.Logins, 2); // the first came with the start
    EXPECT_EQ(main->Characters(), nullptr);
}

TEST_F(CharacterSelectScreenTest, EnteringTheWorldEndsAtTheGameAndLeavesNoOverlayHanging) {
    CharacterSelectScreen* screen = ShowThree();
    ASSERT_NE(screen, nullptr);
    ReachTheTurn(screen);
    tree.ProcessFrame(0.016);
    ASSERT_TRUE(Overlay()->Active());
    // The answer that ends a successful play. Main asks for a game with the character's name and
    // lets go of the list, so screen must not be used after this line.
    screen->OnMessage(Proto::EnterWorld{7, "Aldric", 5, 13, {}, {}, false});
    EXPECT_EQ(asked.Games, (std::vector<std::string>{"Aldric"}));
    EXPECT_EQ(main->Characters(), nullptr);
    // No game came up to reveal: the overlay does not hold the frozen frame.
    EXPECT_FALSE(Overlay()->Active());
    kittest::Settle(tree);
}

TEST_F(CharacterSelectScreenTest, TheStageIsAimedIntoTheDioramaAndAskedForTheSelectedPlace) {
    Proto::CharacterEntry far = Character("Brisa");
    far.Map = 7;
    far.X = 58;
    far.Y = 53;
    CharacterSelectScreen* screen = Show(ListOf({Character("Aldric"), far}));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->GetParent()->Name(), "Root");
    // Exactly one request, even though several frames have run since the screen came up: the place
    // is not asked for again while the selection stays the same.
    EXPECT_EQ(stage->wanted, (std::vector<FakeStage::Wanted>{{1, 50, 43}}));
    const Rect2 frame = screen->DioramaForTests()->GetGlobalRect();
    // The lens lies 7 pixels inside the frame on each side, so it starts 7 further in and loses 14
    // in width and height.
    const Rect2 lens(frame.Position + Vector2(7, 7), frame.Size - Vector2(14, 14));
    EXPECT_EQ(stage->lens, lens);
    // Centred across the lens and FeetAt of the way down it, rounded to whole pixels. The hero's
    // tile centre, the name and the tag are all placed from this one point.
    const Vector2 focus(std::nearbyint(lens.Position.X + lens.Size.X * 0.5f),
                        std::nearbyint(lens.Position.Y + lens.Size.Y * CharacterSelectScreen::FeetAt));
    EXPECT_EQ(stage->focus, focus);
    EXPECT_EQ(screen->HeroForTests()->Position() + screen->HeroForTests()->TileCenter(), focus);
    EXPECT_EQ(screen->HeroNameForTests()->Position(), Vector2(focus.X - 130, focus.Y + CharacterSelectScreen::HeroNameDrop));
    EXPECT_EQ(screen->HeroTagForTests()->Position(), Vector2(focus.X - 130, focus.Y + CharacterSelectScreen::HeroTagDrop));
    screen->Select(1);
    EXPECT_EQ(stage->wanted.back(), (FakeStage::Wanted{7, 58, 53}));
    screen->Select(0);
    EXPECT_EQ(stage->wanted.back(), (FakeStage::Wanted{1, 50, 43}));
    EXPECT_EQ(screen->PlacesForTests(), std::make_pair(true, false));
    // The second value of the pair follows the chunks the stage reports, so it turns true without
    // a new selection or a frame.
    stage->chunks = 3;
    EXPECT_EQ(screen->PlacesForTests(), std::make_pair(true, true));
    stage->reveal = 0.5f;
    EXPECT_EQ(screen->RevealForTests(), 0.5f);

    // Playing starts the enter overlay on the stage's focus, where the hero stands.
    Connect();
    // Moved away from the point the screen worked out, to prove that the overlay asks the stage
    // for its centre. The shader wants fractions of the window: 333 / 1280 is about 0.26 and 222 /
    // 720 about 0.31.
    stage->focus = {333, 222};
    screen->Play(false, false);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_TRUE(Overlay()->Active());
    const Vector2 centre = Overlay()->MaterialForTests()->GetShaderParameter("center").AsVector2();
    EXPECT_NEAR(centre.X, 333.0f / 1280, 1e-5);
    EXPECT_NEAR(centre.Y, 222.0f / 720, 1e-5);

    // An empty account asks for no place.
    Show(ListOf({}));
    // This is the new screen's stage, so its history holds just the one empty request.
    EXPECT_EQ(stage->wanted, (std::vector<FakeStage::Wanted>{{0, 0, 0}}));
}

TEST_F(CharacterSelectScreenTest, TheHeroTakesTheNewLookOnlyOnceTheStageShowsItsPlaceAndFadesWithIt) {
    Proto::CharacterEntry ghost = Character("Brisa", 3, 2);
    ghost.Dead = true;
    ghost.Body = 9;
    ghost.Map = 7;
    CharacterSelectScreen* screen = Show(ListOf({Character("Aldric"), ghost}));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->HeroShownForTests(), 0);
    // Set before the selection, so the stage is already in mid fade when the hero could change.
    // The new look has to wait, and the old hero, name and tag all take the stage's 0.4 as their
    // alpha.
    stage->shown = 0.4f; // still fading to the new place
    screen->Select(1);
    tree.ProcessFrame(0.016);
    EXPECT_EQ(screen->HeroShownForTests(), 0) << "the old place is still on the stage";
    EXPECT_EQ(screen->HeroNameForTests()->Text(), "Aldric");
    EXPECT_FLOAT_EQ(screen->HeroForTests()->Modulate().A, 0.4f);
    EXPECT_FLOAT_EQ(screen->HeroNameForTests()->Modulate().A, 0.4f);
    EXPECT_FLOAT_EQ(screen->HeroTagForTests()->Modulate().A, 0.4f);
    stage->shown = 1;
    tree.ProcessFrame(0.016);
    EXPECT_EQ(screen->HeroShownForTests(), 1);
    EXPECT_EQ(screen->HeroNameForTests()->Text(), "Brisa");
    stage->shown = 0.5f;
    tree.ProcessFrame(0.016);
    // The two effects multiply: the alpha of 0.55 for the dead times the stage's 0.5 gives 0.275.
    // The name has no paleness of its own and gets the plain 0.5.
    EXPECT_EQ(screen->HeroForTests()->Modulate(), Color(0.72f, 0.82f, 0.95f, 0.55f * 0.5f)) << "pale, and faded";
    EXPECT_FLOAT_EQ(screen->HeroNameForTests()->Modulate().A, 0.5f);
}

TEST_F(CharacterSelectScreenTest, WithNoDoubleTheSelectedPlaceStreamsInOnTheWorldStage) {
    // Undoes the factory from SetUp before the screen is built, so the screen falls back to its
    // own stage, which loads the real map.
    PlaceStageFactory() = nullptr;
    CharacterSelectScreen* screen = Show(ListOf({Character("Aldric")}));
    ASSERT_NE(screen, nullptr);
    auto* real = dynamic_cast<WorldPlaceStage*>(screen->Stage());
    ASSERT_NE(real, nullptr) << "the screen stands on the kit's stage";
    EXPECT_EQ(screen->PlacesForTests().first, true);
    // Loading takes an unknown number of frames, so the test runs them until the place has its
    // chunks and has faded in fully. The checks on the hero below depend on both.
    ASSERT_TRUE(FramesUntil(tree, [&] { return screen->PlacesForTests().second && real->Shown() >= 1; }));
    EXPECT_TRUE(real->Showing(1, 50, 43));
    tree.ProcessFrame(0.016);
    EXPECT_EQ(screen->HeroShownForTests(), 0);
    EXPECT_FLOAT_EQ(screen->HeroForTests()->Modulate().A, 1);
    // The real stage must use the same lens and focus as the screen, or the hero would stand off
    // the spot the map is centred on.
    EXPECT_EQ(real->Stage()->Lens(), screen->Lens());
    EXPECT_EQ(real->Stage()->FocusPoint(), screen->FocusPoint());
}

} // namespace
