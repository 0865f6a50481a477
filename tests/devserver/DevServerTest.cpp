/*
 * Runs the development server on a port of its own and talks to it through one or more test
 * clients that send typed requests and wait for a given kind of answer. Most tests follow a
 * player's path: an account first, then a character, then the world, with a refusal at each stage
 * where one is due. Accounts, characters and queue places live in the server and outlast a
 * connection, so the order of requests within a test matters, while each test begins with a fresh
 * server. Other tests look at the connection itself, such as broken frames, a client that never
 * reads, encryption and load, and one loads the map pack without any server.
 */
#include <chrono>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "RunningServer.h"
#include "Server.h"
#include "TestClient.h"

using namespace Morvek::DevServer;
using namespace Morvek::DevServer::Testing;

namespace {

P::Facing Heading(uint8_t h) { return P::Facing{h}; }

} // namespace

// Goes once through the whole session on a single connection. The values checked at the end, the
// realm and the row, come from the creation request and from the one step in between.
TEST(DevServer, RegisterCreateEnterWalkAndQuitToTheList) {
    RunningServer server({}, Quiet());
    TestClient c(server.Port(), false);
    ASSERT_TRUE(c.Connected());
    auto list = c.Register("ana@example.com", "secreto123");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->Characters.empty());
    ASSERT_FALSE(list->Cities.empty());

    // A new character goes straight into the world.
    ASSERT_TRUE(c.Send(P::CreateCharacterRequest{"Ana", 1, 2, 1, 3, 1, list->Cities[0].Name, {}}));
    auto enter = c.Wait<P::EnterWorld>();
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->Name, "Ana");
    P::Pos start = enter->Place;

    // Down is open from the city's start; the step is acknowledged with its own sequence.
    ASSERT_TRUE(c.Send(P::StepRequest{Heading(P::Facing::Down), 7}));
    auto ack = c.Wait<P::StepAck>();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->Value, 7u);

    ASSERT_TRUE(c.Send(P::Ping{1234}));
    auto pong = c.Wait<P::Pong>();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->EchoMs, 1234u);

    ASSERT_TRUE(c.Send(P::QuitRequest{true}));
    // Quitting with true keeps the connection open: the status comes first, then a fresh character
    // list on the same socket.
    auto quit = c.Wait<P::QuitStatus>();
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->State, 3);
    list = c.Wait<P::CharacterList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Characters.size(), 1u);
    EXPECT_EQ(list->Characters[0].Name, "Ana");
    EXPECT_EQ(list->Characters[0].Faction, 1);
    // The character is remembered where it stood.
    EXPECT_EQ(list->Characters[0].Y, start.Y() + 1);
}

// An ErrorNotice refuses a request without closing the connection, which is why the second client
// can go from a duplicate registration over a wrong password to a login that works.
TEST(DevServer, RefusesWrongPasswordsDuplicatesAndBadNames) {
    RunningServer server;
    {
        // The block closes this connection before the next client starts, so the account has to be
        // kept by the server and not by the session.
        TestClient c(server.Port(), false);
        ASSERT_TRUE(c.Register("bruno@example.com", "clave-larga"));
        ASSERT_TRUE(c.Send(P::CreateCharacterRequest{"x", 1, 1, 1, 1, 1, "Villa Serena", {}}));
        auto refused = c.Wait<P::ErrorNotice>();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->Text, "El nombre debe tener al menos 3 letras.");
    }
    TestClient again(server.Port(), false);
    ASSERT_TRUE(again.Greet());
    // The same address in capitals counts as the account registered above, so addresses are
    // compared without regard to case.
    ASSERT_TRUE(again.Send(P::RegisterRequest{"BRUNO@example.com", "otra-clave", false}));
    auto dup = again.Wait<P::ErrorNotice>();
    ASSERT_TRUE(dup);
    EXPECT_EQ(dup->Text, "Ya existe una cuenta con ese correo.");
    ASSERT_TRUE(again.Send(P::LoginRequest{"bruno@example.com", "mal", false}));
    auto wrong = again.Wait<P::ErrorNotice>();
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->Text, "El correo o la contraseña no son correctos.");
    ASSERT_TRUE(again.Send(P::LoginRequest{"bruno@example.com", "clave-larga", false}));
    EXPECT_TRUE(again.Wait<P::CharacterList>());
}

