// Key actions and the chat line: keys reach the game rather than a focused button, nothing reaches the game while
// the player types, and the display's own actions open windows, toggle settings and macros, and take screenshots.
#include <ctime>

#include "App/ClientSettings.h"
#include "Core/Models/GameTexts.h"
#include "UI/Hud/Hud.h"
#include "UI/Kit/ConfirmDialog.h"
#include "UI/Kit/Toasts.h"
#include "UI/Windows/AmountDialog.h"
#include "UI/Windows/BattleMapWindow.h"
#include "UI/Windows/FactionWindow.h"
#include "UI/Windows/FriendsWindow.h"
#include "UI/Windows/GameMenuWindow.h"
#include "UI/Windows/GuildWindow.h"
#include "UI/Windows/OptionsPanel.h"
#include "UI/Windows/PartyWindow.h"
#include "UI/Windows/QuitWindow.h"
#include "UI/Windows/StatsWindow.h"
#include "UI/Windows/WorldMapWindow.h"
#include "engine/core/DirAccess.h"
#include "engine/core/FileAccess.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/StringUtil.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/Image.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/ViewportTexture.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/TextEdit.h"

namespace Morvek::UI {

namespace P = Core::Protocol;

namespace {

bool IsTextField(const Control* c) {
    return dynamic_cast<const LineEdit*>(c) != nullptr || dynamic_cast<const TextEdit*>(c) != nullptr;
}

} // namespace

bool Hud::ChatFocused() const {
    if (_chat && _chat->Visible() && _chat->HasFocus()) return true;
    if ((_amount && _amount->Visible()) || (_confirm && _confirm->Visible()) || (_quit && _quit->Visible())) return true;
    // Typing into any text field (a multi-line one too) never walks the character.
    const auto* vp = GetViewport();
    return vp && IsTextField(vp->GuiGetFocusOwner());
}

bool Hud::Typing() const {
    return _chat && _chat->Visible() && _chat->HasFocus() && Core::GameTexts::TypingShown(_chat->Text());
}

bool Hud::IsMoveKey(const InputEvent& event) {
    for (const char* a : {"move_up", "move_down", "move_left", "move_right"})
        if (event.IsAction(a)) return true;
    return false;
}

void Hud::_Input(const Ref<InputEvent>& event) {
    auto key = std::dynamic_pointer_cast<InputEventKey>(event);
    if (!key) return;
    auto* vp = GetViewport();
    if (ChatFocused()) {
        if (!_g) return;
        const bool taken = _g->ChatWalkFilter().Filter(
            [&](std::string_view action) { return key->IsAction(std::string(action)); }, !key->IsPressed());
        if (taken && vp) vp->SetInputAsHandled();
        return;
    }
    // A button or tab clicked earlier must not keep the keys: they go to the game.
    const int held = Input::GetMouseButtonMask() & (int(MouseButtonMask::Left) | int(MouseButtonMask::Right));
    if (vp && !held)
        if (auto* owner = vp->GuiGetFocusOwner(); owner && !IsTextField(owner)) owner->ReleaseFocus();
    if (IsMoveKey(*key) && vp) vp->SetInputAsHandled();
}

void Hud::_UnhandledInput(const Ref<InputEvent>& event) {
    if (!event || ChatFocused()) return;
    if (KeyAction(*event))
        if (auto* vp = GetViewport()) vp->SetInputAsHandled();
}

bool Hud::KeyAction(const InputEvent& event) {
    if (ChatFocused()) return false;
    auto pressed = [&](const char* action) { return event.IsActionPressed(action); };
    if (pressed("chat")) {
        if (_chat->Visible()) return false;
        OpenChat("");
        return true;
    }
    // A spectator only talks.
    if (_spectate.Spectating()) return false;
    const int selected = _side->Inventory().Selected();
    if (pressed("drop")) return RequestDrop(selected), true;
    if (pressed("use")) return UseOrEquip(selected, false, false, true), true;
    if (pressed("equip")) return UseOrEquip(selected, true, false, true), true;
    if (pressed("toggle_resu")) {
        if (_g) _g->SendChat("/seguroresu");
        return true;
    }
    if (pressed("hide")) {
        if (_g) _g->HideSkill();
        return true;
    }
    if (pressed("tame")) {
        if (_g) _g->ArmWork(11);
        return true;
    }
    if (pressed("clan_chat") && !_guilds.OwnClanName().empty()) return OpenChat("/cmsg "), true;
    if (pressed("rest")) return Send(P::RestRequest{}), true;
    if (pressed("toggle_music")) {
        App::ClientSettings::Set("music", !App::ClientSettings::MusicOn());
        System(App::ClientSettings::MusicOn() ? "Música activada." : "Música desactivada.");
        return true;
    }
    if (pressed("toggle_names")) return App::ClientSettings::Set("names", !App::ClientSettings::ShowNames()), true;
    if (pressed("options")) return ToggleOptions(), true;
    if (pressed("macro_hit")) return ToggleAutoHit(), true;
    if (pressed("macro_spell")) return ToggleAutoSpell(), true;
    if (pressed("toggle_fps")) return App::ClientSettings::Set("fps", !App::ClientSettings::ShowFps()), true;
    if (pressed("screenshot")) return (void)Screenshot(), true;
    if (pressed("world_map")) {
        // The battle map where there is one (a battle server with a hall), else the world map.
        if (_battleMap) _battleMap->Visible() ? _battleMap->Close() : _battleMap->Open();
        else if (_worldMap->Visible()) _worldMap->Close();
        else _worldMap->Present();
        return true;
    }
    if (pressed("stats")) return _statsWin->Toggle(), true;
    if (pressed("menu")) return _gameMenu->Toggle(), true;
    return false;
}

void Hud::OpenChat(const std::string& text) {
    _chat->Show();
    _chat->SetText(text);
    _chat->GrabFocus();
    _chat->SetCaretColumn(int(Str::CodePointCount(text)));
}

void Hud::OnChatSubmit(const std::string& text) {
    const std::string line = Core::GameTexts::ChatSubmitLine(text, _gameConsole->Model().Selected());
    if (!line.empty() && _g) _g->SendChat(line);
    _chat->SetText("");
    _chat->ReleaseFocus();
    _chat->Hide();
}

void Hud::OpenMenuWindow(const std::string& key) {
    if (key == "mapa") OpenMap();
    else if (key == "grupo") _partyWin->Present();
    else if (key == "amigos") _friendsWin->Present();
    else if (key == "clanes") _guildWin->Present();
    else if (key == "faccion") _factionWin->Present();
    else if (key == "misiones") {
        if (!_gameMenu->Visible()) _gameMenu->Open();
        _gameMenu->Show("misiones", true);
    } else if (key == "opciones") ShowOptions();
    else if (key == "estadisticas") _statsWin->Present();
}

void Hud::ShowOptions(const std::string& page) {
    if (!_gameMenu->Visible()) _gameMenu->Open();
    _gameMenu->Show("opciones", true);
    if (!page.empty()) _optionsWin->Show(page);
}

void Hud::ToggleOptions() {
    if (_gameMenu->Visible() && _gameMenu->Current() == "opciones") _gameMenu->Close();
    else ShowOptions();
}

void Hud::ToggleAutoHit() {
    if (!MacrosNow().AutoHit() && !_side->Inventory().AutoHitAllowed()) {
        _toasts->Show(ToastKind::Warning, "Autogolpe", std::string("Es para armas cuerpo a cuerpo."));
        return;
    }
    MacrosNow().ToggleAutoHit();
}

void Hud::ToggleAutoSpell() {
    if (!MacrosNow().ToggleAutoSpell(_side->SelectedSpell())) {
        SelectSpellsPage();
        _toasts->Show(ToastKind::Warning, "Automagia", std::string("Elegí primero un hechizo de la lista."));
        return;
    }
    if (!MacrosNow().AutoSpell()) return;
    if (_g) _g->Cast().StartAutoSpell();
    System("Haz click sobre la criatura...");
}

void Hud::SelectSpellsPage() { _side->ShowTab(true); }

std::string Hud::CaptureName(const std::string& dir, int64_t localUnixSeconds) {
    const std::time_t t = std::time_t(localUnixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &tm);
    const std::string base = dir + "/Morvek_" + stamp;
    std::string name = base + ".png";
    // A second capture in the same second keeps the first: "_2", "_3", ...
    for (int n = 2; FileAccess::FileExists(name); ++n) name = base + "_" + std::to_string(n) + ".png";
    return name;
}

std::optional<std::string> Hud::Screenshot() {
    Ref<Image> image;
    if (auto* vp = GetViewport())
        if (auto tex = vp->GetTexture()) image = tex->GetImage();
    const std::string dir = _setup.CaptureDir;
    const int64_t now = _setup.LocalTime ? _setup.LocalTime() : [] {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return int64_t(t) + int64_t(local.tm_gmtoff);
    }();
    const std::string name = CaptureName(dir, now);
    if (!image || DirAccess::MakeDirRecursiveAbsolute(ProjectSettings::GlobalizePath(dir)) != Error::Ok || image->SavePng(name) != Error::Ok) {
        System("No se pudo guardar la captura.");
        return std::nullopt;
    }
    System("Captura guardada en " + ProjectSettings::GlobalizePath(name));
    return name;
}

} // namespace Morvek::UI
