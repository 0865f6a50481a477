// The controller as the running client makes it: requests go to Main's connection, leaving the world goes back
// through Main, and the heads-up display is the real one. The drawn character views are built by their own area;
// until they are part of the build, the stand-in below keeps the game playable (a view walks its tile without a
// figure) and says so once in the log.
#include <set>

#include "App/GameData.h"
#include "App/Main.h"
#include "Game/GameController.h"
#include "Gfx/Px.h"
#include "UI/Hud/Hud.h"
#include "engine/core/GD.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneTree.h"

namespace Morvek::Game {

namespace {

void NotBuiltYet(const std::string& what) {
    static std::set<std::string> logged; // main thread only
    if (logged.insert(what).second) GD::Print("[game] " + what + " not built yet: left out");
}

// Keeps a character's place and step timing so walking, picking and the camera work; draws nothing.
class PlainView : public Node2D, public CharacterViewHooks {
public:
    explicit PlainView(const CharacterLook& look) : _look(look) {
        _visual = new Node2D();
        _visual->SetName("Visual");
        AddChild(_visual);
        SetPosition(Gfx::Px::Tile(look.Tile.X, look.Tile.Y));
    }
    Node2D* AsNode() override { return this; }
    Node2D* Visual() override { return _visual; }
    int32_t Id() const override { return _look.Id; }
    uint8_t Kind() const override { return _look.Kind; }
    std::string DisplayName() const override { return _look.Name; }
    Vector2i Tile() const override { return _look.Tile; }
    uint8_t Heading() const override { return _look.Heading; }
    bool Ghost() const override { return _ghost; }
    uint8_t NpcFlags() const override { return _npcFlags; }
    uint8_t Status() const override { return _status; }
    double StepProgress() const override { return _stepSec <= 0 ? 1 : std::min(1.0, _t / _stepSec); }
    Vector2 DrawnPos() const override { return Position() + _visual->Position(); }
    void SetHeading(uint8_t h) override { _look.Heading = h; }
    void MoveTo(Vector2i tile, uint8_t heading, double stepSec, bool) override {
        const Vector2 from = DrawnPos();
        _look.Tile = tile;
        _look.Heading = heading;
        SetPosition(Gfx::Px::Tile(tile.X, tile.Y));
        _from = from - Position();
        _visual->SetPosition(_from);
        _stepSec = stepSec;
        _t = 0;
    }
    void Snap(Vector2i tile, uint8_t heading) override {
        _look.Tile = tile;
        _look.Heading = heading;
        SetPosition(Gfx::Px::Tile(tile.X, tile.Y));
        _visual->SetPosition({});
        _stepSec = 0;
    }
    void SetStatus(uint8_t s) override { _status = s; }
    void SetClan(const std::string&) override {}
    void SetHp(uint8_t) override {}
    void SetNpcFlags(uint8_t f) override { _npcFlags = f; }
    void SetGhost(bool g) override { _ghost = g; }
    void SetHiddenLook(bool) override {}
    void SetLook(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) override {}
    void Say(const std::string&, std::optional<Color>) override {}
    void SayTyped(const std::string&) override {}
    void SayWords(const std::string&) override {}
    void SetTyping(bool) override {}
    void SetHoming(bool, const std::string&) override {}
    void SetDizzy(bool) override {}
    void SetPetrified(bool) override {}
    void SetPower(int32_t, int32_t) override {}
    void SetHeld(int32_t, int32_t) override {}
    void LevelUp() override {}
    void Revived() override {}
    void Swing() override {}
    void PlayFx(int32_t, int32_t) override {}
    void ShowDamage(const std::string&, Color, float) override {}
    void Stabbed() override {}
    void CriticalHit() override {}
    void ShowGain(int32_t, uint8_t) override {}
    void SetOverlayVisible(bool) override {}
    void SetHovered(bool) override {}

protected:
    void _Process(double delta) override {
        if (_stepSec <= 0 || _t >= _stepSec) return;
        _t = std::min(_stepSec, _t + delta);
        _visual->SetPosition(_from * float(1 - _t / _stepSec));
        if (_t >= _stepSec && StepEnded) StepEnded();
    }

private:
    CharacterLook _look;
    Node2D* _visual;
    Vector2 _from;
    double _stepSec = 0, _t = 0;
    uint8_t _npcFlags = 0, _status = 0;
    bool _ghost = false;
};

} // namespace

GameController* MakeGameController(App::Main& main, const Core::Protocol::EnterWorld& enter) {
    GameSetup setup;
    setup.Data = main.Data();
    setup.Send = [&main](const ClientMessage& m) { m.Visit([&](const auto& r) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) main.Net().Send(r);
    }); };
    setup.WalkIntervalMs = main.WalkIntervalMs();
    setup.NpcStepMs = main.NpcStepMs();
    setup.MakeView = [](const CharacterLook& look) -> CharacterViewHooks* {
        NotBuiltYet("CharacterView");
        return new PlainView(look);
    };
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