// The token comes from a first connection that is closed before the second one uses it. The wrong
// token is tried first, to show that a failed attempt neither ends the connection nor spoils the
// real one.
TEST(DevServer, RememberedTokenLogsInAgain) {
    RunningServer server;
    std::string token;
    {
        TestClient c(server.Port(), false);
        ASSERT_TRUE(c.Greet());
        // The last field asks to be remembered, and the token to keep then arrives in AccountInfo.
        ASSERT_TRUE(c.Send(P::RegisterRequest{"carla@example.com", "muy-secreta", true}));
        auto info = c.Wait<P::AccountInfo>();
        ASSERT_TRUE(info);
        token = info->SessionToken;
        EXPECT_EQ(token.size(), 48u);
    }
    TestClient c(server.Port(), false);
    ASSERT_TRUE(c.Greet());
    ASSERT_TRUE(c.Send(P::TokenLoginRequest{"carla@example.com", "not-the-token"}));
    EXPECT_TRUE(c.Wait<P::ErrorNotice>());
    ASSERT_TRUE(c.Send(P::TokenLoginRequest{"carla@example.com", token}));
    EXPECT_TRUE(c.Wait<P::CharacterList>());
}

TEST(DevServer, BlockedStepIsCorrectedAndExitsTransfer) {
    RunningServer server({}, Quiet());
    TestClient c(server.Port(), false);
    auto list = c.Register("dora@example.com", "secreto123");
    ASSERT_TRUE(list);
    ASSERT_TRUE(c.Send(P::CreateCharacterRequest{"Dora", 1, 1, 1, 1, 1, "Villa Serena", {}}));
    auto enter = c.Wait<P::EnterWorld>();
    ASSERT_TRUE(enter);
    // Villa Serena's start is (50, 55); the house covers rows 45..49, so five steps up hit its wall.
    uint16_t seq = 1;
    // Waits for each answer before the next step. The five steps carry the numbers 1 to 5 and lead
    // from row 55 to row 50, which leaves seq at 6 for the step into the wall.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(c.Send(P::StepRequest{Heading(P::Facing::Up), seq}));
        auto ack = c.Wait<P::StepAck>();
        ASSERT_TRUE(ack) << "step " << i;
        ++seq;
    }
    ASSERT_TRUE(c.Send(P::StepRequest{Heading(P::Facing::Up), seq}));
    auto fix = c.Wait<P::PositionCorrection>();
    ASSERT_TRUE(fix);
    // The correction repeats the number of the refused step, 6, and gives row 50, where she
    // already stood. A client can tell from it which step to undo.
    EXPECT_EQ(fix->Value, seq);
    EXPECT_EQ(fix->Place.Y(), 50);

    // East along row 50 to the exit at (99, 50), which leads to map 2.
    for (int x = 51; x <= 99; ++x) {
        // seq grows before each use here, so the 49 steps carry 7 to 55 and no number is used
        // twice, not even that of the refused step.
        ASSERT_TRUE(c.Send(P::StepRequest{Heading(P::Facing::Right), ++seq}));
        ASSERT_TRUE(c.Wait<P::StepAck>()) << "x " << x;
    }
    // The step onto the exit is acknowledged like the others, and the transfer comes in addition
    // to that answer.
    auto transfer = c.Wait<P::MapTransfer>();
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->Place.Map(), 2);
    EXPECT_EQ(transfer->Place.X(), 3);
}

// The good client is connected and greeted before the bad one sends anything, so its pong shows
// that an open session survives when another is closed.
TEST(DevServer, MalformedFrameClosesOnlyThatClient) {
    RunningServer server;
    TestClient good(server.Port(), false);
    ASSERT_TRUE(good.Greet());
    TestClient bad(server.Port(), false);
    ASSERT_TRUE(bad.Greet());
    const uint8_t garbage[] = {0x03, 0x00, 0xFF, 0xFF, 0x01}; // kind 65535 does not exist
    ASSERT_TRUE(bad.SendBytes(garbage, sizeof garbage));
    EXPECT_TRUE(bad.ClosedByServer());
    ASSERT_TRUE(good.Send(P::Ping{9}));
    EXPECT_TRUE(good.Wait<P::Pong>());
}

