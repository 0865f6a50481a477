#pragma once
// What the creation screen's tests and gallery pages stand it on: the character screens' quiet root script parts,
// making the real creation screen on the given game data, and a place stage double.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/GameData.h"
#include "App/Main.h"
#include "App/ShellParts.h"
#include "UI/KitTestUtil.h"
#include "UI/Screens/ScreenMain.h"
#include "UI/Screens/CharacterCreationScreen.h"
#include "UI/Screens/PlaceStageSeam.h"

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

// The quiet parts of the character screens' tests, making the real creation screen on the given data.
class Parts : public screentest::QuietParts {
public:
    explicit Parts(std::shared_ptr<App::GameData> data) : QuietParts(asked), _data(std::move(data)) {}
    Node* MakeCreation(App::Main& main, const std::string& name, const std::vector<Proto::BirthCity>& cities) override {
        return ShellParts::MakeCreation(main, name, cities);
    }
    App::GameData::Result<std::shared_ptr<App::GameData>> LoadData() override { return _data; }

    screentest::Asked asked;

private:
    std::shared_ptr<App::GameData> _data;
};

// A copy of the pack's data, for a test to reshape.
inline std::shared_ptr<App::GameData> PackDataCopy() { return std::make_shared<App::GameData>(*screentest::PackData()); }

inline std::vector<Proto::BirthCity> PackCities() {
    return {{"Villa Morvek", 1, 50, 53, false, 0}, {"Puerto Salobre", 7, 58, 53, false, 0}};
}

// A root script on the data, added under `parent`, with the creation screen open on the cities.
struct Opened {
    App::Main* Main = nullptr;
    Parts* Shell = nullptr;
    CharacterCreationScreen* Screen = nullptr;
};
inline Opened OpenCreation(Node* parent, std::shared_ptr<App::GameData> data, const std::string& suggested,
                           std::vector<Proto::BirthCity> cities) {
    Opened o;
    auto made = std::make_unique<Parts>(std::move(data));
    o.Shell = made.get();
    o.Main = new App::Main(std::move(made));
    o.Main->SetName("Main");
    parent->AddChild(o.Main);
    Proto::CharacterList list;
    list.Cities = std::move(cities);
    o.Main->ShowCharacters(list, "eva@example.com", false);
    o.Main->ShowCreation(suggested);
    o.Screen = dynamic_cast<CharacterCreationScreen*>(o.Main->Creation());
    return o;
}

} // namespace creationtest
