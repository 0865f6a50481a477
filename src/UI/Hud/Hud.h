/*
 * Joins the in-game state models to the views that show them and to the controller that drives
 * them. The controller calls in through the GameHud overrides, and key actions, menu choices and
 * server messages have methods of their own here. The models are plain members, except that the
 * console and the side panel keep their own and are asked for them. Views are raw pointers, built
 * first and given to the node tree in _Ready, so ownership changes hands at that point.
 */
#pragma once
// The in-game heads-up display: it builds every in-game view, state model and window, hands each window its
// request sender and its questions, places everything on one full-screen root inside the wooden frame, and routes
// key actions, context menus and the server's window and notice messages. Split by concern over HudBuild.cpp
// (construction and wiring), HudPlacement.cpp (layout), HudKeys.cpp (key actions and the chat line), HudMenus.cpp
// (item and character menus), HudEvents.cpp (server events) and HudProcess.cpp (the per-frame update).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Models/ClanFeedModel.h"
#include "Core/Models/CommerceModel.h"
#include "Core/Models/ConsoleModel.h"
#include "Core/Models/CooldownsModel.h"
#include "Core/Models/FactionModel.h"
#include "Core/Models/FriendsModel.h"
#include "Core/Models/GatheringModel.h"
#include "Core/Models/GmPanelModel.h"
#include "Core/Models/GoHomeModel.h"
#include "Core/Models/GoldTransferModel.h"
#include "Core/Models/GuildModel.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/MacrosModel.h"
#include "Core/Models/PartyModel.h"
#include "Core/Models/PetsModel.h"
#include "Core/Models/PurseModel.h"
#include "Core/Models/QuestModel.h"
#include "Core/Models/QuestTrackerModel.h"
#include "Core/Models/SpectateDirector.h"
#include "Core/Models/SpectateModel.h"
#include "Core/Models/SpellListModel.h"
#include "Core/Models/StatsModel.h"
#include "Core/Models/TrainerModel.h"
#include "Core/Models/UserTradeModel.h"
#include "Core/Models/VaultModel.h"
#include "Core/Models/WorkshopModel.h"
#include "Core/Protocol/Messages.h"
#include "Game/GameController.h"
#include "Morvek.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/gui/Control.h"
#include "UI/Hud/GameConsole.h"
#include "UI/Hud/SidePanel.h"

namespace Morvek::App {
// Named here just as the argument of a shared_ptr, which accepts an incomplete type; code that
// reads through Data must include the full class.
class GameData;
}
namespace Morvek::Core {
class AccountState;
}
namespace engine {
class ClassDB;
class ColorRect;
class HBoxContainer;
class Label;
class LineEdit;
class PopupMenu;
class TextureButton;
class Button;
} // namespace engine

namespace Morvek::UI {

using Core::Protocol::ClientMessage;
using Core::Protocol::ServerMessage;

// Held as pointers, so a declaration is enough here, and a source file that calls into one of
// these must include its header. GameConsole and SidePanel are included in full instead, because
// inline methods below call them.
class AccountDialog;
class Minimap;
class PendingSystemWindow;
class QuestTrackerView;
class TransferVeil;
class AmountDialog;
class Announcement;
class BattleBanner;
class BattleMapWindow;
class ClanFeedView;
class CommerceWindow;
class ConfirmDialog;
class FactionWindow;
class FriendsWindow;
class GmJailDialog;
class GmPanelWindow;
class GameMenuWindow;
class GoldTransferWindow;
class GuildWindow;
class HudFrame;
class IconButton;
class OnlineBadge;
class OptionsPanel;
class PartyBar;
class PartyWindow;
class PetBar;
class QuestPanel;
class QuestWindow;
class QuitWindow;
class SpectateBox;
class SpectateBrand;
class SpectateCurtain;
class StatsWindow;
class Toasts;
class TrainerWindow;
class UserTradeWindow;
class VaultWindow;
class WindowLayer;
class WorkingBanner;
class WorkshopWindow;
class WorldMapWindow;

// What the display takes from the root script when the game starts.
struct HudSetup {
    // Shared and read-only: the copy of the setup kept in _setup holds the game data alive for as
    // long as the display exists.
    std::shared_ptr<const App::GameData> Data;
    // OwnName and InBattle answer from this kept entry message, not from a model, so a later
    // server message does not change them by itself.
    Core::Protocol::EnterWorld Enter;
    // The account state of the root (options panel, account dialog); none in tests that need no account.
    const Core::AccountState* Account = nullptr;
    // True while the enter-world overlay covers the screen (the loading cover is then not shown).
    std::function<bool()> Entering;
    // The local clock (Unix seconds, local time zone applied) for screenshot names; replaced in tests.
    std::function<int64_t()> LocalTime;
    // Where screenshots go; "user://capturas" unless a test says otherwise.
    std::string CaptureDir = "user://capturas";
};

// CanvasLayer makes it a scene node, while GameHud is the interface the controller works with.
// AsNode gives a caller that holds just the interface the node behind it.
class Hud : public CanvasLayer, public Game::GameHud {
public:
    // Menu ids and item kinds the display acts on.
    static constexpr int PetCallId = 30, PetReleaseId = 31;
    static constexpr uint8_t ObjTypeWeapon = 2, ObjTypePotion = 11, ObjTypeTrap = 101;
    static constexpr int Layer = 10;