// The server has to give up on a client that lets its answers pile up, instead of keeping them
// without end. The client sees this only as a send that fails.
TEST(DevServer, ClientThatDoesNotReadIsDropped) {
    ServerOptions options;
    // 16 KiB of waiting answers is the most the server may hold for one client, low enough for
    // this test to go past it quickly.
    options.MaxPendingPerClient = 16 * 1024;
    RunningServer server(options);
    // A small receive buffer that the kernel may not grow: the pongs pile up on the server after a few
    // kilobytes instead of the megabytes a growing buffer soaks up, which a busy machine takes minutes to send.
    TestClient c(server.Port(), false, 4096);
    ASSERT_TRUE(c.Greet());
    // Pings whose pongs are never read, until the server's drop shows as a failed send. Far more than every
    // buffer on the way can hold means the server never gave up.
    P::MessageWriter pings;
    // Packs 64 pings into one block, so each send asks for 64 answers.
    for (uint32_t i = 0; i < 64; ++i) ASSERT_TRUE(pings.Write(P::Ping{i}));
    // This is 256 MiB. Only whole blocks that were sent are counted, so staying below it means
    // that a send failed and the loop did not just run to its limit.
    const size_t limit = size_t(256) << 20;
    size_t sent = 0;
    while (sent < limit && c.SendBytes(pings.Bytes().data(), pings.Bytes().size())) sent += pings.Bytes().size();
    EXPECT_LT(sent, limit);
    EXPECT_TRUE(c.ClosedByServer());
}

TEST(DevServer, RequestBeforeHelloClosesTheConnection) {
    RunningServer server;
    TestClient c(server.Port(), false);
    // The login is the very first message here. The other tests call Greet or Register beforehand,
    // and without that the server closes instead of answering with an error.
    ASSERT_TRUE(c.Send(P::LoginRequest{"a@b.c", "x", false}));
    EXPECT_TRUE(c.ClosedByServer());
}

// Starts one server for each certificate pair and registers over an encrypted connection. It needs
// a shell that can run the script, as the second pair comes from there.
TEST(DevServer, SpeaksTlsWithASelfSignedPair) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("morvek-devserver-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The pair made in the test, and the one scripts/make-test-cert makes for people.
    std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    ASSERT_TRUE(MakeSelfSignedPair(cert, key));
    std::string script = std::string(MORVEK_SOURCE_DIR) + "/scripts/make-test-cert " + dir.string() + " >/dev/null";
    ASSERT_EQ(std::system(script.c_str()), 0);
    // The two file names of the second pair are those the script writes into the folder, so
    // renaming them there breaks this test.
    for (auto [certFile, keyFile] : {std::pair{cert, key}, std::pair{(dir / "devserver.crt").string(), (dir / "devserver.key").string()}}) {
        // Adds the certificate's path to a failure message, which tells which of the two pairs was
        // in use.
        SCOPED_TRACE(certFile);
        ServerOptions options;
        options.CertFile = certFile;
        options.KeyFile = keyFile;
        RunningServer server(options);
        // The second argument turns encryption on. The other tests pass false and talk in the
        // clear.
        TestClient c(server.Port(), true);
        ASSERT_TRUE(c.Connected());
        EXPECT_TRUE(c.Register("eva@example.com", "secreto123"));
    }
    std::filesystem::remove_all(dir);
}

