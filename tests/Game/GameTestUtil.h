/*
 * Runs a real GameController against doubles that record what it does. GameWorld::Enter fills a
 * GameSetup with callbacks into the fixture's own fields, builds the controller from it and hangs
 * it in the scene tree. From then on a test pushes server messages through OnMessage and time
 * through Frame, and reads the outcome from the views, the display double and `sent`. The clock,
 * the input sets and the display's models stay fields of the fixture, so a test changes the
 * controller's surroundings by writing to them. Enter has to come before any use of `game`, `hud`
 * or Me().
 */
#pragma once
// A game controller on the small streamer world (town map 1 at world tiles 0..15), with a character view double
// that records what it is told and finishes its steps when the test says, a display double that keeps what it is
// handed, a fixed clock and a set of held actions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Core/Models/GatheringModel.h"
#include "Core/Models/GmPanelModel.h"
#include "Core/Models/GoHomeModel.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/SpectateModel.h"
#include "Core/Models/StatsModel.h"
#include "Game/GameController.h"
#include "World/WorldFixture.h"

namespace gametest {

using namespace Morvek;
using namespace Morvek::Core::Protocol;
using Game::CharacterLook;
using Game::CharacterViewHooks;
using Game::GameController;

// A setter here either stores its value in a field or adds a line to `calls`, and a few do both.
// Tests compare those lines as whole strings, so changing a word in a Note breaks the tests that
// look for it.
class ViewDouble : public engine::Node2D, public CharacterViewHooks {
public:
    // The figure is a separate child node because the controller hangs its camera on Visual(): the
    // camera tests compare the camera's parent with this very pointer.
    explicit ViewDouble(const CharacterLook& look) : look(look) {
        visual = new engine::Node2D();
        AddChild(visual);
    }
    engine::Node2D* AsNode() override { return this; }
    engine::Node2D* Visual() override { return visual; }
    int32_t Id() const override { return look.Id; }
    uint8_t Kind() const override { return look.Kind; }
    std::string DisplayName() const override { return look.Name; }
    engine::Vector2i Tile() const override { return look.Tile; }
    uint8_t Heading() const override { return look.Heading; }
    bool Ghost() const override { return ghost; }
    uint8_t NpcFlags() const override { return npcFlags; }
    uint8_t Status() const override { return status; }
    double StepProgress() const override { return progress; }
    // Follows the logical tile, so the drawn place jumps to the target as soon as MoveTo runs. No
    // position between two tiles is ever reported, whatever StepProgress says.
    engine::Vector2 DrawnPos() const override { return Gfx::Px::Tile(look.Tile.X, look.Tile.Y); }
    void SetHeading(uint8_t h) override { look.Heading = h, Note("heading " + std::to_string(h)); }
    // The tile changes at once, while progress stays 0 until the test calls Finish; `sec` is kept
    // but nothing counts it down. DrawnMoved comes last so that a listener already reads the new
    // tile and heading. A step with catchUp false is noted as "move own", otherwise as "move
    // catch-up".
    void MoveTo(engine::Vector2i t, uint8_t h, double sec, bool catchUp) override {
        look.Tile = t, look.Heading = h, progress = 0, stepSec = sec;
        Note(std::string("move ") + (catchUp ? "catch-up" : "own"));
        if (DrawnMoved) DrawnMoved();
    }
    // Leaves progress at 1, so no step is under way afterwards, and StepEnded is not called: a
    // listener hears of a snap through DrawnMoved alone.
    void Snap(engine::Vector2i t, uint8_t h) override {
        look.Tile = t, look.Heading = h, progress = 1, Note("snap");
        if (DrawnMoved) DrawnMoved();
    }
    void SetStatus(uint8_t s) override { status = s; }
    void SetClan(const std::string& c) override { clan = c; }
    void SetHp(uint8_t h) override { hp = h; }
    void SetNpcFlags(uint8_t f) override { npcFlags = f; }
    void SetGhost(bool g) override { ghost = g; }
    void SetHiddenLook(bool h) override { hidden = h; }
    // Replaces the five drawn parts and leaves id, kind, name, tile and heading in `look` as they
    // were.
    void SetLook(uint16_t b, uint16_t head, uint16_t helm, uint16_t weapon, uint16_t shield) override {
        look.Body = b, look.Head = head, look.Helmet = helm, look.Weapon = weapon, look.Shield = shield, Note("look");
    }
    CharacterLook Look() const override { return look; }
    // Notes whether a colour was given, not which: "say hi" without one, "say hi coloured" with
    // one.
    void Say(const std::string& t, std::optional<engine::Color> c) override { Note("say " + t + (c ? " coloured" : "")); }
    void SayTyped(const std::string& t) override { Note("typed " + t); }
    void SayWords(const std::string& t) override { Note("words " + t); }
    void SetTyping(bool on) override { Note(std::string("typing ") + (on ? "on" : "off")); }
    // The text is stored whether homing goes on or off, so homeText is the text of the latest call
    // and an empty one means that no caption was passed.
    void SetHoming(bool on, const std::string& text) override {
        homeText = text, Note(std::string("homing ") + (on ? "on" : "off"));
    }
    void SetDizzy(int32_t ms) override { Note("dizzy " + std::to_string(ms)); }
    void SetPetrified(int32_t ms) override { Note("stone " + std::to_string(ms)); }
    void SetPower(uint8_t k, int32_t ms) override { Note("power " + std::to_string(k) + " " + std::to_string(ms)); }
    void SetHeld(int32_t a, int32_t b) override { Note("held " + std::to_string(a) + " " + std::to_string(b)); }
    void LevelUp() override { Note("level up"); }
    void Revived() override { Note("revived"); }
    void Swing() override { Note("swing"); }
    void PlayFx(int32_t fx, int32_t loops) override { Note("fx " + std::to_string(fx) + " " + std::to_string(loops)); }
    // The colour and the float are dropped; a test can check the text alone.
    void ShowDamage(const std::string& t, engine::Color, float) override { Note("damage " + t); }
    void Stabbed() override { Note("stabbed"); }
    void CriticalHit() override { Note("critical"); }
    void ShowGain(int32_t g, int32_t a) override { Note("gain " + std::to_string(g) + " " + std::to_string(a)); }
    void SetOverlayVisible(bool on) override { overlay = on; }
    void SetHovered(bool on) override { hovered = on; }
    void SetBoostPulse(float p) override { pulse = p; }
    // Counted rather than noted, so that a test can tell one call from two.
    void ApplyFxOptions() override { ++fxOptions; }
    void SetTrapZone(bool on, std::optional<engine::Vector2i> h) override {
        trapZone = on, trapHover = h;
    }
    // Hands out a reference, so the caller flips the foot in place and the value lasts from step
    // to step.
    bool& Foot() override { return foot; }

