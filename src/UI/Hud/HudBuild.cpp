// Construction and wiring: every model, view and window is made in the constructor (nothing in the tree yet);
// _Ready places them on the root, hands the windows their delegates and connects the events.
#include <algorithm>

#include "App/ClientSettings.h"
#include "App/GameData.h"
#include "Core/Models/AccountState.h"
#include "Core/Models/GameTexts.h"
#include "UI/Gm/GmJailDialog.h"
#include "UI/Gm/GmPanelWindow.h"
#include "UI/Hud/Hud.h"
#include "UI/Hud/InventoryGrid.h"
#include "UI/Hud/Minimap.h"
#include "UI/Hud/PendingSystemWindow.h"
#include "UI/Hud/QuestTrackerView.h"
#include "UI/Hud/TransferVeil.h"
#include "UI/Kit/FacePortrait.h"
#include "UI/Kit/Announcement.h"
#include "UI/Kit/BattleBanner.h"
#include "UI/Kit/ConfirmDialog.h"
#include "UI/Kit/HudFrame.h"
#include "UI/Kit/IconButton.h"
#include "UI/Kit/JailIcon.h"
#include "UI/Kit/OnlineBadge.h"
#include "UI/Kit/PartyBar.h"
#include "UI/Kit/PetBar.h"
#include "UI/Kit/SpectateBox.h"
#include "UI/Kit/SpectateBrand.h"
#include "UI/Kit/SpectateCurtain.h"
#include "UI/Kit/Toasts.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Kit/WorkingBanner.h"
#include "UI/MorvekTheme.h"
#include "UI/Screens/AccountDialog.h"
#include "UI/Windows/AmountDialog.h"
#include "UI/Windows/BattleMapWindow.h"
#include "UI/Windows/ClanFeedView.h"
#include "UI/Windows/CommerceWindow.h"
#include "UI/Windows/FactionWindow.h"
#include "UI/Windows/FriendsWindow.h"
#include "UI/Windows/GameMenuWindow.h"
#include "UI/Windows/GoldTransferWindow.h"
#include "UI/Windows/GuildWindow.h"
#include "UI/Windows/OptionsPanel.h"
#include "UI/Windows/PartyWindow.h"
#include "UI/Windows/QuestPanel.h"
#include "UI/Windows/QuestWindow.h"
#include "UI/Windows/QuitWindow.h"
#include "UI/Windows/StatsWindow.h"
#include "UI/Windows/TrainerWindow.h"
#include "UI/Windows/UserTradeWindow.h"
#include "UI/Windows/VaultWindow.h"
#include "UI/Windows/WorkshopWindow.h"
#include "UI/Windows/WorldMapWindow.h"
#include "engine/core/ClassDB.h"
#include "engine/core/GD.h"
#include "engine/core/Time.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/PopupMenu.h"
#include "engine/scene/gui/StyleBoxFlat.h"
#include "engine/scene/gui/TextureButton.h"