// Sends 200 times 40 steps, 8000 in all, and expects one answer for each. Wrong answers are
// counted and not asserted one by one, so a failure shows how many there were.
TEST(DevServer, ManyClientsWalkingLoseNothingAndKeepOrder) {
    RunningServer server;
    constexpr int Clients = 200;
    constexpr int Steps = 40;
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < Clients; ++i) {
        auto c = std::make_unique<TestClient>(server.Port(), false);
        ASSERT_TRUE(c->Register("load" + std::to_string(i) + "@example.com", "secreto123"));
        // Names must be unique and may hold only letters and spaces, so the index becomes two
        // letters: 0 gives Aa, 27 gives Bb and 199 gives Rh. Odd and even clients start in
        // different cities.
        ASSERT_TRUE(c->Send(P::CreateCharacterRequest{"Carga " + std::string(1, char('A' + i % 26)) + std::string(1, char('a' + i / 26)),
                                                      1, 1, 1, 1, 1, i % 2 ? "Villa Serena" : "Bosque Alto", {}}));
        ASSERT_TRUE(c->Wait<P::EnterWorld>());
        clients.push_back(std::move(c));
    }
    // Every client walks left and right; each step gets exactly one answer, in the order sent.
    int lost = 0, outOfOrder = 0;
    for (int step = 1; step <= Steps; ++step) {
        // Odd steps go left and even ones right, which keeps everybody near the start however many
        // steps are made.
        uint8_t h = step % 2 ? P::Facing::Left : P::Facing::Right;
        // All clients send before any answer is read, so the server has up to 200 steps to deal
        // with at once.
        for (auto& c : clients) ASSERT_TRUE(c->Send(P::StepRequest{Heading(h), uint16_t(step)}));
        for (auto& c : clients) {
            // Steps count from 1, so 0 is free to mean that no answer came. A lost answer is then
            // not counted as out of order as well.
            uint64_t answered = 0;
            for (;;) {
                auto m = c->Next();
                if (!m) { ++lost; break; }
                if (auto* a = m->As<P::StepAck>()) { answered = a->Value; break; }
                // A step that is blocked is answered by a correction instead of an
                // acknowledgement. Both carry the step's number, so either one counts.
                if (auto* f = m->As<P::PositionCorrection>()) { answered = f->Value; break; }
            }
            if (answered != 0 && answered != uint64_t(step)) ++outOfOrder;
        }
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(outOfOrder, 0);
}

// Reads the small pack from the build folder, so that pack has to be built before the test runs.
// Every city's start must be walkable, or new characters would be born inside an obstacle.
TEST(DevServerWorld, LoadsThePacksMapsExitsAndCities) {
    auto world = World::LoadPack(std::string(MORVEK_BINARY_DIR) + "/pack-small/data");
    ASSERT_TRUE(world) << world.ErrorText();
    ASSERT_FALSE(world->Maps().empty());
    ASSERT_FALSE(world->Cities().empty());
    for (const auto& city : world->Cities()) EXPECT_TRUE(world->Walkable(city.Start)) << city.Name;
    auto missing = World::LoadPack("/nonexistent");
    ASSERT_FALSE(missing);
    // A missing pack comes back as an error that names the file it could not read.
    EXPECT_NE(missing.ErrorText().find("world.json"), std::string::npos);
}

// Takes one account through three passwords: the first from registering, the second from a change
// while logged in, and the third from a reset by code on a new connection.
TEST(DevServer, AccountCodesVerifyChangeAndResetPasswords) {
    GameOptions game = Quiet();
    // Fixes the code that would otherwise have to be read from a mail. Verifying and resetting
    // both expect this value.
    game.MailCode = "246810";
    RunningServer server({}, game);
    {
        TestClient c(server.Port(), false);
        ASSERT_TRUE(c.Register("fede@example.com", "primera-clave"));
        ASSERT_TRUE(c.Send(P::VerifyCodeRequest{"111111"}));
        auto bad = c.Wait<P::AccountResult>();
        ASSERT_TRUE(bad);
        EXPECT_FALSE(bad->Ok);
        ASSERT_TRUE(c.Send(P::VerifyCodeRequest{"246810"}));
        auto good = c.Wait<P::AccountResult>();
        ASSERT_TRUE(good);
        EXPECT_TRUE(good->Ok);
        // A right code brings two messages, the result and then the account's new state. Only the
        // second one shows that the address is now verified.
        auto info = c.Wait<P::AccountInfo>();
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->Verified);
        ASSERT_TRUE(c.Send(P::ChangePasswordRequest{"primera-clave", "segunda-clave"}));
        auto changed = c.Wait<P::AccountResult>();
        ASSERT_TRUE(changed);
        EXPECT_TRUE(changed->Ok);
    }
    TestClient c(server.Port(), false);
    ASSERT_TRUE(c.Greet());
    // Recovery answers alike for unknown accounts.
    ASSERT_TRUE(c.Send(P::RecoveryCodeRequest{"nadie@example.com"}));
    // Read before the next request goes out, so the two results cannot be mixed up. Both texts
    // must be equal, or the answer would tell which addresses have an account.
    auto unknown = c.Wait<P::AccountResult>();
    ASSERT_TRUE(c.Send(P::RecoveryCodeRequest{"fede@example.com"}));
    auto known = c.Wait<P::AccountResult>();
    ASSERT_TRUE(unknown && known);
    EXPECT_EQ(unknown->Text, known->Text);
    ASSERT_TRUE(c.Send(P::ResetPasswordRequest{"fede@example.com", "246810", "tercera-clave"}));
    auto reset = c.Wait<P::AccountResult>();
    ASSERT_TRUE(reset);
    EXPECT_TRUE(reset->Ok);
    // This password was valid until the reset, so the refusal shows that the new one replaced it.
    ASSERT_TRUE(c.Send(P::LoginRequest{"fede@example.com", "segunda-clave", false}));
    EXPECT_TRUE(c.Wait<P::ErrorNotice>());
    ASSERT_TRUE(c.Send(P::LoginRequest{"fede@example.com", "tercera-clave", false}));
    EXPECT_TRUE(c.Wait<P::CharacterList>());
}

