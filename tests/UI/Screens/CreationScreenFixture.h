#pragma once
// The creation screen on a real root script: the pack's data (with a balance a test may reshape), a scripted
// server that records what the client sends, the real enter overlay on a stand-in frame, and a place stage double.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/Main.h"
#include "App/MainTestPeer.h"
#include "App/ShellParts.h"
#include "UI/KitTestUtil.h"
#include "UI/Screens/CharacterCreationScreen.h"
#include "UI/Screens/EnterOverlay.h"
#include "UI/Screens/PlaceStageSeam.h"
#include "engine/core/OS.h"
#include "engine/scene/Image.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

namespace creationtest {

using namespace Morvek;
using namespace Morvek::UI;
namespace Proto = Morvek::Core::Protocol;

// Records what the screen asks of the stage; the swap completes when a test says so.
class FakeStage : public PlaceStageView {
public:
    struct Wanted {
        uint16_t Map;
        int32_t X, Y;
        bool operator==(const Wanted&) const = default;
    };
    void Show(uint16_t map, int32_t x, int32_t y) override {
        if (!wanted.empty() && wanted.back() == Wanted{map, x, y}) return;
        wanted.push_back({map, x, y});
    }
    bool Showing(uint16_t map, int32_t x, int32_t y) const override {
        return !wanted.empty() && wanted.back() == Wanted{map, x, y} && shown >= 1;
    }
    void SetLens(Rect2 r) override { lens = r; }
    Rect2 Lens() const override { return lens; }
    void SetFocusPoint(Vector2 p) override { focus = p; }
    Vector2 FocusPoint() const override { return focus; }
    float Shown() const override { return shown; }
    bool HasPlace() const override { return !wanted.empty() && wanted.back().Map != 0; }
    bool IsReady() const override { return shown >= 1; }
    int32_t BuiltChunks() const override { return chunks; }

    std::vector<Wanted> wanted;
    Rect2 lens;
    Vector2 focus;
    float shown = 1;
    int32_t chunks = 0;
};

class Parts : public App::ShellParts {
public:
    explicit Parts(std::shared_ptr<App::GameData> data) : _data(std::move(data)) {}
    Node* MakeLogin(App::Main&) override { return nullptr; }
    Node* MakeCharacters(App::Main&, const Proto::CharacterList&, const std::string&) override { return nullptr; }
    Node* MakeGame(App::Main&, const Proto::EnterWorld& m) override {
        entered.push_back(m.Name);
        return nullptr;
    }
    Node* MakeAudioSystem(const Core::Data::SoundTable&) override { return nullptr; }
    Node* MakeMusicPlayer() override { return nullptr; }
    Node* MakePresence(App::Main&) override { return nullptr; }
    std::optional<int> ApplyUpdateAtStart(const App::Arguments&) override { return std::nullopt; }
    std::optional<int> ClaimInstance(bool, double) override { return std::nullopt; }
    void LoadSettings() override {}
    void ApplyInputMap() override {}
    void EnsureLocalServer(bool) override {}
    App::GameData::Result<std::shared_ptr<App::GameData>> LoadData() override { return _data; }
    void RestoreScreenMode() override {}
    void StopAllSounds() override {}
    void Alert(const std::string&) override {}

    std::vector<std::string> entered;

private:
    std::shared_ptr<App::GameData> _data;
};

// The pack's data, read once.
inline const App::GameData& PackData() {
    static std::shared_ptr<App::GameData> data = [] {
        kittest::UseResources();
        auto loaded = App::GameData::Load();
        EXPECT_TRUE(bool(loaded)) << loaded.ErrorText();
        return std::move(loaded).Value();
    }();
    return *data;
}

class CreationScreenTest : public ::testing::Test {
protected:
    using BalanceEdit = std::function<void(Core::Data::Balance&)>;

    CreationScreenTest() {
        kittest::UseResources();
        OS::SetCmdlineArgsInternal({}, {});
        EnterOverlay::CaptureForTests = [] { return Image::CreateEmpty(16, 9, false, Image::Format::Rgba8); };
        PlaceStageFactory() = [this](const App::GameData&) { return stage = new FakeStage(); };
        tree.Root()->SetSize({1280, 800});
    }
    ~CreationScreenTest() override {
        PlaceStageFactory() = nullptr;
        EnterOverlay::CaptureForTests = nullptr;
    }

    // A root script whose game data carries the (edited) pack balance, the creation screen open on the cities.
    CharacterCreationScreen* Open(const std::string& suggested = "Eva", std::vector<Proto::BirthCity> cities = PackCities(),
                                  const BalanceEdit& edit = {}) {
        auto data = std::make_shared<App::GameData>(PackData());
        if (edit) {
            Core::Data::Balance b = data->Balance();
            edit(b);
            data->SetBalance(std::move(b));
        }
        auto made = std::make_unique<Parts>(data);
        parts = made.get();
        main = new App::Main(std::move(made));
        main->SetName("Main");
        tree.Root()->AddChild(main);
        Proto::CharacterList list;
        list.Cities = std::move(cities);
        main->ShowCharacters(list, "eva@example.com", false);
        main->ShowCreation(suggested);
        screen = dynamic_cast<CharacterCreationScreen*>(main->Creation());
        EXPECT_NE(screen, nullptr);
        kittest::Settle(tree);
        return screen;
    }

    static std::vector<Proto::BirthCity> PackCities() {
        return {{"Villa Morvek", 1, 50, 53, false, 0}, {"Puerto Salobre", 7, 58, 53, false, 0}};
    }

    void Connect() {
        std::atomic<bool> done{false};
        main->Net().Connect(peer.Address(), [&](std::optional<std::string> failure) {
            EXPECT_FALSE(failure);
            done = true;
        });
        for (int i = 0; i < 8000 && !(done && main->Net().Connected()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(main->Net().Connected());
    }

    EnterOverlay* Overlay() const { return dynamic_cast<EnterOverlay*>(main->EnterFx()); }
    void Frame() { tree.ProcessFrame(0.016); }

    SceneTree tree;
    MainTestPeer::ScriptedPeer peer;
    Parts* parts = nullptr;
    App::Main* main = nullptr;
    CharacterCreationScreen* screen = nullptr;
    FakeStage* stage = nullptr;
};

} // namespace creationtest