namespace Morvek::UI {

namespace P = Core::Protocol;

namespace {

// The options panel needs an account; a display made without one (tests, tools) shows an empty one.
const Core::AccountState& NoAccount() {
    // Function-local static: it is built on the first call and lives until the program ends, so
    // the returned reference can be held for as long as a caller likes.
    static const Core::AccountState none;
    return none;
}

} // namespace

Hud::Hud(HudSetup setup) : _setup(std::move(setup)) {
    const auto& data = *_setup.Data;
    // Records each new node so the destructor can free it if it never gets a parent, and hands
    // back the same concrete pointer type. A node made here without keep, such as _jailText, needs
    // its own line in the destructor.
    auto keep = [this](auto* node) {
        _unparented.push_back(node);
        return node;
    };
    // 1. Console, clan feed, notices and the trade models (members above).
    _gameConsole = keep(new GameConsole());
    _toasts = keep(new Toasts());
    _announcement = keep(new UI::Announcement());
    _battleBanner = keep(new UI::BattleBanner());
    // 2. The chat line.
    _chat = keep(new LineEdit());
    _chat->SetPlaceholderText("Escribí y Enter para hablar…");
    _chat->Hide();
    _chat->SetThemeTypeVariation("LineEditDark");
    // 3. The dialogs and the menu window.
    _amount = keep(new AmountDialog());
    _confirm = keep(new ConfirmDialog());
    _pending = keep(new PendingSystemWindow());
    _gameMenu = keep(new GameMenuWindow());
    // 4. The quit seal.
    _quitButton = keep(new TextureButton());
    _quitButton->SetTooltipText("Salir (Esc)");
    _quitButton->SetMouseDefaultCursorShape(CursorShape::PointingHand);
    // With the texture size ignored, the seal takes whatever size the layout gives it, and
    // KeepAspectCentered keeps the picture undistorted inside that rectangle. The textures
    // themselves are set in _Ready.
    _quitButton->SetIgnoreTextureSize(true);
    _quitButton->SetStretchMode(TextureButton::StretchModeEnum::KeepAspectCentered);
    // Without keyboard focus, Enter or Space typed during play cannot press the seal; the home
    // button below gets the same setting.
    _quitButton->SetFocusMode(Control::FocusModeEnum::None);
    _quitButton->SetTextureFilter(CanvasItem::TextureFilterEnum::LinearWithMipmaps);
    // 5. The staff button.
    _gmButton = keep(new IconButton("admin", "Administración", 30));
    _gmButton->Hide();
    // 6. Account dialog and the home button.
    _accountDlg = keep(new AccountDialog());
    _homeButton = keep(new Button());
    _homeButton->SetText("Volver a mi hogar");
    _homeButton->SetThemeTypeVariation("ButtonPrimary");
    _homeButton->Hide();
    _homeButton->SetFocusMode(Control::FocusModeEnum::None);
    _homeButton->SetTooltipText("Tu espíritu viaja a tu hogar (si te movés, se cancela)");
    _homeButton->SetMouseDefaultCursorShape(CursorShape::PointingHand);
    // 7. Frame, menu, loading cover.
    _frame = keep(new HudFrame());
    _menu = keep(new PopupMenu());
    _loading = keep(new Control());
    _transfer = keep(new UI::TransferVeil());
    // 8. Blindness.
    _blind = keep(new ColorRect());
    // An alpha of 0.94 lets 6 percent of what lies beneath show through. The Ignore filter further
    // down lets clicks pass through the dark sheet instead of stopping at it.
    _blind->SetColor(Color(0, 0, 0, 0.94f));
    _blind->Hide();
    _blind->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    // 9. Frame-time label.
    auto smallCaps = [] {
        return MorvekTheme::Label(MorvekTheme::Fonts::Caps(), 12, Rgb(0xc8a57a), 3, std::nullopt, false);
    };
    _netStats = keep(new engine::Label());
    _netStats->SetHorizontalAlignment(HorizontalAlignment::Right);
    _netStats->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _netStats->SetLabelSettings(smallCaps());
    // 10. Jail panel, online badge.
    _jail = keep(new HBoxContainer());
    _jail->SetAlignment(BoxContainer::AlignmentMode::End);
    _jail->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _jail->Hide();
    _jail->SetTooltipText("Tiempo en la cárcel");
    // Not passed through keep, since its parent will be _jail and not the root. Until _Ready puts
    // it there it belongs to nobody, which is why the destructor checks it separately.
    _jailText = new engine::Label();
    _jailText->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _jailText->SetLabelSettings(smallCaps());
    _online = keep(new OnlineBadge());
    // 11. The layer.
    SetName("Hud");
    SetLayer(Layer);
    // 12. The side panel, which owns the inventory, spell, purse and statistics models the windows read.
    _side = keep(new SidePanel(data.Gfx(), data.Chars()));
    _side->SetBalance(&data.Balance());
    // 13-14. The windows.
    BuildWindows();
}

// Covers a display freed at any stage. After a full _Ready the list is empty and the tree frees
// the nodes; before that, each part without a parent is deleted here. The validity test comes
// first because deleting one node also frees its children, and a later entry in the list may be
// one of them.
Hud::~Hud() {
    // Parts never added (a display freed before it was ready) are still ours.
    for (Node* n : _unparented)
        if (IsInstanceValid(n) && !n->GetParent()) delete n;
    if (_jailText && IsInstanceValid(_jailText) && !_jailText->GetParent()) delete _jailText;
    // A hook of -1 means not connected. _ExitTree resets it to -1, so a display that has left the
    // tree is not disconnected a second time here.
    if (_settingsHook >= 0) App::ClientSettings::Changed.Disconnect(_settingsHook);
}

// Keeps a plain pointer and takes no ownership, so the controller must outlive its use here. Until
// this call _g is null, and the methods that read it fall back to neutral answers.
void Hud::Bind(Game::GameController& game) { _g = &game; }

// Drops the request without notice when no controller is bound. This lets the windows be wired in
// the constructor, before Bind, and be used in a display that has no game behind it.
void Hud::Send(const ClientMessage& request) const {
    if (_g) _g->Send(request);
}

// Uses the controller's clock when there is one and the engine's tick count otherwise. The cast
// and cooldown waits on the side panel are worked out from this value.
uint64_t Hud::NowMs() const { return _g ? _g->Clock() : Time::GetTicksMsec(); }

bool Hud::Staff() const { return _g && Core::GameTexts::IsStaff(_g->MyStatus()); }

// Gives nullopt for an id the balance data does not know, leaving each caller to choose its
// fallback; the party bar, for one, shows an empty name.
std::optional<std::string> Hud::ClassName(int32_t classId) const {
    if (const auto* c = _setup.Data->Balance().Class(classId)) return c->Name;
    return std::nullopt;
}

// Returns map, x and y. Without a controller, or when the character's world tile converts to no
// map position, the result is {0, 0, 0}, so callers have to read map 0 as "position unknown".
std::tuple<uint16_t, int32_t, int32_t> Hud::MyMapPos() const {
    if (!_g) return {0, 0, 0};
    const auto p = _g->ToMapPos(_g->MyWorldTile());
    if (!p) return {0, 0, 0};
    return {p->Map(), p->X(), p->Y()};
}

// The controller's rule: the map's flag or a safe tile zone under the character.
bool Hud::IsSafeHere() const { return _g && _g->IsSafeHere(); }

// Builds a question function with the danger flag fixed in advance, so a window can ask without
// knowing the dialog. _confirm is looked up when the question is asked. The party window and the
// staff panel get true; the gold transfer and faction windows get false.
Hud::ConfirmFn Hud::ConfirmWith(bool danger) {
    return [this, danger](const std::string& title, const std::string& text, const std::string& ok,
                          std::function<void()> yes) { _confirm->Ask(title, text, ok, std::move(yes), danger); };
}

// Called from the constructor, so nothing is in the tree yet. Each window gets a reference to its
// model plus small callbacks, and requests go out through Send. The callbacks capture this and run
// later, so they see the state at that moment: a controller bound after construction is found
// without rewiring.
void Hud::BuildWindows() {
    const auto& data = *_setup.Data;
    auto keep = [this](auto* node) {
        _unparented.push_back(node);
        return node;
    };
    auto myName = [this] { return OwnName(); };
    auto send = [this](const ClientMessage& m) { Send(m); };
    auto myPos = [this] { return MyMapPos(); };
    auto staff = [this] { return Staff(); };

    _commerceWin = keep(new CommerceWindow(_commerce, _side->Inventory(), _side->Purse(), data.Gfx()));
    _commerceWin->SetSend(send);
    _vaultWin = keep(new VaultWindow(_vault, _side->Inventory(), _side->Purse(), data.Gfx()));
    _vaultWin->SetSend(send);
    _vaultWin->SetOpenTransfer([this] {
        // The vault model decides whether there is anything to ask: an empty result sends nothing.
        if (auto r = _vault.TransferInfoRequest()) Send(*r);
    });
    _transferWin = keep(new GoldTransferWindow(_goldTransfer, myName));
    _transferWin->SetSend(send);
    _transferWin->SetConfirm(ConfirmWith(false));
    _userTradeWin = keep(new UserTradeWindow(_userTrade, _side->Inventory(), _side->Purse(), data.Gfx()));
    _userTradeWin->SetSend(send);
    // The atlas is optional, so it is passed as a pointer that is null when the data has none. It
    // points into the game data and is not a copy.
    _worldMap = keep(new WorldMapWindow(data.Atlas() ? &*data.Atlas() : nullptr, data.Layout(), data.Gfx(),
                                        data.Chars(), myPos));
    _worldMap->CanWarp = staff;
    _worldMap->WarpRequested.Connect(
        [this](uint16_t map, int32_t x, int32_t y) {
            // The warp needs a controller, but the map closes either way.
            if (_g) _g->WarpTo(map, x, y);
            _worldMap->Close();
        },
        this);
    // Only a hall gives the battle map anything to show; without one the map key keeps the world map.
    if (_setup.Enter.Battle && data.Battle() && data.Battle()->HoldsHall()) _battleMap = keep(new BattleMapWindow(*data.Battle(), data.Layout(), myPos));
    // The look is fetched through a callback because there may be no character yet, or its
    // appearance may change later. No look from OwnLook becomes nullopt here too.
    _statsWin = keep(new StatsWindow(_side->Stats(), OwnName(), data.Balance(), data.Gfx(), data.Chars(), [this]() -> std::optional<StatsWindow::Look> {
        auto look = OwnLook();
        if (!look) return std::nullopt;
        return StatsWindow::Look{look->Body, look->Head, look->Helmet, look->Weapon, look->Shield};
    }));
    _statsWin->SetRefresh([this] { Send(P::StatisticsRequest{}); });
    _statsWin->SetSend(send);
    _minimap = keep(new Minimap([this] {
        const auto [map, x, y] = MyMapPos();
        return Minimap::Position{x, y, map};
    }));
    _minimap->MapName = [this](uint16_t map) { return _g ? _g->MapName(map) : std::string(); };
    // The minimap holds pointers to the party model and, below, to the graphics data, so it sees
    // changes without being told; these objects must live as long as it does.
    _minimap->Party = &_party;
    _minimap->MyName = myName;
    _minimap->Gfx = &data.Gfx();
    _minimap->Chars = &data.Chars();
    // Turns the Found flag into an optional: a mate who cannot be located gives nullopt, not a
    // zero offset that would read as standing on the player's own spot.
    _minimap->MateToward = [this](const P::PartyMember& m) -> std::optional<Vector2> {
        const auto t = MateToward(m);
        if (!t.Found) return std::nullopt;
        return Vector2(t.Dx, t.Dy);
    };
    _minimap->IsSafe = [this] { return IsSafeHere(); };
    _worldMap->ShowParty(&_party, myName);
    auto className = [this](uint8_t id) { return ClassName(id); };
    _guildWin = keep(new GuildWindow(_guilds));
    _guildWin->SetSend(send);
    _partyWin = keep(new PartyWindow(_party, myName, &data.Gfx(), &data.Chars(), className));
    _partyWin->SetSend(send);
    _partyWin->SetConfirm(ConfirmWith(true));
    _factionWin = keep(new FactionWindow(_faction));
    _factionWin->SetSend(send);
    _factionWin->SetConfirm(ConfirmWith(false));
    // The staff panel: what it shows follows the rank the server gives; the server checks every request again.
    _gmWin = keep(new GmPanelWindow(_gmPanel, data.Gfx(), data.Chars()));
    _gmWin->Send = send;
    _gmWin->Confirm = ConfirmWith(true);
    _gmWin->AskAmount = [this](const std::string& title, const std::string& question, const std::string& verb,
                               int32_t max, std::function<void(int32_t)> ok) { Ask(title, question, verb, max, std::move(ok)); };
    _jailDlg = keep(new GmJailDialog());
    _gmWin->AskJail = [this](const std::string& name, bool online, GmJailDialog::Action ok) {
        _jailDlg->Ask(name, online, std::move(ok));
    };
    _gmWin->Balance = &data.Balance();
    // Static because the window may be given a reference to it: a local catalog would be gone when
    // BuildWindows returns. It stands in when the data has no work catalog.
    static const Core::Data::WorkCatalog noWork;
    _workshopWin = keep(new WorkshopWindow(_workshop, _side->Inventory(), data.Gfx(), data.Work() ? *data.Work() : noWork));
    _workshopWin->SetSend(send);
    _workshopWin->Warn = [this](const std::string& title, const std::string& text) {
        _toasts->Show(ToastKind::Warning, title, text);
    };
    _tracker = keep(new QuestTrackerView(_questTrack));
    // The quest window and the journal below share the _quests model but are separate views. This
    // one is a window of its own; the journal is switched to journal mode and embedded in the game
    // menu.
    _questWin = keep(new QuestWindow(_quests, data.Gfx()));
    _questWin->Panel()->Send = send;
    _questWin->Panel()->NameOf = [this](int32_t id) { return _g ? _g->CharNameOf(id) : std::string(); };
    _questJournal = keep(new QuestPanel(_quests, data.Gfx()));
    _questJournal->SetJournal(true);
    _questJournal->Send = send;
    _friendsWin = keep(new FriendsWindow(_friends));
    _friendsWin->SetSend(send);
    _trainerWin = keep(new TrainerWindow(_trainer));
    _trainerWin->SetSend(send);
    _optionsWin = keep(new OptionsPanel(_setup.Account ? *_setup.Account : NoAccount()));
    _optionsWin->CharName = myName;
    _optionsWin->PasswordRequested.Connect([this] { _accountDlg->Present(AccountDialog::Mode::ChangePassword, ""); }, this);
    _optionsWin->VerifyRequested.Connect(
        [this] {
            // Opens the dialog with the account's address filled in, or an empty one without an
            // account, and asks for a new code in the same step, so the player need not request it
            // separately.
            _accountDlg->Present(AccountDialog::Mode::Verify, _setup.Account ? _setup.Account->Email() : "");
            Send(P::ResendCodeRequest{});
        },
        this);
    _accountDlg->Request.Connect([this](const ClientMessage& m) { Send(m); }, this);
    _quit = keep(new QuitWindow());
    _quit->Chosen.Connect([this](bool toList) {
        if (_g) _g->Quit(toList);
    }, this);
    // 14. The menu's embedded panels.
    _gameMenu->Embed("misiones", _questJournal);
    _gameMenu->Embed("opciones", _optionsWin);
    // A rebuilt journal can need more or less room, so the menu around it is sized again.
    _questJournal->Rebuilt.Connect([this] { _gameMenu->ResetSize(); }, this);
    _gameMenu->TabShown.Connect(
        [this](const std::string& key) {
            // Runs for each menu tab, but just the quest tab needs fresh data. The request goes
            // out first, then the journal is reset to be filled by the answer.
            if (key != "misiones") return;
            if (_questJournal->Send) _questJournal->Send(P::QuestRequest{1, 0, 0});
            _questJournal->Reset();
        },
        this);
}

void Hud::Place(Control* c, float x, float y, float w, float h) {
    if (!c) return;
    c->SetPosition({x, y});
    c->SetSize({w, h});
}

// Walks the slots from 1 to SlotCount inclusive, since slots count from 1, and returns the graphic
// of the first equipped weapon with a nonzero amount. With a loose weapon in slot 2 and an
// equipped one in slot 5, slot 5 wins. 0 means no tool in hand.
int32_t Hud::ToolGraphic() const {
    for (int n = 1; n <= Core::InventoryModel::SlotCount; ++n) {
        const auto& s = _side->Inventory().Slot(n);
        if (s.ItemId > 0 && s.Amount > 0 && s.Equipped && s.Kind == ObjTypeWeapon) return s.Graphic;
    }
    return 0;
}

// Runs once the display is in the tree. The order children are added to the root is also the
// drawing order, later ones on top, so moving an AddChild call changes what covers what. The guard
// stops a second call from making the nodes and connections again.
void Hud::_Ready() {
    if (_ready) return;
    const auto& data = *_setup.Data;
    // 1-2. Settings and the root.
    App::ClientSettings::Load();
    _root = new Control();
    _root->SetName("Root");
    _root->SetTheme(MorvekTheme::Get());
    // The root spans the whole screen; without Ignore it would swallow clicks meant for the world
    // behind it.
    _root->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _root->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    AddChild(_root);
    // 3. Veil, blindness, frame and console.
    _transfer->SetAreaReady([this] { return _g && _g->AreaReady(); });
    // From back to front: the blindness sheet lies over the veil but under the frame and console,
    // so those stay readable while the world is dark. The list type is spelled out because the
    // pointers are of different classes.
    for (Control* c : std::initializer_list<Control*>{_transfer, _blind, _frame, _gameConsole}) _root->AddChild(c);
    // 4. The chat line, the last line of the console.
    _chat->SetMaxLength(200);
    _chat->SetCustomMinimumSize({0, 30});
    // The console takes the line in as its own input, so it is not added to the root here.
    _gameConsole->AttachInput(_chat);
    _chat->TextSubmitted.Connect([this](const std::string& t) { OnChatSubmit(t); }, this);
    _gameConsole->TabChanged.Connect([this](int tab) { _chat->SetPlaceholderText(Core::GameTexts::ChatPlaceholder(tab)); },
                                     this);
    // 5. Minimap, maps and the side panel.
    _minimap->Clicked.Connect([this] { OpenMap(); }, this);
    _minimap->CanWarp = [this] { return Staff(); };
    _minimap->WarpRequested.Connect(
        [this](uint16_t map, int32_t x, int32_t y) {
            if (_g) _g->WarpTo(map, x, y);
        },
        this);
    _root->AddChild(_minimap);
    _root->AddChild(_side);
    _side->CharName()->SetText(OwnName());
    // 6. Side panel and inventory events.
    WireSideAndInventory();
    _gameMenu->OpenRequested.Connect([this](const std::string& key) { OpenMenuWindow(key); }, this);
    // 7. Quit seal, staff button, home button.
    _quitButton->SetTextureNormal(MorvekTheme::Tex("seal_close"));
    _quitButton->SetTextureHover(MorvekTheme::Tex("seal_close_hover"));
    _quitButton->SetTexturePressed(MorvekTheme::Tex("seal_close_hover"));
    _quitButton->Pressed.Connect([this] { ToggleQuit(); }, this);
    _root->AddChild(_quitButton);
    // The rank is checked at the moment of the press, so a button still on screen after the rank
    // is lost opens nothing.
    _gmButton->Pressed.Connect([this] { if (Staff()) _gmWin->Toggle(); }, this);
    _root->AddChild(_gmButton);
    _homeButton->Pressed.Connect([this] { RequestHome(); }, this);
    _root->AddChild(_homeButton);
    // 8. Working banner.
    _working = new WorkingBanner(_gather, data.Gfx(), [this] { return ToolGraphic(); });
    _root->AddChild(_working);
    // 9. Pet and party bars.
    _petBar = new PetBar(_pets, data.Gfx(), data.Chars());
    _petBar->Hide();
    _petBar->PetClicked.Connect([this](const P::PetEntry& pet, Rect2 disc) { OpenPetMenu(pet, disc); }, this);
    _root->AddChild(_petBar);
    _partyBar = new PartyBar(_party, data.Gfx(), data.Chars(), [this] { return OwnName(); },
                             [this](uint8_t id) { return ClassName(id).value_or(""); });
    _partyBar->Hide();
    _partyBar->MateClicked.Connect([this](const P::PartyMember& m, Rect2 disc) { OpenMateMenu(m, disc); }, this);
    _root->AddChild(_partyBar);
    // 10. Spectate overlays.
    _spectateBox = new SpectateBox(_spectate, [this](int32_t id) { return ClassName(id); });
    _root->AddChild(_spectateBox);
    // True when the character stands on a map whose layout entry has the Battle flag. No
    // controller, no map position or an unknown map number each give false.
    _spectateBrand = new SpectateBrand(_spectate, [this] {
        if (!_g) return false;
        const auto p = _g->ToMapPos(_g->MyWorldTile());
        const auto* m = p ? _setup.Data->Layout().Map(p->Map()) : nullptr;
        return m && m->Battle;
    });
    _root->AddChild(_spectateBrand);
    _spectateCurtain = new SpectateCurtain(_spectateDirector, [this] { return _g && _g->AreaReady(); });
    _root->AddChild(_spectateCurtain);
    // 11. Notices, resizing.
    _root->AddChild(_toasts);
    _root->Resized.Connect([this] { Relayout(); }, this);
    _ready = true;
    // This first pass comes before the window layer exists, ahead of the ViewRect call that gives
    // the layer its focus area. A second pass follows once the labels and feeds are in the tree.
    Relayout();
    // 12. The window layer and its windows, later ones on top.
    _windows = new WindowLayer();
    _windows->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _windows->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _root->AddChild(_windows);
    _windows->SetFocus(ViewRect());
    // The order is the stacking order: the amount, jail and confirm dialogs come after the windows
    // that open them, so a question appears above its window, and the quit window is last. The
    // null test skips the battle map when it was not built.
    for (Control* w : std::initializer_list<Control*>{
             _battleMap, _commerceWin, _vaultWin, _userTradeWin, _worldMap, _statsWin, _guildWin, _partyWin,
             _factionWin, _gmWin, _workshopWin, _questWin, _friendsWin, _trainerWin, _accountDlg, _pending, _gameMenu,
             _amount, _jailDlg, _transferWin, _confirm, _quit})
        if (w) _windows->AddChild(w);
    // 13. Labels and feeds under the windows.
    _jail->AddThemeConstantOverride("separation", 5);
    _jail->AddChild(new JailIcon(18));
    _jail->AddChild(_jailText);
    _clanView = new ClanFeedView(_clan);
    for (Control* c : std::initializer_list<Control*>{_netStats, _jail, _online, _tracker, _clanView}) {
        _root->AddChild(c);
        // AddChild puts the node last, above the windows; moving it to the layer's index slides it
        // just beneath. The index is read again each time because the layer shifts up by one: with
        // the layer at 16, _netStats takes 16 and the layer becomes 17, then _jail takes 17. The
        // five keep their listed order.
        _root->MoveChild(c, _windows->GetIndex());
    }
    Relayout();
    // 14. Above the windows: banners, then the notices on top.
    _root->AddChild(_announcement);
    _root->AddChild(_battleBanner);
    // The notices were added before the window layer and would be hidden by open windows. Moving
    // them to the last index lifts them above the windows and both banners.
    _root->MoveChild(_toasts, _root->GetChildCount() - 1);
    // 15. The context menu.
    auto hover = Ref<StyleBoxFlat>(new StyleBoxFlat());
    hover->SetBgColor(Color(Rgb(0xa8865a), 0.35f));
    _menu->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("note", 10, 8));
    _menu->AddThemeStyleboxOverride("hover", hover);
    _menu->AddThemeColorOverride("font_color", Rgb(0xfed6a0));
    _menu->AddThemeColorOverride("font_hover_color", Rgb(0xfed6a0));
    _menu->AddThemeColorOverride("font_disabled_color", Rgb(0x6e5a40));
    _menu->AddThemeFontOverride("font", MorvekTheme::Fonts::Body());
    _menu->AddThemeFontSizeOverride("font_size", 15);
    _menu->IdPressed.Connect([this](int id) { OnMenuId(id); }, this);
    // Forgets what the menu was opened for once it closes, so an old kind does not linger.
    _menu->PopupHide.Connect([this] { _menuKind = MenuKind::None; }, this);
    _root->AddChild(_menu);
    // 16. Options.
    _settingsHook = App::ClientSettings::Changed.Connect([this] { ApplyOptions(); }, this);
    ApplyOptions();
    // 17. The loading cover, over everything.
    _loading->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    auto* ground = new ColorRect();
    ground->SetColor(MorvekTheme::BgSolid);
    ground->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _loading->AddChild(ground);
    _loadingText = new engine::Label();
    _loadingText->SetText("Cargando el mundo…");
    _loadingText->SetHorizontalAlignment(HorizontalAlignment::Center);
    _loadingText->SetVerticalAlignment(VerticalAlignment::Center);
    _loadingText->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _loadingText->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Title(), 28, Rgb(0xffe2b4), 4));
    _loading->AddChild(_loadingText);
    // The cover starts visible unless an Entering callback is set and returns true. With no
    // callback at all, it shows.
    _loading->SetVisible(!(_setup.Entering && _setup.Entering()));
    _root->AddChild(_loading);
    // From here the tree owns these nodes and frees them with the display, so the destructor must
    // no longer go through them.
    _unparented.clear();
}