// Follows a new character through the entry queue, whose states are 1 while waiting and 2 when the
// turn has come, and then into the world, where the objects on the floor are sent without being
// asked for.
TEST(DevServer, QueueThenWorldWithFloorObjectsToPickUp) {
    GameOptions game = Quiet();
    // One turn of waiting is enough to see both states while keeping the test short.
    game.QueueTurns = 1;
    RunningServer server({}, game);
    TestClient c(server.Port(), false);
    ASSERT_TRUE(c.Register("gala@example.com", "secreto123"));
    // A new character waits in the queue like any other.
    ASSERT_TRUE(c.Send(P::CreateCharacterRequest{"Gala", 1, 2, 1, 1, 2, "Villa Serena", {}}));
    auto waiting = c.Wait<P::QueuePosition>();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->State, 1);
    auto turn = c.Wait<P::QueuePosition>(); // the queue moves once a second
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->State, 2);
    ASSERT_TRUE(c.Wait<P::EnterWorld>());
    auto floor = c.Wait<P::FloorObject>();
    ASSERT_TRUE(floor);
    // Standing elsewhere, a pickup finds nothing.
    ASSERT_TRUE(c.Send(P::PickupRequest{}));
    bool told = false;
    // Other system lines may come first, so the loop reads on until the expected one appears or
    // Wait returns nothing.
    while (auto line = c.Wait<P::SystemLine>())
        if (line->Text == "No hay nada aquí.") { told = true; break; }
    EXPECT_TRUE(told);
}

