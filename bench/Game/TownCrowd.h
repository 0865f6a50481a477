#pragma once
// The game controller entered in the middle of the pack's town, its area built (3 x 3 chunks) and its pages
// loaded, with a crowd around it: players with names, creatures with health bars (half of them named), every
// one pacing between two cells, the moves arriving as server messages. The heads-up display is the caller's.
#include <memory>
#include <string>
#include <vector>

#include "bench/PackScene.h"

#include "Game/GameController.h"
#include "engine/core/RandomNumberGenerator.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/DisplayServer.h"

namespace benchpack {

// The display for a scene's lifetime; a base listed before the scene, so it goes after the scene's textures.
struct OwnDisplay {
    OwnDisplay(Morvek::DisplayMode mode, Morvek::Vector2i size) { Up = Morvek::DisplayServer::Initialize(mode, "bench", size); }
    ~OwnDisplay() { Morvek::DisplayServer::Shutdown(); }
    bool Up = false;
};

class TownCrowd {
public:
    static constexpr int32_t OwnId = 1, FirstId = 100;
    static constexpr double Frame = 1.0 / 60;
    static constexpr int StepFrames = 24; // a creature's step time at 60 frames a second

    // A character of the crowd: it paces between two open cells of the town.
    struct Walker {
        int32_t Id;
        uint8_t X, Y;
        bool Out = false;
    };

    TownCrowd(int characters, Morvek::Vector2i view, std::function<std::unique_ptr<Morvek::Game::GameHud>()> makeHud) {
        using namespace Morvek;
        using namespace Morvek::Core::Protocol;
        Tree = std::make_unique<SceneTree>();
        Tree->Root()->SetSize(view);
        Game::GameSetup setup;
        setup.Data = PackData();
        setup.Send = [](const Game::ClientMessage&) {};
        setup.MakeView = Game::MakeViewOf(PackData());
        setup.MakeHud = std::move(makeHud);
        setup.ActionPressed = [](std::string_view) { return false; };
        Game = new Game::GameController(std::move(setup), EnterWorld{OwnId, "Ilsa", 7, 1, Pos::Make(1, 50, 50), Facing{3}, false});
        Game->Stream().LoadRadius = 1;
        Game->Stream().UnloadRadius = 3;
        Tree->Root()->AddChild(Game);
        Game->Stream().BoostUntilReady();
        Settle();
        auto town = PackData()->LoadMap(1);
        RandomNumberGenerator rng;
        rng.SetSeed(11);
        for (int32_t i = 0; i < characters; ++i) {
            uint8_t x = 0, y = 0;
            for (int tries = 0; tries < 1000; ++tries) {
                x = uint8_t(rng.RandiRange(38, 61));
                y = uint8_t(rng.RandiRange(42, 58));
                if (town && !town.Value().BlockedAt(x, y) && !town.Value().BlockedAt(x + 1, y)) break;
            }
            const int32_t id = FirstId + i;
            const bool player = i % 2 == 0;
            Game->OnMessage(CharacterAppear{id, uint8_t(player ? 1 : 2), (player ? "Jugador " : "Lobo ") + std::to_string(i),
                                            Pos::Make(1, x, y), Facing{2}, uint16_t(player ? 1 + i % 12 : 20 + i % 8),
                                            uint16_t(player ? 1 + i % 19 : 0), 0, 0, 0, 0, "", uint8_t(player ? 255 : 40 + i % 60),
                                            uint8_t(player || i % 4 == 1 ? 0x40 : 0)});
            Crowd.push_back({id, x, y});
        }
        Settle();
    }
    ~TownCrowd() {
        Tree.reset();
        Morvek::Gfx::TextureStore::ResetForTests();
    }

    void Step() { Tree->ProcessFrame(Frame); }
    void Settle() { benchpack::Settle(Game->Stream(), [this] { Step(); }); }
    // The next pace of one walker, as the server sends it.
    Morvek::Core::Protocol::CharacterMove Pace(Walker& w) {
        w.Out = !w.Out;
        return {w.Id, Morvek::Core::Protocol::Pos::Make(1, uint8_t(w.X + (w.Out ? 1 : 0)), w.Y),
                Morvek::Core::Protocol::Facing{uint8_t(w.Out ? 2 : 4)}};
    }
    // One frame's share of the paces: every walker moves about once every StepFrames frames.
    void Walk() {
        for (size_t i = 0; i < Crowd.size() / StepFrames + 1; ++i)
            Game->OnMessage(Pace(Crowd[_next++ % Crowd.size()]));
    }

    std::unique_ptr<Morvek::SceneTree> Tree;
    Morvek::Game::GameController* Game;
    std::vector<Walker> Crowd;

private:
    size_t _next = 0;
};

} // namespace benchpack
