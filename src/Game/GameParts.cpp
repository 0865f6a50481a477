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

ViewFactory MakeViewOf(std::shared_ptr<const App::GameData> data) {
    return [data](const CharacterLook& look) -> CharacterViewHooks* {
        return new ControlledView(data->Gfx(), data->Chars(), look);
    };
}

GameController* MakeGameController(App::Main& main, const Core::Protocol::EnterWorld& enter) {
    GameSetup setup;
    setup.Data = main.Data();
    setup.Send = [&main](const ClientMessage& m) { m.Visit([&](const auto& r) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) main.Net().Send(r);
    }); };
    setup.WalkIntervalMs = main.WalkIntervalMs();
    setup.NpcStepMs = main.NpcStepMs();
    setup.MakeView = MakeViewOf(main.Data());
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
    setup.QuitProgram = [&main] {
        if (auto* tree = main.GetTree()) tree->Quit(0);
    };
    return new GameController(std::move(setup), enter);
}

} // namespace Morvek::Game
