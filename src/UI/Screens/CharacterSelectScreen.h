#pragma once
// The screen between login and the game: the account's characters as a row of cards, the selected one standing
// in a diorama with its sheet beside it, and the ways on: play (normal world or the Battle Server), create, delete,
// wait in the entry queue, change account or close the game. The root script makes one for every character list;
// a new list replaces the whole screen, so it keeps no version of the roster. The look is built in
// CharacterSheet.cpp.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/GameData.h"
#include "App/ShellParts.h"
#include "Core/Models/RosterModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/Kit/CharacterCard.h"
#include "UI/Kit/CharacterPreview.h"
#include "UI/Kit/EmberField.h"
#include "UI/Kit/EquipSocket.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/LevelMedallion.h"
#include "UI/Kit/StatBar.h"
#include "UI/Screens/DeleteCharacterDialog.h"
#include "UI/Screens/EntryQueueDialog.h"
#include "UI/Screens/PlaceStageSeam.h"
#include "UI/Windows/ExitWindow.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/ScrollContainer.h"

namespace Morvek::App {
class Main;
}

namespace Morvek::UI {

class EnterOverlay;

class CharacterSelectScreen : public CanvasLayer, public App::CharacterListHooks {
public:
    static constexpr float SheetWidth = 300;
    static constexpr float FeetAt = 0.58f;            // the focus point's height in the diorama, of its height
    static constexpr Vector2 FrameSize{700, 348};
    static constexpr float LensInset = 7;             // the frame's border, kept clear of the diorama
    static constexpr float HeroZoom = 0.6410256f;     // the game's own scale
    static constexpr Vector2 HeroSize{160, 200};
    static constexpr float HeroLabelWidth = 260;
    static constexpr float HeroNameDrop = 20.512819f; // half a 64-pixel tile at the game scale
    static constexpr float HeroTagDrop = 37.512819f;
    static constexpr float RosterWidth = 1014;
    static constexpr float RosterHeight = 124;        // a card and its selection ring
    static constexpr int RosterCardsWithoutBar = 10;
    static constexpr float RosterBarHeight = 12;
    static constexpr int LongNameLength = 12;         // longer names shrink on the sheet
    static constexpr int NameSize = 24;
    static constexpr int LongNameSize = 19;
    static constexpr float FactionInkMix = 0.35f;
    static constexpr const char* EmptyText = "Tu cuenta todavía no tiene personajes. ¡Creá el primero!";
    static constexpr const char* QueueWaitText = "Esperando tu turno para entrar…";
    static constexpr const char* QueueTurnText = "¡Es tu turno! Entrando…";
    static constexpr const char* QueueLeftText = "Saliste de la cola de entrada.";

    CharacterSelectScreen(App::Main& main, const Core::Protocol::CharacterList& list, const std::string& email);
    ~CharacterSelectScreen() override;

    // App::CharacterListHooks
    void OnMessage(const Core::Protocol::ServerMessage& message) override;
    // Selects the character of that name (the first when there is none) and plays it at once, with no overlay.
    void PlayAs(const std::string& name) override;

    void Select(int index);
    void Play(bool instant, bool battle);
    void Create();
    void AskDelete();
    void ToggleExit();
    void Refresh();
    void SetStatus(const std::string& text, bool error);
    void Notice(const std::string& text) { SetStatus(text, false); }
    void CancelEnter();
    void ShowHero(const Core::Protocol::CharacterEntry& entry);
    void OnQueue(const Core::Protocol::QueuePosition& message);

    const Core::RosterModel& Slots() const { return _slots; }
    const std::string& Email() const { return _email; }
    ExitWindow* Exit() const { return _exit; }
    EntryQueueDialog* Queue() const { return _queue; }
    DeleteCharacterDialog* DeleteDialog() const { return _deleteDialog; }
    bool Busy() const { return _busy; }
    // Where the enter overlay starts and the hero stands: the diorama's focus point, in viewport pixels.
    Vector2 FocusPoint() const { return _stage->FocusPoint(); }
    Rect2 Lens() const { return _stage->Lens(); }
    PlaceStageView* Stage() const { return _stage; }