    // Layout sizes (pixels).
    static constexpr float ToastsWidth = 360, ToastsMargin = 8, ToastsHeight = 300;
    static constexpr float NetStatsW = 200, NetStatsPadR = 16, NetStatsTop = 8, NetStatsH = 18;
    static constexpr float OnlineTopInRim = 9, OnlineW = 108, OnlineH = 18;
    static constexpr float TrackerW = 300;
    static constexpr float GmButtonSize = 36, GmButtonMargin = 10;
    static constexpr float HomeButtonW = 210, HomeButtonH = 40, HomeButtonMargin = 14;
    static constexpr float PetBarMargin = 12;
    static constexpr float QuitButtonSize = 30, QuitButtonInset = 36;
    static constexpr float JailW = 260, JailH = 22, JailRight = 272, JailTop = 6;
    // TrackerTop0 + TrackerJailDrop is 28, the same as JailTop + JailH, so the drop equals the
    // height of the jail line. A change to one pair should be matched in the other, or the two can
    // overlap.
    static constexpr float TrackerTop0 = 6, TrackerJailDrop = 22;
    static constexpr float ClanFeedMaxW = 460, ClanFeedH = 200;
    static constexpr float PartyBarShift = 46;
    static constexpr float SpectateW = 280, SpectateH = 108, SpectatePetRaise = 49;
    static constexpr float BrandW = 220, BrandH = 103;
    static constexpr float WorkingW = 420, WorkingH = 64;
    // BannerTopShare is a fraction, unlike the pixel sizes around it: 0.16 of a height of 1000 is
    // 160 pixels.
    static constexpr float BannerH = 170, BannerTopShare = 0.16f;

    // Timings.
    static constexpr double NetStatsEvery = 0.5;       // seconds between frame-time label writes
    static constexpr double PartyAskSeconds = 60;      // lifetime of a party question
    static constexpr double TradeAskSeconds = 60;      // lifetime of a trade question that could not take the dialog
    static constexpr int DropGoldCap = 10000, GambleCap = 5000;

    // The kind of the context menu open now.
    enum class MenuKind { None, Item, Npc, Player, Pet, Mate };

    // The setup's function members are empty unless the caller fills them, and calling an empty
    // std::function throws, so a use has to test them or count on the caller having set them.
    explicit Hud(HudSetup setup);
    // A display destroyed before _Ready has views that no parent will free; _unparented is the
    // list of them.
    ~Hud() override;

    // Registers the members reached by name; the probes ending in "ForTests" only when `probes` is set.
    static void Register(ClassDB& db, bool probes);

