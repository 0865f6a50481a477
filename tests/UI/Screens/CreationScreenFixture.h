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

#include "App/MainTestPeer.h"
#include "UI/Screens/CreationTestParts.h"
#include "UI/Screens/CharacterCreationScreen.h"
#include "UI/Screens/EnterOverlay.h"
#include "UI/Screens/PlaceStageSeam.h"
#include "engine/core/OS.h"
#include "engine/scene/Image.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

namespace creationtest {

class CreationScreenTest : public ::testing::Test {
protected:
    using BalanceEdit = std::function<void(Core::Data::Balance&)>;

    CreationScreenTest() {
        kittest::UseResources();
        OS::SetCmdlineArgsInternal({}, {});
        EnterOverlay::CaptureForTests = [] { return Image::CreateEmpty(16, 9, false, Image::Format::Rgba8); };
        PlaceStageFactory() = [this](const std::shared_ptr<const App::GameData>&) { return stage = new FakeStage(); };
        tree.Root()->SetSize({1280, 800});
    }
    ~CreationScreenTest() override {
        PlaceStageFactory() = nullptr;
        EnterOverlay::CaptureForTests = nullptr;
    }

    // A root script whose game data carries the (edited) pack balance, the creation screen open on the cities.
    CharacterCreationScreen* Open(const std::string& suggested = "Eva", std::vector<Proto::BirthCity> cities = PackCities(),
                                  const BalanceEdit& edit = {}) {
        auto data = PackDataCopy();
        if (edit) {
            Core::Data::Balance b = data->Balance();
            edit(b);
            data->SetBalance(std::move(b));
        }
        Opened o = OpenCreation(tree.Root(), data, suggested, std::move(cities));
        main = o.Main;
        parts = o.Shell;
        screen = o.Screen;
        EXPECT_NE(screen, nullptr);
        kittest::Settle(tree);
        return screen;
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
