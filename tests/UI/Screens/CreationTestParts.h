#pragma once
// What the creation screen's tests and gallery pages stand it on: the character screens' quiet root script parts,
// making the real creation screen on the given game data.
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
#include "UI/Screens/FakePlaceStage.h"

namespace creationtest {

using namespace Morvek;
using namespace Morvek::UI;
namespace Proto = Morvek::Core::Protocol;
using screentest::FakeStage;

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