    // Probes.
    struct RosterProbe {
        int Cards = 0;
        bool NewCard = false;
    };
    RosterProbe RosterForTests() const { return {int(_cards.size()), _newCard != nullptr}; }
    // The stage has a place; it shows the wanted one and its world has built chunks.
    std::pair<bool, bool> PlacesForTests() const { return {_stage->HasPlace(), _stage->IsReady() && _stage->BuiltChunks() >= 1}; }
    float RevealForTests() const { return _stage->Reveal(); }
    // Name, who line, medallion level, faction, place row and last-played row, joined with "|".
    std::string SheetForTests() const;
    const std::vector<CharacterCard*>& CardsForTests() const { return _cards; }
    CharacterCard* NewCardForTests() const { return _newCard; }
    ScrollContainer* RosterScrollForTests() const { return _rosterScroll; }
    Control* DioramaForTests() const { return _frame; }
    engine::Label* NameForTests() const { return _name; }
    engine::Label* WhoForTests() const { return _who; }
    engine::Label* FactionForTests() const { return _faction; }
    engine::Label* ClanForTests() const { return _clan; }
    engine::Label* PlaceForTests() const { return _place; }
    engine::Label* CoordsForTests() const { return _coords; }
    engine::Label* PlaceRowForTests() const { return _placeRow; }
    engine::Label* StatusForTests() const { return _status; }
    engine::Label* HeroNameForTests() const { return _heroName; }
    engine::Label* HeroTagForTests() const { return _heroTag; }
    engine::Label* CountForTests() const { return _count; }
    LevelMedallion* MedallionForTests() const { return _medallion; }
    StatBar* ExpForTests() const { return _exp; }
    GoldLabel* GoldForTests() const { return _gold; }
    const std::vector<EquipSocket*>& EquipForTests() const { return _equip; }
    CharacterPreview* HeroForTests() const { return _hero; }
    VBoxContainer* SheetBodyForTests() const { return _sheetBody; }
    VBoxContainer* SheetEmptyForTests() const { return _sheetEmpty; }
    engine::Button* PlayForTests() const { return _play; }
    engine::Button* BattleForTests() const { return _battle; }
    engine::Button* DeleteForTests() const { return _delete; }
    engine::Button* CreateFirstForTests() const { return _createFirst; }
    int HeroShownForTests() const { return _heroShown; }
    bool HeroDeadForTests() const { return _heroDead; }

protected:
    void _Ready() override;
    void _Process(double delta) override;
    void _Input(const Ref<InputEvent>& event) override;
    void _UnhandledInput(const Ref<InputEvent>& event) override;

private:
    // The look (CharacterSheet.cpp).
    void BuildTree();
    Control* BuildTitle();
    Control* BuildDiorama();
    Control* BuildSheet();
    Control* BuildRoster();
    static engine::Label* Caption(const std::string& text);
    void FillSheet(const Core::Protocol::CharacterEntry& entry);
    std::string PlaceName(uint16_t map) const;

    EnterOverlay* Overlay() const;
    void BeginEnter();
    // The passage waited in vain for the server: the list is the player's again. False once the play is over.
    bool GiveUpEnter();
    bool DialogOpen() const;

    App::Main& _main;
    std::shared_ptr<App::GameData> _data;
    Core::RosterModel _slots;
    std::string _email;
    std::vector<CharacterCard*> _cards;
    PlaceStageView* _stage;
    Control* _root;
    Control* _frame;
    CharacterPreview* _hero;
    engine::Label* _heroName;
    engine::Label* _heroTag;
    Control* _ui;
    engine::Label* _place;
    engine::Label* _coords;
    engine::Label* _name;
    engine::Label* _who;
    engine::Label* _faction;
    engine::Label* _clan;
    LevelMedallion* _medallion;
    StatBar* _exp;
    engine::Label* _placeRow;
    engine::Label* _lastRow;
    GoldLabel* _gold;
    std::vector<EquipSocket*> _equip;
    VBoxContainer* _sheetBody;
    VBoxContainer* _sheetEmpty;
    engine::Button* _play;
    engine::Button* _battle;
    engine::Button* _delete;
    engine::Button* _createFirst;
    CharacterCard* _newCard = nullptr;
    ScrollContainer* _rosterScroll = nullptr;
    engine::Label* _count = nullptr;
    DeleteCharacterDialog* _deleteDialog;
    EntryQueueDialog* _queue;
    ExitWindow* _exit;
    engine::Label* _status;
    EmberField* _embers;
    bool _busy = false;
    int _heroShown = -1;
    bool _heroDead = false;
    std::optional<std::string> _deleting;
    bool _built = false;
};

} // namespace Morvek::UI
