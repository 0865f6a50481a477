// The controller as the running client makes it: requests go to Main's connection, leaving the world goes back
// through Main, every character is a drawn view and the heads-up display is the real one.
#include "App/GameData.h"
#include "App/Main.h"
#include "Game/ControlledView.h"
#include "Game/GameController.h"
#include "Gfx/Px.h"
#include "UI/Hud/Hud.h"
#include "engine/core/GD.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneTree.h"

namespace Morvek::Game {

namespace {

// Drops what it is handed; the console lines go to the log so a session can still be followed.
class PlainHud : public GameHud {
public:
    // Without a node, both casts in SetCinema come out null and cinema mode leaves this display
    // alone.
    Node* AsNode() override { return nullptr; }
    void System(const std::string& text) override { GD::Print("[game] " + text); }
    void Chat(const std::string& speaker, const std::string& text, int32_t) override {
        GD::Print("[game] " + speaker + "> " + text);
    }
    // Never having the focus means that the controller's keys are not held back by a chat.
    bool ChatFocused() const override { return false; }
    Rect2 ViewRect() const override { return {}; }
    void Toast(int, const std::string& title, const std::string& text) override { System(title + ": " + text); }
    void Banner(const std::string& title, const std::string&, Color, double) override { System(title); }
    void SetJailTime(int32_t) override {}
    void SetOnline(int32_t) override {}
    void TransferVeil() override {}
    void QuitToggle() override {}
    void QuitChoice() override {}
    std::vector<int32_t> PetIds() const override { return {}; }
    int32_t SpectatedId() const override { return 0; }
    bool RangedWeaponEquipped() const override { return false; }
    const Core::SpellListModel& Spells() const override { return _spells; }
    // False tells RightClick that no menu opened, so the click stays unhandled.
    bool OpenNpcMenu(Vector2, int32_t, uint8_t, std::function<void()>, bool, std::function<void()>) override { return false; }
    void OpenPlayerMenu(Vector2, const std::string&, std::function<void()>) override {}
    void Take(const ServerMessage&) override {}

private:
    // Spells() hands out a reference, so an empty list has to live as long as the display.
    Core::SpellListModel _spells;
};

} // namespace

std::unique_ptr<GameHud> MakePlainHud() { return std::make_unique<PlainHud>(); }

// The factory holds its own share of the game data, which therefore lasts as long as the factory
// does. Each call makes a new view and keeps no pointer to it.
ViewFactory MakeViewOf(std::shared_ptr<const App::GameData> data) {
    return [data](const CharacterLook& look) -> CharacterViewHooks* {
        return new ControlledView(data->Gfx(), data->Chars(), look);
    };
}

// The callbacks hold main by reference, so it must outlive the controller. The display is bound
// last, because its models exist only once the controller has its HUD.
GameController* MakeGameController(App::Main& main, const Core::Protocol::EnterWorld& enter) {
    GameSetup setup;
    setup.Data = main.Data();
    // Visit hands over the concrete request type. An empty message arrives as monostate and is
    // dropped at compile time, so no send is generated for it.
    setup.Send = [&main](const ClientMessage& m) { m.Visit([&](const auto& r) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) main.Net().Send(r);
    }); };
    setup.WalkIntervalMs = main.WalkIntervalMs();
    setup.NpcStepMs = main.NpcStepMs();
    setup.MakeView = MakeViewOf(main.Data());
    // The enter data is copied into the lambda because it may be called after this function's
    // parameter is gone.
    setup.MakeHud = [&main, enter]() -> std::unique_ptr<GameHud> {
        UI::HudSetup hud;
        hud.Data = main.Data();
        hud.Enter = enter;
        hud.Account = &main.Account();
        hud.Entering = [&main] { return main.Entering(); };
        return std::make_unique<UI::Hud>(std::move(hud));
    };
    setup.LeaveToCharacters = [&main](const Core::Protocol::CharacterList& list) { main.LeaveGameToCharacters(list); };
    setup.BackToLogin = [&main](const std::string& reason) { main.BackToLogin(reason); };
    setup.Account = &main.Account();
    setup.QuitProgram = [&main] {
        // The tree is null while main is not inside one, and then there is nothing to quit.
        if (auto* tree = main.GetTree()) tree->Quit(0);
    };
    auto* game = new GameController(std::move(setup), enter);
    BindRealHudModels(*game);
    return game;
}

void BindRealHudModels(GameController& game) {
    // The cast is unchecked: it holds only for a controller whose MakeHud built a UI::Hud, never
    // for one with the plain display.
    auto& hud = static_cast<UI::Hud&>(game.Hud());
    // The models stay inside the HUD and are passed as pointers, so they are good only while it
    // lives. Their order must match the fields of the receiving struct.
    game.BindHudModels({&hud.Gather(), &hud.Stats(), &hud.GmPanel(), &hud.Home(), &hud.Inventory(), &hud.Spectate()});
}

} // namespace Morvek::Game
