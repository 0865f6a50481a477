#pragma once
// A root script for the character screens' tests and gallery pages: the real Main on the pack's game data with
// quiet start-up services, and shell parts that make the real character list and count what else was asked for.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/GameData.h"
#include "App/Main.h"
#include "App/ShellParts.h"
#include "UI/KitTestUtil.h"
#include "UI/Screens/CharacterSelectScreen.h"

namespace screentest {

using namespace Morvek;
namespace Proto = Morvek::Core::Protocol;

// The pack's data, read once per run.
inline std::shared_ptr<App::GameData> PackData() {
    static const std::shared_ptr<App::GameData> data = [] {
        kittest::UseResources();
        auto loaded = App::GameData::Load();
        return loaded ? std::move(loaded).Value() : std::make_shared<App::GameData>();
    }();
    return data;
}

// What the parts were asked to make beyond the character list.
struct Asked {
    int Logins = 0;
    std::vector<std::string> Creations; // suggested names
    std::vector<std::string> Games;     // names entering
};

class QuietParts : public App::ShellParts {
public:
    explicit QuietParts(Asked& asked) : _asked(asked) {}
    Node* MakeLogin(App::Main&) override {
        ++_asked.Logins;
        return nullptr;
    }
    Node* MakeCreation(App::Main&, const std::string& name, const std::vector<Proto::BirthCity>&) override {
        _asked.Creations.push_back(name);
        return nullptr;
    }
    Node* MakeGame(App::Main&, const Proto::EnterWorld& message) override {
        _asked.Games.push_back(message.Name);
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
    App::GameData::Result<std::shared_ptr<App::GameData>> LoadData() override { return PackData(); }
    void RestoreScreenMode() override {}
    void StopAllSounds() override {}
    void Alert(const std::string&) override {}
    bool SheetsDirty() override { return false; }
    void RememberAccount(const std::string&, const std::string&) override {}

private:
    Asked& _asked;
};

// A character of the pack's looks.
inline Proto::CharacterEntry Character(const std::string& name, uint8_t level = 12, uint8_t classId = 1) {
    Proto::CharacterEntry e;
    e.Name = name;
    e.Level = level;
    e.ClassId = classId;
    e.Experience = 450;
    e.ExperienceNext = 1000;
    e.Gold = 12500;
    e.Body = 5;
    e.Head = 13;
    e.Helmet = 2;
    e.Weapon = 1;
    e.Shield = 2;
    e.Map = 1;
    e.X = 50;
    e.Y = 43;
    e.Faction = 1;
    return e;
}

inline Proto::CharacterList ListOf(std::vector<Proto::CharacterEntry> characters, uint8_t max = 5) {
    Proto::CharacterList list;
    list.Characters = std::move(characters);
    list.MaxCharacters = max;
    return list;
}

} // namespace screentest
