// Server events: each message the controller hands over updates its model first, then opens a window, shows a
// notice or writes a console line where the message asks for it.
#include "Core/Models/GameTexts.h"
#include "Core/Models/UserStateModel.h"
#include "UI/Gm/GmPanelWindow.h"
#include "UI/Hud/Hud.h"
#include "UI/Hud/PendingSystemWindow.h"
#include "UI/Hud/QuestTrackerView.h"
#include "UI/Hud/TransferVeil.h"
#include "UI/Kit/BattleBanner.h"
#include "UI/Kit/ConfirmDialog.h"
#include "UI/Kit/OnlineBadge.h"
#include "UI/Kit/Toasts.h"
#include "UI/Screens/AccountDialog.h"
#include "UI/Windows/ClanFeedView.h"
#include "UI/Windows/CommerceWindow.h"
#include "UI/Windows/GoldTransferWindow.h"
#include "UI/Windows/QuestWindow.h"
#include "UI/Windows/QuitWindow.h"
#include "UI/Windows/TrainerWindow.h"
#include "UI/Windows/UserTradeWindow.h"
#include "UI/Windows/VaultWindow.h"
#include "UI/Windows/WorkshopWindow.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/PopupMenu.h"

namespace Morvek::UI {

namespace P = Core::Protocol;

// ---- What the controller hands over ----

void Hud::Take(const ServerMessage& message) {
    message.Visit([&](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        const uint64_t now = NowMs();
        if constexpr (std::is_same_v<M, P::SpectateState>) OnSpectate(m);
        else if constexpr (std::is_same_v<M, P::ConsoleLine> || std::is_same_v<M, P::ConsoleNotice>) {
            Echo(m.Text);
            _gameConsole->Model().Take(m);
        }
        else if constexpr (std::is_same_v<M, P::ChannelLine>) {
            if (m.Channel == Core::ConsoleModel::ChannelClan) _clan.Add(m.Sender, m.Text, double(now) / 1000.0);
            else _gameConsole->Model().Take(m);
        } else if constexpr (std::is_same_v<M, P::GoingHome>) {
            _home.Take(m);
            OnHomeChanged();
        } else if constexpr (std::is_same_v<M, P::Inventory>) _side->Inventory().Take(m);
        else if constexpr (std::is_same_v<M, P::CommerceStart>) OnCommerceInit(m);
        else if constexpr (std::is_same_v<M, P::CommerceUpdate>) _commerce.Take(m);
        else if constexpr (std::is_same_v<M, P::CommerceEnd>) OnCommerceEnded();
        else if constexpr (std::is_same_v<M, P::VaultOpen>) OnVaultOpen(m);
        else if constexpr (std::is_same_v<M, P::VaultUpdate>) _vault.Take(m);
        else if constexpr (std::is_same_v<M, P::VaultGold>) {
            _vault.Take(m);
            _goldTransfer.Take(m);
        } else if constexpr (std::is_same_v<M, P::GoldTransferInfo>) OnVaultTransferInfo(m);
        else if constexpr (std::is_same_v<M, P::GoldTransferResult>) OnVaultTransferResult(m);
        else if constexpr (std::is_same_v<M, P::VaultClosed>) OnVaultClosed();
        else if constexpr (std::is_same_v<M, P::TradeInvitation>) OnTradeInvite(m);
        else if constexpr (std::is_same_v<M, P::TradeStart>) OnTradeStart(m);
        else if constexpr (std::is_same_v<M, P::TradeOffers> || std::is_same_v<M, P::TradeFlags> ||
                           std::is_same_v<M, P::TradeChat>)
            _userTrade.Take(m);
        else if constexpr (std::is_same_v<M, P::TradeEnd>) OnTradeEnded();
        else if constexpr (std::is_same_v<M, P::Gold>) OnGold(m);
        else if constexpr (std::is_same_v<M, P::Stats>) OnStats(m);
        else if constexpr (std::is_same_v<M, P::StatsBoost>) _side->Stats().Take(m, now);
        else if constexpr (std::is_same_v<M, P::StatsDetail> || std::is_same_v<M, P::StatsSkills>) _side->Stats().Take(m);
        else if constexpr (std::is_same_v<M, P::CharacterAction>) _side->Stats().OnLevelChange(now);
        else if constexpr (std::is_same_v<M, P::Pets>) OnPets(m);
        else if constexpr (std::is_same_v<M, P::SpellList>) _side->Spells().Take(m);
        else if constexpr (std::is_same_v<M, P::QuitStatus>) OnQuitStatus(m);
        else if constexpr (std::is_same_v<M, P::ClanName>) _guilds.SetOwnClanName(m.Clan);
        else if constexpr (std::is_same_v<M, P::Gain>) _gather.Take(m);
        else if constexpr (std::is_same_v<M, P::GuildList> || std::is_same_v<M, P::GuildDetails>) _guilds.Take(m);
        else if constexpr (std::is_same_v<M, P::PartyState>) OnPartyState(m);
        else if constexpr (std::is_same_v<M, P::PartyJoinRequest>) OnPartyAsk(m);
        else if constexpr (std::is_same_v<M, P::PartyInvitation>) OnPartyInvite(m);
        else if constexpr (std::is_same_v<M, P::FactionStatus>) _faction.Take(m);
        else if constexpr (std::is_same_v<M, P::GmBosses> || std::is_same_v<M, P::WorldStatus>) _gmPanel.Take(m, now);
        else if constexpr (std::is_same_v<M, P::GmRank> || std::is_same_v<M, P::GmNpcCatalog> ||
                           std::is_same_v<M, P::GmBots> || std::is_same_v<M, P::ItemSearchPage> ||
                           std::is_same_v<M, P::CharacterSearchPage> || std::is_same_v<M, P::CharacterSheet>)
            _gmPanel.Take(m);
        else if constexpr (std::is_same_v<M, P::Workshop>) OnWorkshop(m);
        else if constexpr (std::is_same_v<M, P::WorkshopUpdate>) _workshop.Take(m);
        else if constexpr (std::is_same_v<M, P::Working>) OnWorking(m);
        else if constexpr (std::is_same_v<M, P::QuestList>) OnQuestList(m);
        else if constexpr (std::is_same_v<M, P::QuestDetails>) OnQuestDetails(m);
        else if constexpr (std::is_same_v<M, P::FriendsData>) _friends.Take(m);
        else if constexpr (std::is_same_v<M, P::FriendMessage>) OnFriendMsg(m);
        else if constexpr (std::is_same_v<M, P::TrainerList>) OnTrainerList(m);
        else if constexpr (std::is_same_v<M, P::AccountResult>) OnAccountResult(m);
        else if constexpr (std::is_same_v<M, P::Safety>) OnSafety(m);
        else if constexpr (std::is_same_v<M, P::UserState>) OnUserState(m);
        // Weather and the day-night clock belong to the atmosphere effects, not to the display.
    });
}

// ---- Console and notices ----

// Development builds write the console to the log too, so a scripted run can be read afterwards; a player's
// build keeps what others say out of the log file.
void Hud::Echo(const std::string& text) {
    if (OS::IsDebugBuild()) GD::Print("[game] " + text);
}

void Hud::Line(int kind, const std::string& text) {
    Echo(text);
    _gameConsole->Model().Add(kind, text);
}

void Hud::System(const std::string& text) { Line(Core::ConsoleModel::KindSystem, text); }

void Hud::Chat(const std::string& who, const std::string& text) { Line(Core::ConsoleModel::KindChat, who + "> " + text); }

void Hud::Chat(const std::string& speaker, const std::string& text, int32_t colourCode) {
    const auto rgb = colourCode >= 0 && colourCode <= 255 ? Core::GameTexts::ChatColour(uint8_t(colourCode)) : std::nullopt;
    if (!rgb) return Chat(speaker, text);
    Echo(speaker.empty() ? text : speaker + "> " + text);
    _gameConsole->Model().Add(Core::ConsoleModel::KindChat, speaker.empty() ? text : speaker + "> " + text, (*rgb)[0], (*rgb)[1], (*rgb)[2]);
}

void Hud::Toast(int kind, const std::string& title, const std::string& text) {
    const ToastKind k = kind >= 1 && kind <= 3 ? ToastKind(kind) : ToastKind::Info;
    _toasts->Show(k, title, text.empty() ? std::nullopt : std::optional<std::string>(text));
}

void Hud::Banner(const std::string& title, const std::string& subtitle, Color colour, double seconds) {
    _battleBanner->Show(title, subtitle, colour, seconds);
}

void Hud::SetOnline(int32_t count) { _online->Set(count); }

std::vector<int32_t> Hud::PetIds() const {
    std::vector<int32_t> ids;
    for (const auto& p : _pets.Entries()) ids.push_back(p.Id);
    return ids;
}

void Hud::Pending(const std::string& title, const std::string& text) { _pending->Present(title, text); }

void Hud::ShowTransfer() { _transfer->Begin(); }

void Hud::ToggleQuit() { _quit->Toggle(); }

void Hud::ShowQuit() { _quit->OpenChoice(); }

Control* Hud::LastPartyAsk() const { return dynamic_cast<Control*>(ObjectDB::Get(_lastPartyAsk)); }

void Hud::SetLastPartyAsk(Control* toast) { _lastPartyAsk = toast ? toast->GetInstanceId() : 0; }

// ---- Character state ----

void Hud::OnStats(const P::Stats& stats) {
    const int fell = _side->Stats().Take(stats);
    if (fell & Core::StatsModel::HungerReachedZero)
        _toasts->Show(ToastKind::Warning, "Tenés hambre", std::string("No vas a recuperar vida ni energía hasta que comas."));
    if (fell & Core::StatsModel::ThirstReachedZero)
        _toasts->Show(ToastKind::Warning, "Tenés sed", std::string("No vas a recuperar vida ni energía hasta que bebas."));
}

void Hud::OnGold(const P::Gold& m) { _side->Purse().Take(m); }

void Hud::OnSafety(const P::Safety& m) { _side->ShowSafety(m.On); }

void Hud::OnUserState(const P::UserState& state) {
    Core::UserStateModel s;
    s.Take(state);
    _blind->SetVisible(s.Blind());
    _home.SetOffered(s.HomeOffered());
    OnHomeChanged();
}

bool Hud::HomeShouldShow() const { return _home.Offered() && _jailTimer <= 0 && !InBattle(); }

void Hud::OnHomeChanged() { _homeButton->SetVisible(HomeShouldShow()); }

void Hud::RequestHome() {
    if (!_home.RequestFlag()) return;
    if (auto r = _home.BuildRequest()) Send(*r);
}

void Hud::SetJailTime(int32_t seconds) {
    _jailTimer = double(uint32_t(seconds));
    _jailText->SetText("Tiempo en cárcel: " + Core::GameTexts::JailTimeText(_jailTimer));
    _jail->SetVisible(_jailTimer > 0);
    OnHomeChanged();
}

// ---- Windows ----

void Hud::OnWorkshop(const P::Workshop& m) {
    const bool wasClosed = !_workshopWin->Visible();
    _workshop.Load(m);
    if (wasClosed) _workshopWin->Present();
}

void Hud::OnWorking(const P::Working& m) { _gather.Take(m); }

void Hud::OnQuestList(const P::QuestList& list) {
    _quests.Take(list);
    _tracker->Apply(list);
}

void Hud::OnQuestDetails(const P::QuestDetails& details) {
    _quests.Take(details);
    if (details.Offer) _questWin->ShowOffer();
}

void Hud::OnFriendMsg(const P::FriendMessage& m) {
    _friends.Record(m, OwnName());
    Line(Core::ConsoleModel::KindFriend, Core::FriendsModel::DisplayText(m, OwnName()));
}

void Hud::OnTrainerList(const P::TrainerList& list) {
    _trainer.Copy(list);
    _trainerWin->SetTitle(list.Trainer.empty() ? "Entrenador" : list.Trainer);
    _trainerWin->Invalidate();
    _trainerWin->Open();
}

void Hud::OnAccountResult(const P::AccountResult& result) {
    const bool shown = _accountDlg->Visible();
    _accountDlg->ShowResult(result);
    if (!shown) _toasts->Show(result.Ok ? ToastKind::Info : ToastKind::Warning, "Cuenta", result.Text);
}

void Hud::OnPartyState(const P::PartyState& m) { _party.Take(m); }

void Hud::OnPartyInvite(const P::PartyInvitation& invite) {
    _party.RecordInvite(invite);
    const std::string name = invite.Inviter;
    auto answer = [this, name](uint8_t code) {
        Send(Core::PartyModel::Request(code, name));
        _party.InvitationAnswered();
    };
    SetLastPartyAsk(_toasts->ShowAsk("Invitación a un grupo", name + " te invita a su grupo.", "Unirme",
                                     [answer] { answer(3); }, "Rechazar", [answer] { answer(4); }, PartyAskSeconds));
}

void Hud::OnPartyAsk(const P::PartyJoinRequest& request) {
    const std::string name = request.Applicant;
    SetLastPartyAsk(_toasts->ShowAsk(
        "Pedido para entrar", name + " quiere unirse a tu grupo.", "Aceptar",
        [this, name] { Send(Core::PartyModel::Request(6, name)); }, "Rechazar",
        [this, name] { Send(Core::PartyModel::Request(7, name)); }, PartyAskSeconds));
}

void Hud::OnPets(const P::Pets& m) {
    _pets.Take(m);
    // Only a pet menu goes with its pet; an item or player menu open now stays.
    if (_menuKind == MenuKind::Pet && _menuPet.Open) {
        bool still = false;
        for (const auto& p : _pets.Entries()) still = still || p.Id == _menuPet.Pet.Id;
        if (!still) _menu->Hide();
    }
    PlaceSpectateBox();
}

void Hud::OnSpectate(const P::SpectateState& m) {
    const bool was = _spectate.Spectating();
    _spectate.Take(m);
    _spectateDirector.Take(m, NowMs());
    if (!was && _spectate.Spectating() && _gmWin) _gmWin->Hide(); // the watched view needs the room
    PlaceSpectateBox();
}

void Hud::OnCommerceInit(const P::CommerceStart& m) {
    _commerce.Load(m);
    _commerceWin->OpenFor(m.Merchant);
}

void Hud::OnCommerceEnded() {
    _commerce.Reset();
    _commerceWin->Close();
}

void Hud::OnVaultOpen(const P::VaultOpen& m) {
    _vault.Load(m);
    _vaultWin->OpenVault();
}

void Hud::OnVaultTransferInfo(const P::GoldTransferInfo& m) {
    _goldTransfer.Load(m);
    _transferWin->OpenTransfer();
}

void Hud::OnVaultTransferResult(const P::GoldTransferResult& result) {
    _goldTransfer.Take(result);
    if (result.Success) {
        _toasts->Show(ToastKind::Success, "Oro transferido",
                      Core::GameTexts::NumberText(result.Amount) + " monedas a " + result.Recipient + ".");
        return;
    }
    // A failure is told once: in the open window, or here.
    if (!_transferWin->Visible()) _toasts->Show(ToastKind::Warning, "Transferir oro", result.Text);
}

void Hud::OnVaultClosed() {
    _vault.Reset();
    _vaultWin->Close();
}

void Hud::OnTradeInvite(const P::TradeInvitation& invite) {
    _userTrade.RecordInvite(invite);
    if (_userTrade.Open()) return;
    auto accept = [this] {
        if (auto r = _userTrade.AcceptInvitationRequest()) Send(*r);
    };
    const std::string text = invite.Inviter + " quiere comerciar con vos.";
    // A confirmation open now is the player's: the invitation comes as a question toast instead of replacing it.
    if (_confirm->Visible()) {
        _toasts->ShowAsk("Comercio", text, "Comerciar", accept, "Rechazar", [] {}, TradeAskSeconds);
        return;
    }
    _confirm->Ask("Comercio", text, "Comerciar", accept, false);
    _tradeAsk = _confirm->Asked();
}

void Hud::OnTradeStart(const P::TradeStart& m) {
    // Only the trade question goes: a question asked since (a party expulsion, a transfer) stays the player's.
    if (_confirm->Visible() && _tradeAsk != 0 && _confirm->Asked() == _tradeAsk) _confirm->Close();
    _tradeAsk = 0;
    _userTrade.Start(m);
    _userTradeWin->OpenFor(m.Partner);
}

void Hud::OnTradeEnded() {
    _userTrade.Reset();
    _userTradeWin->Close();
}

void Hud::OnQuitStatus(const P::QuitStatus& m) { _quit->OnStatus(m.State, m.Seconds); }

} // namespace Morvek::UI
