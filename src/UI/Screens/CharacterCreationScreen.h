#pragma once
// The screen on which a player forges a new character: name, race, gender and class on the left, the figure
// standing in its home city in the middle (with the realm banners, the city arrows and the head row), the derived
// attributes, class traits and starting skill points on the right. It sends one creation request and then follows
// the server's answers until the world is entered or the request is refused. The identity column is in
// CreationIdentity.cpp, the diorama in CreationDiorama.cpp, the right panel in CreationAttributes.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/ShellParts.h"
#include "Core/Models/CreationModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/Kit/CharacterPreview.h"
#include "UI/Kit/ChoiceCard.h"
#include "UI/Kit/EmberField.h"
#include "UI/Kit/SkillAllocator.h"
#include "UI/Kit/StatBar.h"
#include "UI/Screens/EntryQueueDialog.h"
#include "UI/Screens/PlaceStageSeam.h"
#include "engine/core/ClassDB.h"
#include "engine/core/Math.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/GridContainer.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/PanelContainer.h"

namespace Morvek::App {
class Main;
}

namespace Morvek::UI {

class EnterOverlay;

class CharacterCreationScreen : public CanvasLayer, public App::ScreenHooks {
public:
    static constexpr float SideWidth = 346, RightWidth = 344, PanelHeight = 520, PageHeight = 446, Gap = 14;
    static constexpr float FeetAt = 0.56f;
    static constexpr Vector2 DioramaSize{380, 478};
    static constexpr float PreviewZoom = 0.6410256f;
    static constexpr Vector2 PreviewSize{160, 200};
    static constexpr float PlateDrop = 20.51282f; // half a stage tile under the feet
    static constexpr float LensInset = 7;
    static constexpr int NameMaxLength = 20;
    static constexpr std::array<uint8_t, 2> RealmIds{1, 2};
    static constexpr int TraitCount = 8;
    static const std::array<const char*, TraitCount> TraitNames;
    static const std::array<const char*, TraitCount> TraitKinds;

    static constexpr const char* ForgingText = "Forjando tu destino…";
    static constexpr const char* WaitingText = "Esperando tu turno para entrar…";
    static constexpr const char* TurnText = "¡Es tu turno! Forjando tu destino…";
    static constexpr const char* LeftQueueText = "Saliste de la cola de entrada.";
    static constexpr const char* NoRealmTip = "Primero elegí tu reino (arriba).";

    CharacterCreationScreen(App::Main& main, const std::string& suggestedName,
                            const std::vector<Core::Protocol::BirthCity>& cities);
    ~CharacterCreationScreen() override;

    static void Register(ClassDB& db);

    Core::CreationModel& Model() { return *_m; }
    const Core::CreationModel& Model() const { return *_m; }

    // App::ScreenHooks
    void OnMessage(const Core::Protocol::ServerMessage& message) override;

    void Submit(bool instant);
    void SetStatus(const std::string& text, bool error);
    void Refresh();
    void OnQueue(const Core::Protocol::QueuePosition& message);
    void CancelEnter();

    // Automation hooks, reachable by name; nothing in the game calls them.
    void AutoCreate(const std::string& name, const std::string& cls, const std::string& race, const std::string& gender,
                    int headStep, bool submit);
    bool PickCity(const std::string& name);
    void PickRealm(int realm);
    void SubmitForTests() { Submit(false); }
    // (a place is wanted and known; the stage shows it and has built chunks).
    std::pair<bool, bool> PlaceForTests() const;
    Array PlaceFlags() const;

    // The gender an automation text names: 2 for "mu…" or "f…" (any case), else 1.
    static int GenderFromText(const std::string& text);
    // "0" for none, else the modifier with its sign.
    static std::string SignedText(int32_t value);
    // The lens inside the diorama frame and the figure's feet in it, both in screen pixels.
    static Rect2 LensOf(Rect2 frame);
    static Vector2 FocusOf(Rect2 lens);

    bool Busy() const { return _busy; }
    PlaceStageView* Stage() const { return _stage; }
    Vector2 Focus() const { return _stage->FocusPoint(); }