    // ---- GameHud ----
    Node* AsNode() override { return this; }
    // _g starts null, and MacrosNow and CooldownsNow look at it on each call. A reference taken
    // from them while it is null stays on the spare model after a controller is set, so ask again
    // rather than keep it.
    void Bind(Game::GameController& game) override;
    void System(const std::string& text) override;
    void Chat(const std::string& speaker, const std::string& text, int32_t colourCode) override;
    bool ChatFocused() const override;
    Rect2 ViewRect() const override;
    void Toast(int kind, const std::string& title, const std::string& text) override;
    void Banner(const std::string& title, const std::string& subtitle, Color colour, double seconds) override;
    void SetJailTime(int32_t seconds) override;
    void SetOnline(int32_t count) override;
    // This method shares its name with the class UI::TransferVeil and hides it inside Hud, which
    // is why the _transfer field and its probe write the type with the UI:: qualifier.
    void TransferVeil() override { ShowTransfer(); }
    void QuitToggle() override { ToggleQuit(); }
    void QuitChoice() override { ShowQuit(); }
    // The ids come back in a vector of their own, so the caller can walk it while the pet list
    // changes.
    std::vector<int32_t> PetIds() const override;
    int32_t SpectatedId() const override { return _spectate.SpectatedId(); }
    bool RangedWeaponEquipped() const override { return _side->Inventory().RangedWeaponEquipped(); }
    const Core::SpellListModel& Spells() const override { return _side->Spells(); }
    void ScrollSpellsToEnd() override { _side->ScrollSpellsToEnd(); }
    // The choice is made later and arrives through OnMenuId, after this call has returned. What
    // the callbacks capture must still be valid then.
    bool OpenNpcMenu(Vector2 point, int32_t id, uint8_t flags, std::function<void()> interact, bool ownPet,
                     std::function<void()> remove) override;
    // Players are addressed by name and NPCs by number, as the fields _menuPlayer and _menuNpc
    // show.
    void OpenPlayerMenu(Vector2 point, const std::string& name, std::function<void()> trade) override;
    void Take(const ServerMessage& message) override;

    // ---- Models and views ----
    const Core::ConsoleModel& ConsoleLog() const { return _gameConsole->Model(); }
    // These references point to members of the display and are valid just as long as it is, so a
    // window or test that keeps one must not use it afterwards.
    Core::ClanFeedModel& Clan() { return _clan; }
    Toasts* Notices() const { return _toasts; }
    UI::Announcement* AnnouncementPanel() const { return _announcement; }
    UI::BattleBanner* BattleBannerView() const { return _battleBanner; }
    Core::CommerceModel& Commerce() { return _commerce; }
    Core::VaultModel& Vault() { return _vault; }
    Core::GoldTransferModel& GoldTransfer() { return _goldTransfer; }
    Core::UserTradeModel& UserTrade() { return _userTrade; }
    Core::GuildModel& Guilds() { return _guilds; }
    Core::PartyModel& Party() { return _party; }
    Core::FactionModel& Faction() { return _faction; }
    Core::GmPanelModel& GmPanel() { return _gmPanel; }
    Core::WorkshopModel& Workshop() { return _workshop; }
    Core::GatheringModel& Gather() { return _gather; }
    Core::QuestModel& Quests() { return _quests; }
    Core::FriendsModel& Friends() { return _friends; }
    Core::TrainerModel& Trainer() { return _trainer; }
    Core::PetsModel& Pets() { return _pets; }
    // Read-only, while the director next to it is handed out for changes; code outside the display
    // can look at the spectate state but not alter it here.
    const Core::SpectateModel& Spectate() const { return _spectate; }
    Core::SpectateDirector& SpectateDirectorModel() { return _spectateDirector; }
    Core::GoHomeModel& Home() { return _home; }
    OnlineBadge* Online() const { return _online; }
    Core::QuestTrackerModel& QuestTrack() { return _questTrack; }
    GameConsole* Console() const { return _gameConsole; }
    SidePanel* Side() const { return _side; }
    // Inventory, spells, purse and stats belong to the side panel. These accessors, like
    // RangedWeaponEquipped and Spells above, follow _side without a check, so the panel must exist
    // before one of them is called.
    Core::InventoryModel& Inventory() { return _side->Inventory(); }
    // The same model as Spells(), but open to changes; the controller's interface sees it as
    // const.
    Core::SpellListModel& SpellList() { return _side->Spells(); }
    Core::PurseModel& Purse() { return _side->Purse(); }
    Core::StatsModel& Stats() { return _side->Stats(); }
    // The controller's macros and cooldowns (a display without a controller keeps spare ones).
    Core::MacrosModel& MacrosNow() { return _g ? _g->Macros() : _spareMacros; }
    const Core::CooldownsModel& CooldownsNow() const { return _g ? _g->Cooldowns() : _spareCooldowns; }

