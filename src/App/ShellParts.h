#pragma once
// What the root script makes and calls but does not implement: the four screens, the enter overlay, the audio and
// music nodes, the presence node, and the start-up and settings services. Main reaches all of them through one
// ShellParts object, so tests run every step against doubles. The default parts make the real classes; a class
// that is not part of the build yet is logged once and left out (its screen stays empty).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "App/GameData.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/scene/Node.h"

namespace Morvek::App {

class Main;
using Core::Protocol::ServerMessage;
using Arguments = std::map<std::string, std::string>;

// The calls Main makes on the nodes it creates. A made node implements the interface of its role.
class ScreenHooks {
public:
    virtual ~ScreenHooks() = default;
    virtual void OnMessage(const ServerMessage& message) = 0;
};

class LoginScreenHooks : public ScreenHooks {
public:
    virtual void SetStatus(const std::string& text, bool error) = 0;
    virtual void AutoLogin(const std::string& server, const std::string& email, const std::string& password) = 0;
};

class CharacterListHooks : public ScreenHooks {
public:
    virtual void PlayAs(const std::string& name) = 0;
};

class GameHooks : public ScreenHooks {
public:
    // The world streamer has the area around the player ready.
    virtual bool AreaReady() const = 0;
};

class EnterOverlayHooks {
public:
    virtual ~EnterOverlayHooks() = default;
    virtual void SetGameReady(std::function<bool()> ready) = 0;
    virtual bool Active() const = 0;
};

class MusicHooks {
public:
    virtual ~MusicHooks() = default;
    virtual void PlayLogin() = 0;
};

class ShellParts {
public:
    virtual ~ShellParts() = default;

    // Nodes; null when the class is not available. Screens are canvas layers.
    virtual Node* MakeLogin(Main& main);
    virtual Node* MakeCharacters(Main& main, const Core::Protocol::CharacterList& list, const std::string& email);
    virtual Node* MakeCreation(Main& main, const std::string& name, const std::vector<Core::Protocol::BirthCity>& cities);
    virtual Node* MakeGame(Main& main, const Core::Protocol::EnterWorld& message);
    virtual Node* MakeEnterOverlay();
    virtual Node* MakeAudioSystem(const Core::Data::SoundTable& sounds);
    virtual Node* MakeMusicPlayer();
    virtual Node* MakePresence(Main& main);

    // Start-up services, in the order the root script calls them.
    // An exit code when a staged update was installed and the client relaunched (non-zero when the relaunch
    // failed and was shown): the run ends with it.
    virtual std::optional<int> ApplyUpdateAtStart(const Arguments& args);
    // None when this client may run; else the exit code the run ends with (0 when another client runs,
    // non-zero when the single-instance lock could not be used).
    virtual std::optional<int> ClaimInstance(bool allowMultiple, double waitSeconds);
    virtual void LoadSettings();
    virtual void ApplyInputMap();
    virtual void EnsureLocalServer(bool allowed);
    virtual GameData::Result<std::shared_ptr<GameData>> LoadData();
    virtual void RestoreScreenMode();
    virtual void StopAllSounds(); // on the running audio system, when there is one
    virtual void Alert(const std::string& text);

    // Settings and the remembered account, used by the pump.
    virtual void ApplyServerSheets(const std::optional<std::string>& text);
    virtual bool SheetsDirty();
    virtual void SetSheetsDirty(bool dirty);
    virtual std::string SheetsText();
    virtual void RememberAccount(const std::string& email, const std::string& token);
    // The developer auto-login password: the environment variable MRV_DEV_PASSWORD, empty when unset.
    virtual std::string DevAutoLoginPassword();

protected:
    // Logs once per run that a class is not part of this build.
    static void Missing(const std::string& what);
};

} // namespace Morvek::App
