#pragma once
// A game controller on the small streamer world with the real heads-up display on top, the pack's theme as
// res://, a window of a chosen size and key actions bound to keys of their own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "App/ClientSettings.h"
#include "Core/Models/AccountState.h"
#include "Game/GameTestUtil.h"
#include "UI/Hud/Hud.h"
#include "UI/KitTestUtil.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/input/InputMap.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/PopupMenu.h"

namespace hudtest {

using namespace Morvek;
using namespace Morvek::Core::Protocol;
using UI::Hud;

class HudGame : public gametest::GameWorld {
public:
    HudGame() {
        // A user folder of this process's own: tests run side by side, and the display reads the options file,
        // which another test may be writing at that moment.
        if (const char* was = std::getenv("MORVEK_USER_DIR")) _oldUserDir = was;
        setenv("MORVEK_USER_DIR", _ownUserDir.c_str(), 1);
        kittest::UseResources();
        ForgetOptions();
    }
    ~HudGame() override {
        for (const auto& [action, key] : bound) engine::InputMap::EraseAction(action);
        ForgetOptions();
        if (_oldUserDir) setenv("MORVEK_USER_DIR", _oldUserDir->c_str(), 1);
        else unsetenv("MORVEK_USER_DIR");
        std::error_code ec;
        std::filesystem::remove_all(_ownUserDir, ec);
    }
    // The display reads the options file when it is ready: no test leaves one for the next.
    static void ForgetOptions() {
        std::filesystem::remove(engine::ProjectSettings::GlobalizePath(App::ClientSettings::Path));
        App::ClientSettings::ResetForTests();
    }

    // Enters the world with the real display; `battle` marks a battle server.
    void EnterHud(bool battle = false, Vector2i size = {1280, 720}) {
        tree.Root()->SetSize(size);
        Game::GameSetup setup;
        setup.Data = data;
        setup.Send = [this](const ClientMessage& m) { sent.push_back(m); };
        setup.MakeView = [this](const Game::CharacterLook& look) {
            auto* v = new gametest::ViewDouble(look);
            views[look.Id] = v;
            return v;
        };
        setup.MakeHud = [this, battle] {
            UI::HudSetup s;
            s.Data = data;
            s.Enter = EnterWorld{OwnId, "Eva", 1, 1, Pos::Make(1, 5, 5), Facing{3}, battle};
            s.CaptureDir = "user://capturas";
            s.LocalTime = [this] { return localTime; };
            s.Account = &account;
            auto h = std::make_unique<Hud>(std::move(s));
            real = h.get();
            return h;
        };
        setup.ActionPressed = [this](std::string_view a) { return held.count(std::string(a)) != 0; };
        setup.Now = [this] { return now; };
        setup.Account = &account;
        game = new Game::GameController(std::move(setup),
                                        EnterWorld{OwnId, "Eva", 1, 1, Pos::Make(1, 5, 5), Facing{3}, battle});
        tree.Root()->AddChild(game);
        game->Stream().BuildsPerFrame = 0;
        game->Stream().World().Add(worldtest::Town());
        Settle();
        sent.clear();
    }
    void Settle(int frames = 3) { kittest::Settle(tree, frames); }
    // The own character's status (staff 4..8).
    void SetStatus(uint8_t status) {
        game->OnMessage(CharacterStatus{OwnId, status});
        Me().status = status;
    }

    // A pressed key event for an action, bound on first use to a key of its own.
    Ref<engine::InputEventKey> Key(const std::string& action, bool pressed = true) {
        auto it = bound.find(action);
        if (it == bound.end()) {
            const auto key = engine::Key(int(engine::Key::F1) + int(bound.size()));
            engine::InputMap::AddAction(action);
            auto binding = engine::MakeRef<engine::InputEventKey>();
            binding->SetPhysicalKeycode(key);
            engine::InputMap::ActionAddEvent(action, binding);
            it = bound.emplace(action, key).first;
        }
        auto k = engine::MakeRef<engine::InputEventKey>();
        k->SetPhysicalKeycode(it->second);
        k->SetKeycode(it->second);
        k->SetPressed(pressed);
        return k;
    }
    // An inventory of the given slots (slot number -> record).
    void Bag(const std::map<int, ItemSlot>& slots) {
        Inventory inv;
        inv.Slots.resize(20);
        for (const auto& [n, s] : slots) inv.Slots[size_t(n - 1)] = s;
        game->OnMessage(inv);
    }
    static ItemSlot Item(const std::string& name, uint16_t id, uint16_t amount, uint8_t kind, bool equipped = false,
                         bool ranged = false) {
        ItemSlot s;
        s.Name = name;
        s.ItemId = id;
        s.Amount = amount;
        s.Kind = kind;
        s.Equipped = equipped;
        s.Ranged = ranged;
        s.Graphic = 1;
        return s;
    }
    // The entries of the context menu as "text:id" ("-" for a separator, "!" before a disabled entry).
    std::vector<std::string> MenuEntries() const {
        std::vector<std::string> out;
        auto* m = real->Menu();
        for (int i = 0; i < m->ItemCount(); ++i) {
            if (m->IsItemSeparator(i)) out.push_back("-" + m->GetItemText(i));
            else out.push_back((m->IsItemDisabled(i) ? "!" : "") + m->GetItemText(i) + ":" + std::to_string(m->GetItemId(i)));
        }
        return out;
    }

    Hud* real = nullptr;
    // The root script's account, shared by the controller and the display as in the running client.
    Core::AccountState account;
    int64_t localTime = 1767268800; // 2026-01-01 12:00:00
    std::map<std::string, engine::Key> bound;

private:
    std::optional<std::string> _oldUserDir;
    const std::string _ownUserDir = testing::TempDir() + "morvek-hud-" + std::to_string(getpid());
};

} // namespace hudtest