    // ---- Layout ----
    void Relayout();
    void ApplyOptions();
    // Sets the window's content scale: the interface scale setting, as far as the window can hold it.
    void FitScale();
    float TrackerTop() const;
    // Answers the stored rectangle without computing it, so a default Rect2 comes back until a
    // placement has been stored.
    Rect2 SpectateAt() const { return _spectateAt; }
    // The first of console, minimap and side column that is not where the frame says, or none.
    std::optional<std::string> LayoutGapError() const;

    // ---- Keys and chat ----
    void _Input(const Ref<InputEvent>& event) override;
    // The engine calls _Input before the controls get the event and this one with what is left
    // over. A key that a focused text field consumes therefore does not reach the actions handled
    // here.
    void _UnhandledInput(const Ref<InputEvent>& event) override;
    static bool IsMoveKey(const InputEvent& event);
    // Runs one key action as the unhandled-input table does; true when it was taken.
    bool KeyAction(const InputEvent& event);
    void OpenChat(const std::string& text);
    void OnChatSubmit(const std::string& text);
    void OpenMenuWindow(const std::string& key);
    void ShowOptions(const std::string& page = {});
    void ToggleOptions();
    void ToggleAutoHit();
    void ToggleAutoSpell();
    // Saves the current frame; answers the file written, or none.
    std::optional<std::string> Screenshot();
    // The file name a capture taken at `localUnixSeconds` gets in `dir` ("_2", "_3", ... while taken).
    static std::string CaptureName(const std::string& dir, int64_t localUnixSeconds);
    bool Typing() const;

    // ---- Menus ----
    void OpenItemMenu(int slot, Vector2 at);
    void OpenPetMenu(const Core::Protocol::PetEntry& pet, Rect2 disc);
    void OpenMateMenu(const Core::Protocol::PartyMember& member, Rect2 disc);
    void OnMenuId(int id);
    // Three bools in a row can be swapped without a compile error; the order is equip, then double
    // click, then key.
    void UseOrEquip(int slot, bool equip, bool fromDoubleClick, bool fromKey);
    void RequestDrop(int slot);
    void RequestDropGold();
    void AskGamble(int32_t npcId);
    struct Toward {
        // Test this before using the offset: Dx and Dy are 0 in a default answer, which on their
        // own could also be read as standing on the same spot.
        bool Found = false;
        float Dx = 0, Dy = 0;
    };
    Toward MateToward(const Core::Protocol::PartyMember& member) const;
    // Reports the kind of menu that is open; despite the verb it opens nothing.
    MenuKind OpenMenu() const { return _menuKind; }
    engine::PopupMenu* Menu() const { return _menu; }

    // ---- Server events ----
    void OnStats(const Core::Protocol::Stats& stats);
    // Message arguments are borrowed for the length of the call. A handler that needs one later,
    // for instance when a dialog is answered, has to keep a copy.
    void OnGold(const Core::Protocol::Gold& m);
    void OnSafety(const Core::Protocol::Safety& m);
    void OnUserState(const Core::Protocol::UserState& state);
    void OnHomeChanged();
    void RequestHome();
    void OnWorkshop(const Core::Protocol::Workshop& m);
    void OnWorking(const Core::Protocol::Working& m);
    void OnQuestList(const Core::Protocol::QuestList& list);
    void OnQuestDetails(const Core::Protocol::QuestDetails& details);
    void OnFriendMsg(const Core::Protocol::FriendMessage& m);
    void OnTrainerList(const Core::Protocol::TrainerList& list);
    void OnAccountResult(const Core::Protocol::AccountResult& result);
    void OnPartyState(const Core::Protocol::PartyState& m);
    void OnPartyInvite(const Core::Protocol::PartyInvitation& invite);
    void OnPartyAsk(const Core::Protocol::PartyJoinRequest& request);
    void OnPets(const Core::Protocol::Pets& m);
    void OnSpectate(const Core::Protocol::SpectateState& m);
    void OnCommerceInit(const Core::Protocol::CommerceStart& m);
    void OnCommerceEnded();
    void OnVaultOpen(const Core::Protocol::VaultOpen& m);
    void OnVaultTransferInfo(const Core::Protocol::GoldTransferInfo& m);
    void OnVaultTransferResult(const Core::Protocol::GoldTransferResult& result);
    void OnVaultClosed();
    void OnTradeInvite(const Core::Protocol::TradeInvitation& invite);
    void OnTradeStart(const Core::Protocol::TradeStart& m);
    void OnTradeEnded();
    void OnQuitStatus(const Core::Protocol::QuitStatus& m);
    // An overload of the GameHud method without the colour code; the number of arguments alone
    // decides which of the two a call reaches.
    void Chat(const std::string& who, const std::string& text);
    void Pending(const std::string& title, const std::string& text);
    void ShowTransfer();
    void ToggleQuit();
    void ShowQuit();
    // Callers must be ready for null, since the toast is remembered by id and there may be none to
    // answer with.
    Control* LastPartyAsk() const;
    void SetLastPartyAsk(Control* toast);

