/*
 * Connects the root script to the concrete client: a call on the default parts goes straight to
 * the screen, node or service class that does the work. The factories hand back a newly made node
 * and keep no pointer to it, so the caller decides where it lives. The two start-up checks turn a
 * yes or no into an optional exit code, where empty means carry on. The parts object has no
 * fields; settings stay in ClientSettings, which must be loaded before the input map is applied
 * from it.
 */
#include "App/ShellParts.h"

#include "App/AccountMemory.h"
#include "App/ClientSettings.h"
#include "App/DiscordRichPresence.h"
#include "App/InputSetup.h"
#include "App/InstanceGuard.h"
#include "App/Main.h"
#include "App/UpdateBoot.h"
#include "Audio/AudioSystem.h"
#include "Audio/MusicPlayer.h"
#include "Dev/LocalServer.h"
#include "Game/GameController.h"
#include "UI/Kit/ScreenMode.h"
#include "UI/Screens/CharacterCreationScreen.h"
#include "UI/Screens/CharacterSelectScreen.h"
#include "UI/Screens/EnterOverlay.h"
#include "UI/Screens/LoginScreen.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"

namespace Morvek::App {

void ShellParts::Missing(const std::string& what) {
    static std::set<std::string> logged; // main thread only
    // The second member of insert's result is true only for a text not yet in the set, so a
    // repeated name prints nothing.
    if (logged.insert(what).second) GD::Print("[main] " + what + " is not part of this build yet: left out");
}

Node* ShellParts::MakeLogin(Main& main) { return new UI::LoginScreen(main); }

Node* ShellParts::MakeCharacters(Main& main, const Core::Protocol::CharacterList& list, const std::string& email) {
    return new UI::CharacterSelectScreen(main, list, email);
}

Node* ShellParts::MakeCreation(Main& main, const std::string& name, const std::vector<Core::Protocol::BirthCity>& cities) {
    return new UI::CharacterCreationScreen(main, name, cities);
}

Node* ShellParts::MakeGame(Main& main, const Core::Protocol::EnterWorld& message) {
    return Game::MakeGameController(main, message);
}

Node* ShellParts::MakeEnterOverlay() { return new UI::EnterOverlay(); }

Node* ShellParts::MakeAudioSystem(const Core::Data::SoundTable& sounds) { return new Audio::AudioSystem(sounds); }

Node* ShellParts::MakeMusicPlayer() { return new Audio::MusicPlayer(); }

Node* ShellParts::MakePresence(Main& main) { return new DiscordRichPresence(main); }

std::optional<int> ShellParts::ApplyUpdateAtStart(const Arguments& args) {
    // A false result covers updates being off, nothing staged, a busy lock and a failed install
    // alike: start-up goes on with the present client.
    if (!UpdateBoot::ApplyAtStart(args)) return std::nullopt;
    // Read after ApplyAtStart, because the relaunch inside it sets the code: 0 when the new
    // process started, 1 when it did not.
    return UpdateBoot::ExitCode();
}

std::optional<int> ShellParts::ClaimInstance(bool allowMultiple, double waitSeconds) {
    if (InstanceGuard::Claim(allowMultiple, waitSeconds)) return std::nullopt;
    return InstanceGuard::ExitCode();
}

void ShellParts::LoadSettings() { ClientSettings::Load(); }

// Uses the keys ClientSettings holds at this moment; a later load does not reach the input map
// until this runs again.
void ShellParts::ApplyInputMap() { InputSetup::Apply(ClientSettings::Keys()); }

void ShellParts::EnsureLocalServer(bool allowed) { Dev::LocalServer::EnsureStarted(allowed); }

GameData::Result<std::shared_ptr<GameData>> ShellParts::LoadData() { return GameData::Load(); }

void ShellParts::RestoreScreenMode() { UI::ScreenMode::Restore(); }

void ShellParts::StopAllSounds() {
    // Instance() is null before the audio node is ready and after it leaves the tree, so the call
    // then does nothing.
    if (Audio::AudioSystem* audio = Audio::AudioSystem::Instance()) audio->StopAll();
}

void ShellParts::Alert(const std::string& text) { OS::Alert(text, Main::Title); }

void ShellParts::ApplyServerSheets(const std::optional<std::string>& text) { ClientSettings::ApplyServerSheets(text); }

bool ShellParts::SheetsDirty() { return ClientSettings::SheetsDirty(); }

void ShellParts::SetSheetsDirty(bool dirty) { ClientSettings::SetSheetsDirty(dirty); }

std::string ShellParts::SheetsText() { return ClientSettings::Sheets().ToText(); }

void ShellParts::RememberAccount(const std::string& email, const std::string& token) {
    AccountMemory::Save(RememberedAccount{email, token});
}

std::string ShellParts::DevAutoLoginPassword() { return OS::GetEnvironment("MRV_DEV_PASSWORD"); }

} // namespace Morvek::App