// The server gets the loaded pack and not its default world, because the choices are checked
// against the rules in it. Every refused request differs from an acceptable one in a single
// choice, so each text belongs to one check.
TEST(DevServer, CreationChecksEveryChoiceAgainstThePacksRules) {
    auto world = World::LoadPack(std::string(MORVEK_BINARY_DIR) + "/pack-small/data");
    ASSERT_TRUE(world) << world.ErrorText();
    ASSERT_NE(world->Rules(), nullptr);
    GameOptions game = Quiet();
    // With room for a single character, a refused request that created one all the same would make
    // the valid creation below fail.
    game.MaxCharacters = 1;
    // The world is moved into the server, so `world` must not be used after this line.
    RunningServer server({}, game, std::move(*world));
    TestClient c(server.Port(), false);
    auto list = c.Register("hugo@example.com", "secreto123");
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->Cities.empty());
    const std::string city = list->Cities[0].Name;
    const std::vector<uint8_t> none;
    // Besides names, races and realms, the table covers the limits of the skill list: 21 entries
    // are refused even when all are zero, and 6 + 0 + 5 makes 11, one more than the ten points
    // there are to spend.
    struct Case {
        P::CreateCharacterRequest Request;
        std::string Refusal;
    } cases[] = {
        {{"Ana3", 1, 1, 1, 1, 1, city, none}, "El nombre solo puede tener letras y espacios."},
        {{"Ana  Luz", 1, 1, 1, 1, 1, city, none}, "El nombre no puede empezar ni terminar con un espacio ni tener dos seguidos."},
        {{"Ana Luz", 9, 1, 1, 1, 1, city, none}, "Esa raza no existe."},
        {{"Ana Luz", 1, 1, 99, 1, 1, city, none}, "Esa clase no existe."},
        {{"Ana Luz", 1, 3, 1, 1, 1, city, none}, "Ese género no existe."},
        {{"Ana Luz", 1, 1, 1, 4, 1, city, none}, "Esa cabeza no es de tu raza."},   // a female head on a man
        {{"Ana Luz", 2, 1, 1, 1, 1, city, none}, "Esa cabeza no es de tu raza."},   // a race with no heads takes 0
        {{"Ana Luz", 1, 1, 1, 1, 0, city, none}, "Elegí tu reino antes de nacer."},
        {{"Ana Luz", 1, 1, 1, 1, 3, city, none}, "Elegí tu reino antes de nacer."},
        {{"Ana Luz", 1, 1, 1, 1, 1, "Atlántida", none}, "No podés nacer en esa ciudad."},
        {{"Ana Luz", 1, 1, 1, 1, 1, city, std::vector<uint8_t>(21, 0)}, "Esas habilidades no existen."},
        {{"Ana Luz", 1, 1, 1, 1, 1, city, {6, 0, 5}}, "Repartiste más puntos de los que tenés."},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(c.Send(k.Request));
        auto refused = c.Wait<P::ErrorNotice>();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->Text, k.Refusal) << k.Request.Name;
    }
    // Ten points spread and a race without heads: it is born and enters the world.
    ASSERT_TRUE(c.Send(P::CreateCharacterRequest{"Ana Luz", 2, 2, 3, 0, 2, city, {4, 0, 6}}));
    auto enter = c.Wait<P::EnterWorld>();
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->Name, "Ana Luz");
    // The account is full as well at this point, but being in the world is answered first. The
    // same request gets the other refusal once the player has quit.
    ASSERT_TRUE(c.Send(P::CreateCharacterRequest{"Otra Vez", 1, 1, 1, 1, 1, city, none}));
    auto inWorld = c.Wait<P::ErrorNotice>();
    ASSERT_TRUE(inWorld);
    EXPECT_EQ(inWorld->Text, "Ya estás en el mundo.");
    ASSERT_TRUE(c.Send(P::QuitRequest{true}));
    list = c.Wait<P::CharacterList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Characters.size(), 1u);
    EXPECT_EQ(list->Characters[0].Faction, 2);
    ASSERT_TRUE(c.Send(P::CreateCharacterRequest{"Otra Vez", 1, 1, 1, 1, 1, city, none}));
    auto full = c.Wait<P::ErrorNotice>();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Text, "Ya tenés el máximo de personajes.");

    TestClient other(server.Port(), false);
    ASSERT_TRUE(other.Register("ines@example.com", "secreto123"));
    // The name belongs to another account and is written in capitals, so names are unique over the
    // whole server and case does not make them different.
    ASSERT_TRUE(other.Send(P::CreateCharacterRequest{"ANA LUZ", 1, 1, 1, 1, 1, city, none}));
    auto taken = other.Wait<P::ErrorNotice>();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Text, "Ese nombre ya está en uso.");
}