    // ---- Per frame ----
    void _Ready() override;
    void _Process(double delta) override;
    void _ExitTree() override;
    // The frame's work without the engine clock.
    void Frame(double delta);
    void PlaceSpectateBox();

    // ---- Probes ----
    Control* RootForTests() const { return _root; }
    // The probes lend pointers and do not pass on ownership, so a test must not free what it gets
    // here. Before the view is built the pointer is null.
    HudFrame* FrameForTests() const { return _frame; }
    WindowLayer* WindowsForTests() const { return _windows; }
    engine::LineEdit* ChatLineForTests() const { return _chat; }
    AmountDialog* AmountForTests() const { return _amount; }
    ConfirmDialog* ConfirmForTests() const { return _confirm; }
    WorldMapWindow* WorldMapForTests() const { return _worldMap; }
    BattleMapWindow* BattleMapForTests() const { return _battleMap; }
    StatsWindow* StatsForTests() const { return _statsWin; }
    std::optional<Game::CharacterLook> OwnLookForTests() const { return OwnLook(); }
    GameMenuWindow* GameMenuForTests() const { return _gameMenu; }
    QuitWindow* QuitForTests() const { return _quit; }
    engine::TextureButton* QuitButtonForTests() const { return _quitButton; }
    GuildWindow* GuildForTests() const { return _guildWin; }
    PartyWindow* PartyForTests() const { return _partyWin; }
    FactionWindow* FactionForTests() const { return _factionWin; }
    IconButton* GmButtonForTests() const { return _gmButton; }
    PetBar* PetBarForTests() const { return _petBar; }
    PartyBar* PartyBarForTests() const { return _partyBar; }
    SpectateBox* SpectateBoxForTests() const { return _spectateBox; }
    WorkshopWindow* WorkshopForTests() const { return _workshopWin; }
    GoldTransferWindow* TransferForTests() const { return _transferWin; }
    QuestWindow* QuestForTests() const { return _questWin; }
    QuestPanel* JournalForTests() const { return _questJournal; }
    FriendsWindow* FriendsForTests() const { return _friendsWin; }
    GmPanelWindow* GmPanelForTests() const { return _gmWin; }
    GmJailDialog* JailDialogForTests() const { return _jailDlg; }
    TrainerWindow* TrainerForTests() const { return _trainerWin; }
    OptionsPanel* OptionsForTests() const { return _optionsWin; }
    AccountDialog* AccountForTests() const { return _accountDlg; }
    CommerceWindow* CommerceForTests() const { return _commerceWin; }
    VaultWindow* VaultForTests() const { return _vaultWin; }
    UserTradeWindow* UserTradeForTests() const { return _userTradeWin; }
    engine::Button* HomeButtonForTests() const { return _homeButton; }
    engine::ColorRect* BlindForTests() const { return _blind; }
    engine::Label* NetStatsForTests() const { return _netStats; }
    engine::HBoxContainer* JailForTests() const { return _jail; }
    engine::Label* JailTextForTests() const { return _jailText; }
    Control* LoadingForTests() const { return _loading; }
    ClanFeedView* ClanFeedForTests() const { return _clanView; }
    WorkingBanner* WorkingForTests() const { return _working; }
    SpectateBrand* SpectateBrandForTests() const { return _spectateBrand; }
    SpectateCurtain* SpectateCurtainForTests() const { return _spectateCurtain; }
    void OpenMenuWindowForTests(const std::string& key) { OpenMenuWindow(key); }
    // Goes straight to the submit handler with the given text, which does not have to be typed
    // into the chat line first.
    void SubmitChat(const std::string& text) { OnChatSubmit(text); }
    UI::TransferVeil* VeilForTests() const { return _transfer; }
    PendingSystemWindow* PendingForTests() const { return _pending; }
    Minimap* MinimapForTests() const { return _minimap; }
    QuestTrackerView* TrackerForTests() const { return _tracker; }
    void CloseWindowsForTests();

private:
    using ConfirmFn = std::function<void(const std::string&, const std::string&, const std::string&, std::function<void()>)>;
    // Returns a function instead of asking at once, so a window can be given its way of asking, in
    // the plain or the danger style, and use it later with its own texts and action. If the
    // function captures the display, it must not outlive it.
    ConfirmFn ConfirmWith(bool danger);
    // The amount comes back through the action, not as a return value. Game state may have moved
    // on by the time it runs, so the action should not rely on what was true when the question was
    // put.
    void Ask(const std::string& title, const std::string& question, const std::string& verb, int32_t max,
             std::function<void(int32_t)> action);
    // Const, so const methods can send a request too.
    void Send(const ClientMessage& request) const;
    void PopupAt(Vector2 at);
    // Position first, then size: 10, 8, 300, 20 spans x from 10 to 310 and y from 8 to 28.
    void Place(Control* c, float x, float y, float w, float h);
    void BuildWindows();
    void WireSideAndInventory();
    void OpenMap();
    std::tuple<uint16_t, int32_t, int32_t> MyMapPos() const;
    bool IsSafeHere() const;
    bool Staff() const;
    std::string OwnName() const { return _setup.Enter.Name; }
    // The own character's look as its view draws it; none before the view shows a body.
    std::optional<Game::CharacterLook> OwnLook() const;
    // An optional keeps an id that has no class name apart from a name that happens to be blank.
    std::optional<std::string> ClassName(int32_t classId) const;
    int32_t ToolGraphic() const;
    bool InBattle() const { return _setup.Enter.Battle; }
    bool HomeShouldShow() const;
    void Line(int kind, const std::string& text);
    void Echo(const std::string& text);
    // Milliseconds, whereas the timing constants above are in seconds; convert before comparing,
    // 60 seconds being 60000 here.
    uint64_t NowMs() const;
    void SelectSpellsPage();
    // Holds the entry by value, so an open menu does not depend on a list element that a newer pet
    // message may replace. Open tells a filled entry from the default one, since the struct itself
    // is always present.
    struct StoredPet {
        bool Open = false;
        Core::Protocol::PetEntry Pet;
    };
    // The same arrangement for a party member: the copy describes the member as of the moment it
    // was stored, not the current party state.
    struct StoredMate {
        bool Open = false;
        Core::Protocol::PartyMember Member;
    };