    // The drawn step ends now.
    void Finish() {
        // Set before the callback: a listener may start the next step through MoveTo, which puts
        // progress back to 0. Setting it afterwards would mark that new step as finished.
        progress = 1;
        if (StepEnded) StepEnded();
    }
    void Note(const std::string& s) { calls.push_back(s); }
    // Matches a whole line and says nothing about order or number of calls. "say hi" does not find
    // "say hi coloured".
    bool Called(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }

    CharacterLook look;
    engine::Node2D* visual;
    // Progress starts at 1, which is a character standing still; MoveTo is what opens a step.
    double progress = 1, stepSec = 0;
    // Starts at -1, the value the tests expect when no pulse runs, so a pulse of 0 or more proves
    // that the controller set it.
    float pulse = -1;
    int fxOptions = 0;
    std::string homeText;
    uint8_t npcFlags = 0, status = 0, hp = 255;
    bool ghost = false, hidden = false, foot = false, trapZone = false, hovered = false, overlay = false;
    std::optional<engine::Vector2i> trapHover;
    std::string clan;
    std::vector<std::string> calls;
};

// System lines, chat, toasts, banners and quit calls share the one list `lines`, in the order they
// came. Prefixes such as "toast " or "banner " tell them apart, and Has needs the full line with
// its prefix.
class HudDouble : public Game::GameHud {
public:
    engine::Node* AsNode() override { return nullptr; }
    void System(const std::string& t) override { lines.push_back(t); }
    // A chat line is stored as "Ana> hello"; the number that comes with it is dropped.
    void Chat(const std::string& s, const std::string& t, int32_t) override { lines.push_back(s + "> " + t); }
    bool ChatFocused() const override { return chatFocused; }
    engine::Rect2 ViewRect() const override { return viewRect; }
    void Toast(int kind, const std::string& title, const std::string&) override {
        lines.push_back("toast " + std::to_string(kind) + " " + title);
    }
    // Colour and duration are those of the latest banner, while the titles of earlier ones remain
    // in `lines`.
    void Banner(const std::string& title, const std::string&, engine::Color c, double secs) override {
        bannerColour = c, bannerSecs = secs, lines.push_back("banner " + title);
    }
    void SetJailTime(int32_t s) override { jail = s; }
    void SetOnline(int32_t c) override { online = c; }
    void TransferVeil() override { ++veils; }
    void QuitToggle() override { lines.push_back("quit toggle"); }
    void QuitChoice() override { lines.push_back("quit choice"); }
    std::vector<int32_t> PetIds() const override { return pets; }
    int32_t SpectatedId() const override { return spectated; }
    bool RangedWeaponEquipped() const override { return ranged; }
    const Core::SpellListModel& Spells() const override { return spells; }
    // Answers true for whatever id it is given and keeps `interact`, so that the test can choose
    // the menu entry later by calling npcInteract. The second callback is not kept.
    bool OpenNpcMenu(engine::Vector2, int32_t id, uint8_t, std::function<void()> interact, bool,
                     std::function<void()>) override {
        npcMenu = id, npcInteract = interact;
        return true;
    }
    void OpenPlayerMenu(engine::Vector2, const std::string& name, std::function<void()> trade) override {
        playerMenu = name, playerTrade = trade;
    }
    // Notes the kind of each message in `taken`, then updates the two answers the controller asks
    // back for: SpectatedId and PetIds. A test therefore sets them by sending a message through
    // the controller.
    void Take(const ServerMessage& m) override {
        taken.push_back(m.Visit([](const auto& x) -> int {
            // The branch has to be `if constexpr`: std::monostate has no KindId, so the other
            // branch must not be compiled for it. An empty message is noted as 0.
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) return 0;
            else return std::decay_t<decltype(x)>::KindId;
        }));
        if (auto* s = m.As<SpectateState>()) spectated = s->Id;
        if (auto* p = m.As<Pets>()) {
            // The message carries the whole list, so the old one goes first: pets {1, 2} followed
            // by a message with 3 leaves {3}.
            pets.clear();
            for (const auto& e : p->Entries) pets.push_back(e.Id);
        }
    }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    bool chatFocused = false, ranged = false;
    engine::Rect2 viewRect;
    std::vector<std::string> lines;
    std::vector<int> taken;
    std::vector<int32_t> pets;
    int32_t spectated = 0, jail = 0, online = 0, npcMenu = 0, veils = 0;
    std::string playerMenu;
    std::function<void()> npcInteract, playerTrade;
    engine::Color bannerColour;
    double bannerSecs = 0;
    Core::SpellListModel spells;
};