// Stops settings changes from reaching a display outside the tree. Resetting the id to -1 tells
// the destructor that this is done.
void Hud::_ExitTree() {
    if (_settingsHook >= 0) App::ClientSettings::Changed.Disconnect(_settingsHook);
    _settingsHook = -1;
}

// Called once from _Ready. Some events become requests to the server directly; those that need a
// question, a menu or a rule check go to other methods of this class first.
void Hud::WireSideAndInventory() {
    auto* grid = _side->Grid();
    grid->MoveRequested.Connect([this](const P::InventoryMoveRequest& r) { Send(r); }, this);
    grid->DroppedOnWorld.Connect([this](int slot) { RequestDrop(slot); }, this);
    grid->Activated.Connect([this](int slot) { UseOrEquip(slot, false, true, false); }, this);
    grid->ContextRequested.Connect([this](int slot, Vector2 at) { OpenItemMenu(slot, at); }, this);
    // The request carries the slot as one byte, so slot numbers must stay within 0 to 255.
    _side->SpellInfoRequested.Connect([this](int slot) { Send(P::SpellInfoRequest{uint8_t(slot)}); }, this);
    _side->SpellMoveRequested.Connect([this](int slot, bool up) { Send(P::SpellMoveRequest{uint8_t(slot), up}); }, this);
    _side->SpellCastRequested.Connect(
        [this](int slot) {
            // A spell cast by hand takes over: the automatic one is stopped first so the two do
            // not compete.
            MacrosNow().StopAutoSpell();
            if (_g) _g->BeginCast(slot);
        },
        this);
    _side->MenuRequested.Connect([this] { _gameMenu->Toggle(); }, this);
    _side->StatsRequested.Connect([this] { _statsWin->Toggle(); }, this);
    _side->DropGoldRequested.Connect([this] { RequestDropGold(); }, this);
    _side->AutoHitToggled.Connect([this] { ToggleAutoHit(); }, this);
    _side->AutoSpellToggled.Connect([this] { ToggleAutoSpell(); }, this);
    _side->SpellSelected.Connect(
        [this](int slot) {
            // Choosing the slot that is already being repeated leaves the repetition running;
            // choosing another one ends it.
            if (MacrosNow().AutoSpell() && MacrosNow().AutoSpellSlot() != slot) MacrosNow().StopAutoSpell();
        },
        this);
    _side->SafeToggleRequested.Connect([this](std::string command) {
        if (_g) _g->SendChat(command);
    }, this);
    _side->SetMacros(&MacrosNow());
    // Gives the longer of two waits as a fraction: the general one between casts and the selected
    // spell's own cooldown. With 0.25 and 0.6 the panel shows 0.6. The time is read once so both
    // are measured at the same instant, and with no spell selected the general wait alone counts.
    _side->SetCastWait([this] {
        const uint64_t now = NowMs();
        float wait = _g ? _g->Cast().CastWaitFraction(now) : 0;
        const int slot = _side->SelectedSpell();
        const uint16_t spell = slot > 0 ? _side->Spells().Slot(slot).Spell : 0;
        if (spell != 0) wait = std::max(wait, CooldownsNow().Fraction(spell, now));
        return wait;
    });
    _side->SetCastWaitSeconds([this] {
        const int slot = _side->SelectedSpell();
        const uint16_t spell = slot > 0 ? _side->Spells().Slot(slot).Spell : 0;
        if (spell == 0) return int32_t(0);
        const uint64_t ms = CooldownsNow().TimeLeftMs(spell, NowMs());
        // Rounds up to whole seconds so the count does not reach 0 while time remains: 1 ms gives
        // 1, 1000 ms gives 1, 1001 ms gives 2, and 0 stays 0. This number covers the spell's own
        // cooldown and leaves out the general wait.
        return int32_t((ms + 999) / 1000);
    });
}