    // Declared before the models and views, so it is built first and destroyed last among the
    // members, and the initializers of the others may read it.
    HudSetup _setup;
    // Borrowed, not owned, and null in a display without a controller; check it before use, as
    // MacrosNow does.
    Game::GameController* _g = nullptr;

    // Models.
    Core::ClanFeedModel _clan;
    // As plain members the models exist before the constructor body runs, so a window built there
    // can be given a reference to its model straight away. The order matters just for a model
    // whose initializer uses another one.
    Core::CommerceModel _commerce;
    Core::VaultModel _vault;
    Core::GoldTransferModel _goldTransfer;
    Core::UserTradeModel _userTrade;
    Core::GuildModel _guilds;
    Core::PartyModel _party;
    Core::FactionModel _faction;
    Core::GmPanelModel _gmPanel;
    Core::WorkshopModel _workshop;
    Core::GatheringModel _gather;
    Core::QuestModel _quests;
    Core::FriendsModel _friends;
    Core::TrainerModel _trainer;
    Core::PetsModel _pets;
    Core::SpectateModel _spectate;
    Core::SpectateDirector _spectateDirector;
    Core::GoHomeModel _home;
    Core::QuestTrackerModel _questTrack;
    // Stand in while _g is null, so the accessors can return a reference in either case. Nothing
    // in those accessors carries changes made here over to the controller's models.
    Core::MacrosModel _spareMacros;
    Core::CooldownsModel _spareCooldowns;