    // Probes.
    LineEdit* NameField() const { return _name; }
    const std::vector<ChoiceCard*>& RaceCards() const { return _races; }
    const std::vector<ChoiceCard*>& GenderCards() const { return _genders; }
    const std::vector<ChoiceCard*>& ClassCards() const { return _classes; }
    const std::vector<ChoiceCard*>& RealmCards() const { return _realms; }
    engine::Label* CityCaption() const { return _cityCaption; }
    engine::Label* CityName() const { return _cityName; }
    engine::Label* CityLock() const { return _cityLock; }
    engine::Label* RealmAsk() const { return _realmAsk; }
    engine::Label* HeroName() const { return _heroName; }
    engine::Label* HeadLabel() const { return _headLabel; }
    engine::Label* Attr(int i, int column) const { return _attr[size_t(i)][size_t(column)]; }
    engine::Label* ClassTitle() const { return _classTitle; }
    engine::Label* ClassFacts() const { return _classFacts; }
    StatBar* Trait(int j) const { return _traits[size_t(j)]; }
    engine::Button* AttrsTab() const { return _tabAttrs; }
    engine::Button* SkillsTab() const { return _tabSkills; }
    Control* AttrsPage() const { return _attrsPage; }
    Control* SkillsPage() const { return _skillsPage; }
    engine::Label* Status() const { return _status; }
    engine::Button* CreateButton() const { return _create; }
    engine::Button* BackButton() const { return _back; }
    engine::Button* CityStep(int step) const { return step < 0 ? _cityPrev : _cityNext; }
    engine::Button* HeadStep(int step) const { return step < 0 ? _headPrev : _headNext; }
    engine::Button* TurnButton() const { return _turn; }
    EntryQueueDialog* Queue() const { return _queue; }
    CharacterPreview* Preview() const { return _preview; }
    SkillAllocator* Skills() const { return _skills; }
    Control* Frame() const { return _frame; }

    // Building steps.
    HBoxContainer* BuildTitle();
    PanelContainer* BuildIdentity();
    GridContainer* Cards(std::vector<ChoiceCard*>& cards, int columns, float minHeight,
                         const std::function<ChoiceCard*(int)>& make, const std::function<void(int)>& pick);
    VBoxContainer* BuildDiorama();
    PanelContainer* BuildRight();
    void ShowTab(bool skills);
    void RefreshSkillsTab();
    VBoxContainer* BuildAttributes();
    VBoxContainer* BuildSkills();

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    void RefreshCards();
    void RefreshPlace();
    void RefreshAttributes();
    void RefreshFigure();
    void RefreshClass();
    void PlaceFigure();
    void Refused(const std::string& text);
    void Idle();
    void BeginEnter();
    // The passage waited in vain for the server: the form is the player's again. False once the entry is over.
    bool GiveUpEnter();
    int32_t RaceCardHead(int i) const;

    App::Main& _main;
    std::unique_ptr<Core::CreationModel> _m;
    LineEdit* _name;
    std::vector<ChoiceCard*> _races, _genders, _classes;
    engine::Label* _cityCaption;
    engine::Label* _cityName;
    engine::Label* _cityLock;
    engine::Label* _realmAsk;
    std::vector<ChoiceCard*> _realms;
    CharacterPreview* _preview = nullptr;
    PlaceStageView* _stage = nullptr;
    Control* _frame;
    EmberField* _embers;
    Control* _ui;
    engine::Label* _heroName;
    SkillAllocator* _skills = nullptr;
    engine::Label* _headLabel;
    std::array<std::array<engine::Label*, 3>, 5> _attr{};
    engine::Label* _classTitle;
    engine::Label* _classFacts;
    std::vector<StatBar*> _traits;
    engine::Button* _tabAttrs;
    engine::Button* _tabSkills;
    Control* _attrsPage = nullptr;
    Control* _skillsPage = nullptr;
    engine::Label* _status;
    engine::Button* _create;
    EntryQueueDialog* _queue;
    engine::Button* _back = nullptr;
    engine::Button* _cityPrev = nullptr;
    engine::Button* _cityNext = nullptr;
    engine::Button* _headPrev = nullptr;
    engine::Button* _headNext = nullptr;
    engine::Button* _turn = nullptr;
    Control* _root = nullptr;
    int64_t _shown = -1;
    bool _busy = false;
    bool _built = false;
};

} // namespace Morvek::UI