void Hud::OpenMap() {
    if (_battleMap) _battleMap->Open();
    else _worldMap->Present();
}

// Hides the visible windows directly, without going through their own closing steps. Before _Ready
// there is no window layer and nothing happens.
void Hud::CloseWindowsForTests() {
    if (!_windows) return;
    for (Node* n : _windows->GetChildren())
        if (auto* c = dynamic_cast<Control*>(n); c && c->Visible()) c->Hide();
}

// Exposes methods to the engine by name. The three in the last group are registered just when
// probes is true, so a normal run does not offer them.
void Hud::Register(ClassDB& db, bool probes) {
    auto b = db.Register<Hud>("Hud", "CanvasLayer");
    b.Method("Pending", &Hud::Pending).Method("ShowTransfer", &Hud::ShowTransfer).Method("ToggleQuit", &Hud::ToggleQuit);
    if (!probes) return;
    b.Method("OpenMenuWindowForTests", &Hud::OpenMenuWindowForTests)
        .Method("SubmitChat", &Hud::SubmitChat)
        .Method("CloseWindowsForTests", &Hud::CloseWindowsForTests);
}

// Returns a copy of the character's look, or nullopt when there is no controller, no character
// view, or a body of 0, which counts here as a look not yet usable.
std::optional<Game::CharacterLook> Hud::OwnLook() const {
    const Game::CharacterViewHooks* me = _g ? _g->Me() : nullptr;
    if (!me) return std::nullopt;
    Game::CharacterLook look = me->Look();
    if (look.Body == 0) return std::nullopt;
    return look;
}

} // namespace Morvek::UI