class GameWorld : public worldtest::StreamWorld {
public:
    // EnterWorld and the own CharacterAppear both carry this id, and Me() looks the view up by it;
    // other characters in a test need other ids.
    static constexpr int32_t OwnId = 7;

    // The own character on cell (5, 5) of the town, world tile (4, 4), facing down.
    // With drawn views the controller makes the real character views (the fixture's tables draw nothing).
    // `battle` enters a battle server.
    void Enter(uint8_t status = 0, bool drawn = false, bool battle = false) {
        data->Chars(); // the fixture's character tables are empty: effects are added by the tests that need them
        Game::GameSetup setup;
        setup.Data = data;
        setup.Send = [this](const ClientMessage& m) { sent.push_back(m); };
        // With drawn views nothing is entered in `views`, so Me() and views.at() throw
        // std::out_of_range.
        if (drawn) setup.MakeView = Game::MakeViewOf(data);
        else
            setup.MakeView = [this](const CharacterLook& look) {
                auto* v = new ViewDouble(look);
                // The map only points at the view. A second view for the same id replaces the
                // entry, and removing a character does not erase it, so look up ids that are still
                // in the world.
                views[look.Id] = v;
                return v;
            };
        setup.MakeHud = [this] {
            auto h = std::make_unique<HudDouble>();
            // The raw pointer is taken before ownership leaves with the return value, and is good
            // for as long as the display double lives.
            hud = h.get();
            return h;
        };
        setup.LeaveToCharacters = [this](const CharacterList&) { left = "characters"; };
        setup.BackToLogin = [this](const std::string& reason) { left = "login: " + reason; };
        setup.QuitProgram = [this] { left = "quit"; };
        // Read once, here: a test that wants the engine's input has to set engineInput before
        // Enter. The two callbacks then stay unset.
        if (!engineInput) {
            setup.ActionPressed = [this](std::string_view a) { return held.count(std::string(a)) != 0; };
            setup.ActionJustPressed = [this](std::string_view a) { return tapped.count(std::string(a)) != 0; };
        }
        setup.Now = [this] { return now; };
        // The setup is moved into the controller, so each callback has to be in place before this
        // line.
        game = new GameController(std::move(setup), EnterWorld{OwnId, "Eva", 1, 1, Pos::Make(1, 5, 5), Facing{3}, battle});
        tree.Root()->AddChild(game);
        // The models are bound by address. They are members of this fixture, which is why the
        // destructor frees the controller before they go.
        game->BindHudModels({&gather, &stats, &gmPanel, &home, &inventory, &spectate});
        game->Stream().BuildsPerFrame = 0;
        game->Stream().World().Add(worldtest::Town());
        if (status) game->OnMessage(CharacterAppear{OwnId, 1, "Eva", Pos::Make(1, 5, 5), Facing{3}, 1, 1, 0, 0, 0, status});
        // Drops what the controller sent while entering, so that Sent() sees the test's own
        // traffic.
        sent.clear();
    }
    ~GameWorld() override {
        *hold = false;
        // Map loads still running read this fixture's files.
        if (game) FramesUntil([&] { return game->Stream().MapsLoading() == 0; });
        // Freed here, in the destructor's body, while the clock, the input sets and the models its
        // callbacks reach into still exist. A test that never called Enter has nothing to free.
        if (game) game->Free();
        streamer = nullptr;
    }
    ViewDouble& Me() { return *views.at(OwnId); }
    // Copies the messages of one kind in the order they were sent, so back() is the newest; the
    // result is empty when there were none.
    template <class M> std::vector<M> Sent() const {
        std::vector<M> out;
        for (const auto& m : sent)
            if (auto* r = m.As<M>()) out.push_back(*r);
        return out;
    }
    // Takes cells, not world tiles: (8, 5) is three tiles to the right of the own character, world
    // tile (7, 4). Kind 1 is a player and kind 2 a creature.
    void Appear(int32_t id, uint8_t kind, uint8_t x, uint8_t y, const std::string& name = "Orco") {
        game->OnMessage(CharacterAppear{id, kind, name, Pos::Make(1, x, y), Facing{3}, 5, 1});
    }

    GameController* game = nullptr;
    HudDouble* hud = nullptr;
    // The display's models the controller reads.
    Core::GatheringModel gather;
    Core::StatsModel stats;
    Core::GmPanelModel gmPanel;
    Core::GoHomeModel home;
    Core::InventoryModel inventory;
    Core::SpectateModel spectate;
    std::map<int32_t, ViewDouble*> views;
    std::vector<ClientMessage> sent;
    // Nothing in the fixture empties `held` or `tapped` between frames, so an action stays pressed
    // until the test erases it.
    std::set<std::string> held;
    std::set<std::string> tapped; // pressed in this frame, also when let go again before it
    bool engineInput = false;     // the engine's own input state instead of `held` and `tapped`
    std::string left;
    // Stands still while frames run; a test that needs time to pass adds to it.
    uint64_t now = 100000;
};

} // namespace gametest