// Uses characters given to the account on registering, so nobody has to be created first. The same
// delete request is refused while the player waits in the queue and accepted after leaving it.
TEST(DevServerCharacters, DeletingNeedsTheNameAndThePasswordAndNoEntryUnderWay) {
    GameOptions game = Quiet();
    // Long enough for the player to be still waiting while the refusals in the middle of the test
    // are checked.
    game.QueueTurns = 50;
    game.SeedCharacters = {"Aldric", "x", "Brisa", "Corvo"};
    RunningServer server({}, game);
    TestClient c(server.Port(), false);
    auto list = c.Register("dora@example.com", "secreto123");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Characters.size(), 3u); // "x" is no valid name
    EXPECT_EQ(list->Characters[1].Name, "Brisa");
    EXPECT_GT(list->Characters[1].Level, 0);

    struct Case {
        P::DeleteCharacterRequest Request;
        const char* Refusal;
    };
    // The name must match the one at that index exactly, small letters included. An index past the
    // end gets the same answer as a wrong name, and the password is a check of its own.
    for (const Case& k : {Case{{1, "brisa", "secreto123"}, "El nombre no coincide con el personaje."},
                          Case{{7, "Brisa", "secreto123"}, "El nombre no coincide con el personaje."},
                          Case{{1, "Brisa", "secreto"}, "La contraseña no es correcta."}}) {
        ASSERT_TRUE(c.Send(k.Request));
        auto refused = c.Wait<P::ErrorNotice>();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->Text, k.Refusal);
    }
    // Waiting to enter: no deleting and no second play until the player leaves the queue.
    ASSERT_TRUE(c.Send(P::PlayRequest{0}));
    auto waiting = c.Wait<P::QueuePosition>();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->State, 1);
    // The player is entering with character 0 and asks to delete character 1. It is refused all
    // the same, so the whole account is held while an entry is under way.
    ASSERT_TRUE(c.Send(P::DeleteCharacterRequest{1, "Brisa", "secreto123"}));
    auto busy = c.Wait<P::ErrorNotice>();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->Text, "No podés borrar personajes mientras entrás al mundo.");
    // The queue holds one entry per account, and asking for the battle server does not get round
    // that.
    ASSERT_TRUE(c.Send(P::BattlePlayRequest{1}));
    auto again = c.Wait<P::ErrorNotice>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Text, "Ya estás esperando en la cola de entrada.");
    ASSERT_TRUE(c.Send(P::LeaveQueueRequest{}));
    bool left = false;
    // Updates of the waiting position may still be on their way, so the loop passes over them
    // until state 3 confirms the leaving.
    while (auto q = c.Wait<P::QueuePosition>())
        if (q->State == 3) { left = true; break; }
    ASSERT_TRUE(left);

    ASSERT_TRUE(c.Send(P::DeleteCharacterRequest{1, "Brisa", "secreto123"}));
    auto after = c.Wait<P::CharacterList>();
    ASSERT_TRUE(after);
    ASSERT_EQ(after->Characters.size(), 2u);
    // Corvo moves from index 2 to 1 after the deletion. Requests name characters by index, so a
    // client has to use the list it was sent last.
    EXPECT_EQ(after->Characters[1].Name, "Corvo");

    // A second account gets only the names still free.
    TestClient other(server.Port(), false);
    auto theirs = other.Register("eloy@example.com", "secreto123");
    ASSERT_TRUE(theirs);
    // Of the four seed names, Aldric and Corvo are still taken and "x" is not valid. That leaves
    // Brisa, which the deletion above set free.
    ASSERT_EQ(theirs->Characters.size(), 1u);
    EXPECT_EQ(theirs->Characters[0].Name, "Brisa");
}

// Enters through the battle request, where EnterWorld carries the Battle flag. Once inside, the
// ordinary play request is refused too, as a connection can be in only one world at a time.
TEST(DevServerCharacters, TheBattleServerEntersWithItsFlagAndAPlayerInTheWorldIsRefused) {
    GameOptions game = Quiet();
    game.SeedCharacters = {"Aldric"};
    RunningServer server({}, game);
    TestClient c(server.Port(), false);
    ASSERT_TRUE(c.Register("fede@example.com", "secreto123"));
    // The account has one character, at index 0, so index 3 names nobody. The refusal leaves the
    // connection ready for the valid request that follows.
    ASSERT_TRUE(c.Send(P::BattlePlayRequest{3}));
    auto missing = c.Wait<P::ErrorNotice>();
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->Text, "Ese personaje no existe.");
    ASSERT_TRUE(c.Send(P::BattlePlayRequest{0}));
    auto entered = c.Wait<P::EnterWorld>();
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->Name, "Aldric");
    EXPECT_TRUE(entered->Battle);
    ASSERT_TRUE(c.Send(P::PlayRequest{0}));
    auto refused = c.Wait<P::ErrorNotice>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Text, "Ya estás en el mundo.");
}