    // Views and windows (all descendants of _root once ready; until then owned here).
    GameConsole* _gameConsole = nullptr;
    SidePanel* _side = nullptr;
    UI::TransferVeil* _transfer = nullptr;
    PendingSystemWindow* _pending = nullptr;
    Minimap* _minimap = nullptr;
    QuestTrackerView* _tracker = nullptr;
    Control* _root = nullptr;
    WindowLayer* _windows = nullptr;
    HudFrame* _frame = nullptr;
    Toasts* _toasts = nullptr;
    UI::Announcement* _announcement = nullptr;
    UI::BattleBanner* _battleBanner = nullptr;
    engine::LineEdit* _chat = nullptr;
    AmountDialog* _amount = nullptr;
    ConfirmDialog* _confirm = nullptr;
    GameMenuWindow* _gameMenu = nullptr;
    engine::TextureButton* _quitButton = nullptr;
    IconButton* _gmButton = nullptr;
    AccountDialog* _accountDlg = nullptr;
    engine::Button* _homeButton = nullptr;
    engine::PopupMenu* _menu = nullptr;
    Control* _loading = nullptr;
    engine::Label* _loadingText = nullptr;
    engine::ColorRect* _blind = nullptr;
    engine::Label* _netStats = nullptr;
    engine::HBoxContainer* _jail = nullptr;
    engine::Label* _jailText = nullptr;
    OnlineBadge* _online = nullptr;
    CommerceWindow* _commerceWin = nullptr;
    VaultWindow* _vaultWin = nullptr;
    GoldTransferWindow* _transferWin = nullptr;
    UserTradeWindow* _userTradeWin = nullptr;
    WorldMapWindow* _worldMap = nullptr;
    BattleMapWindow* _battleMap = nullptr;
    StatsWindow* _statsWin = nullptr;
    GuildWindow* _guildWin = nullptr;
    PartyWindow* _partyWin = nullptr;
    FactionWindow* _factionWin = nullptr;
    WorkshopWindow* _workshopWin = nullptr;
    QuestWindow* _questWin = nullptr;
    QuestPanel* _questJournal = nullptr;
    FriendsWindow* _friendsWin = nullptr;
    GmPanelWindow* _gmWin = nullptr;
    GmJailDialog* _jailDlg = nullptr;
    TrainerWindow* _trainerWin = nullptr;
    OptionsPanel* _optionsWin = nullptr;
    QuitWindow* _quit = nullptr;
    WorkingBanner* _working = nullptr;
    PetBar* _petBar = nullptr;
    PartyBar* _partyBar = nullptr;
    SpectateBox* _spectateBox = nullptr;
    SpectateBrand* _spectateBrand = nullptr;
    SpectateCurtain* _spectateCurtain = nullptr;
    ClanFeedView* _clanView = nullptr;
    std::vector<Node*> _unparented; // built in the constructor, added in _Ready

    // State.
    MenuKind _menuKind = MenuKind::None;
    // The fields from here to _menuMate hold the target of a menu, and _menuKind tells which one
    // counts: Item goes with the slot, Npc with the id, Player with the name, Pet and Mate with
    // the stored copies. The others may still hold values from an earlier menu, so read one just
    // for its own kind.
    int _menuSlot = 0;
    int32_t _menuNpc = 0;
    std::string _menuPlayer;
    StoredPet _menuPet;
    StoredMate _menuMate;
    // Empty until assigned, and calling an empty std::function throws std::bad_function_call, so
    // test one before running it.
    std::function<void()> _npcTrade, _npcVault, _npcRemove;
    // An id rather than a pointer, because a toast can be freed while it is remembered here: an id
    // can be looked up again, but a stale pointer cannot be told from a good one. It starts at 0,
    // with no toast remembered.
    ObjectId _lastPartyAsk = 0;
    // The count shows whether the dialog still holds the trade question: stored as 7 and now 8,
    // another question has taken its place, and closing the dialog for the trade's sake would drop
    // the wrong one.
    uint64_t _tradeAsk = 0;  // the confirm dialog's question count when it asked about a trade, 0 for none
    double _jailTimer = 0;
    double _statsTimer = 0;
    Rect2 _spectateAt;
    bool _ready = false;
    // Holds -1 until a hook is stored, so 0 must not be taken for "none".
    int _settingsHook = -1;
};

} // namespace Morvek::UI
