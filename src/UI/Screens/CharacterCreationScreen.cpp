/*
 * Runs the form that makes a new character, from the first keystroke to the moment the world
 * opens. Edits go into the creation model; each frame compares the model's version with the one
 * last drawn and refreshes the widgets when they differ. Submit checks the model, locks the form
 * with _busy and sends one request, and OnMessage then follows refusals, queue places and the
 * final entry. Widgets made in the constructor belong to the screen until _Ready puts them in the
 * tree, and the destructor depends on that split.
 */
#include "UI/Screens/CharacterCreationScreen.h"

#include <cmath>

#include "App/Main.h"
#include "UI/MorvekTheme.h"
#include "UI/Screens/EnterOverlay.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/gui/CenterContainer.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {
using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;
namespace Proto = Core::Protocol;

// The cast yields null both when there is no entry effect and when it is of another type, so
// callers test the result before using it.
EnterOverlay* OverlayOf(App::Main& main) { return dynamic_cast<EnterOverlay*>(main.EnterFx()); }

// Takes the shell instead of a screen, so OnMessage can still call it after EnterGame without
// reading a member.
void CancelEnterOn(App::Main& main) {
    if (EnterOverlay* fx = OverlayOf(main)) fx->Cancel();
}
} // namespace

// Order matters: entry j is paired with TraitKinds[j] when the constructor builds trait bar j, so
// both tables must be reordered together.
const std::array<const char*, CharacterCreationScreen::TraitCount> CharacterCreationScreen::TraitNames = {
    "Evasión", "Escudo", "Ataque con armas", "Ataque a distancia", "Ataque sin armas",
    "Daño con armas", "Daño a distancia", "Daño sin armas"};
const std::array<const char*, CharacterCreationScreen::TraitCount> CharacterCreationScreen::TraitKinds = {
    "mana", "mana", "hp", "hp", "hp", "stamina", "stamina", "stamina"};

CharacterCreationScreen::CharacterCreationScreen(App::Main& main, const std::string& suggestedName,
                                                 const std::vector<Proto::BirthCity>& cities)
    : _main(main),
      _name(new LineEdit()),
      _cityCaption(new engine::Label()),
      _cityName(new engine::Label()),
      _cityLock(new engine::Label()),
      _realmAsk(new engine::Label()),
      _frame(new Control()),
      _embers(new EmberField()),
      _ui(new Control()),
      _heroName(new engine::Label()),
      _headLabel(new engine::Label()),
      _classTitle(new engine::Label()),
      _classFacts(new engine::Label()),
      _tabAttrs(new engine::Button("Atributos")),
      _tabSkills(new engine::Button()),
      _status(new engine::Label()),
      _create(new engine::Button("Crear personaje")),
      _queue(new EntryQueueDialog()) {
    _name->SetPlaceholderText("Nombre del personaje");
    _name->SetMaxLength(NameMaxLength);
    _frame->SetCustomMinimumSize(DioramaSize);
    _frame->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _ui->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _heroName->SetHorizontalAlignment(HorizontalAlignment::Center);
    _heroName->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _headLabel->SetHorizontalAlignment(HorizontalAlignment::Center);
    _headLabel->SetVerticalAlignment(VerticalAlignment::Center);
    _headLabel->SetCustomMinimumSize({132, 0});
    // Five rows of three cells, fifteen labels in all, which exist before any panel is laid out.
    for (auto& row : _attr)
        for (auto*& cell : row) cell = new engine::Label();
    _classFacts->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    for (size_t j = 0; j < TraitCount; ++j) _traits.push_back(new StatBar(TraitKinds[j], std::string(TraitNames[j])));
    for (engine::Button* tab : {_tabAttrs, _tabSkills}) {
        tab->SetToggleMode(true);
        tab->SetThemeTypeVariation("ButtonTab");
        // A tab that takes no focus leaves the keyboard in the name field when it is clicked.
        tab->SetFocusMode(Control::FocusModeEnum::None);
        tab->SetSizeFlagsHorizontal(Control::ExpandFill);
        tab->SetCustomMinimumSize({0, 34});
    }
    _status->SetHorizontalAlignment(HorizontalAlignment::Center);
    _status->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _create->SetThemeTypeVariation("ButtonPrimary");
    _create->SetCustomMinimumSize({240, 46});
    _queue->Hide();

    SetName("CharacterCreation");
    // Dereferenced at once, so the shell must hold its game data before this screen is
    // constructed.
    const App::GameData& data = *_main.Data();
    _m = std::make_unique<Core::CreationModel>(data.Balance(), cities);
    // A suggested name is kept only if NameCheck returns true for it; otherwise the field starts
    // empty.
    _m->SetName(Core::CreationModel::NameCheck(suggestedName) ? suggestedName : std::string());
    // Resizing fills the lists with null pointers, one for each race, class and gender, so their
    // sizes are right before any card is made.
    _races.resize(_m->Races().size());
    _classes.resize(_m->Classes().size());
    _genders.resize(2);

    _stage = MakePlaceStage(_main.Data());
    _preview = new CharacterPreview(data.Gfx(), data.Chars());
    _preview->Zoom = PreviewZoom;
    _preview->Plate = false;
    _preview->SetSize(PreviewSize);
    _preview->SetCustomMinimumSize(PreviewSize);
    _preview->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    // Both callbacks answer with constants: 0 for whatever index is asked and FreePoints for the
    // pool, so the allocator reads no live character.
    _skills = new SkillAllocator(_m->Skills(), [](int) { return 0; }, [] { return Core::CreationModel::FreePoints; }, 1,
                                 384);
}

CharacterCreationScreen::~CharacterCreationScreen() {
    // After _Ready the tree owns the widgets, and deleting them here as well would free them
    // twice. A widget newly created in the constructor must also join the list below, or a screen
    // that was never shown would leak it.
    if (_built) return;
    // Never shown: the widgets are not in the tree yet, so they are still ours.
    std::vector<Node*> loose = {_name, _cityCaption, _cityName, _cityLock, _realmAsk, _frame, _embers, _ui,
                                _heroName, _headLabel, _classTitle, _classFacts, _tabAttrs, _tabSkills, _status,
                                _create, _queue, _preview, _stage, _skills};
    for (auto& row : _attr)
        for (auto* cell : row) loose.push_back(cell);
    for (auto* bar : _traits) loose.push_back(bar);
    for (Node* n : loose) delete n;
}

// Makes the automation hooks reachable by name. The property PlaceForTests is served by
// PlaceFlags, which returns an Array in place of a C++ pair.
void CharacterCreationScreen::Register(ClassDB& db) {
    db.Register<CharacterCreationScreen>("CharacterCreationScreen", "CanvasLayer")
        .Method("AutoCreate", &CharacterCreationScreen::AutoCreate)
        .Method("PickCity", &CharacterCreationScreen::PickCity)
        .Method("PickRealm", &CharacterCreationScreen::PickRealm)
        .Method("SubmitForTests", &CharacterCreationScreen::SubmitForTests)
        .Method("CancelEnter", &CharacterCreationScreen::CancelEnter)
        .Property("PlaceForTests", &CharacterCreationScreen::PlaceFlags);
}

void CharacterCreationScreen::_Ready() {
    // A second call would build another root and add the same widgets to it again.
    if (_built) return;
    _built = true;
    _root = new Control();
    _root->SetName("Root");
    _root->SetTheme(MorvekTheme::Get());
    _root->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    // The full-screen layers ignore the mouse, so a click in an empty area is not swallowed by a
    // container lying over something else.
    _root->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    AddChild(_root);

    // Children added later draw over earlier ones, so the order from here on is the picture's
    // depth: mesh, tint, stage, embers, figure, its name, the panels, and the queue dialog on top.
    auto* mesh = new TextureRect();
    mesh->SetName("Mesh");
    mesh->SetTexture(MorvekTheme::Tex("bg_mesh"));
    mesh->SetStretchMode(TextureRect::StretchModeEnum::Tile);
    // Without this the texture's own size would be the smallest size of the rectangle; the anchors
    // alone should decide it.
    mesh->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    mesh->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    mesh->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _root->AddChild(mesh);
    auto* tint = new ColorRect(Color(P::BurnDark.R, P::BurnDark.G, P::BurnDark.B, 0.35f));
    tint->SetName("Tint");
    tint->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    tint->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _root->AddChild(tint);
    _stage->SetName("Stage");
    _root->AddChild(_stage);
    _embers->SetName("Embers");
    _embers->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _embers->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _root->AddChild(_embers);
    _preview->SetName("Preview");
    _root->AddChild(_preview);
    _heroName->SetName("HeroName");
    _heroName->SetLabelSettings(MorvekTheme::Label(F::Heading(), 14, P::Ink, 4, P::BurnDark));
    _root->AddChild(_heroName);
    _ui->SetName("UI");
    _ui->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _root->AddChild(_ui);
    _queue->SetName("Queue");
    _root->AddChild(_queue);

    auto* centre = new CenterContainer();
    centre->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    centre->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _ui->AddChild(centre);
    auto* column = new VBoxContainer();
    column->SetName("Column");
    column->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    column->AddThemeConstantOverride("separation", 8);
    centre->AddChild(column);
    column->AddChild(BuildTitle());
    auto* row = new HBoxContainer();
    row->SetName("Columns");
    row->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    row->AddThemeConstantOverride("separation", int(Gap));
    row->AddChild(BuildIdentity());
    row->AddChild(BuildDiorama());
    row->AddChild(BuildRight());
    column->AddChild(row);
    _status->SetName("Status");
    _status->SetLabelSettings(MorvekTheme::Label(F::Body(), 15, P::InkSoft, 3, P::BurnDark));
    // The minimum height reserves the line while there is no message, which keeps the columns from
    // shifting when one appears.
    _status->SetCustomMinimumSize({0, 22});
    column->AddChild(_status);
    auto* buttons = new HBoxContainer();
    buttons->SetName("Buttons");
    buttons->SetAlignment(BoxContainer::AlignmentMode::Center);
    buttons->AddThemeConstantOverride("separation", 16);
    _back = new engine::Button("Volver");
    _back->SetName("Back");
    _back->SetThemeTypeVariation("ButtonSoft");
    _back->SetCustomMinimumSize({140, 46});
    buttons->AddChild(_back);
    _create->SetName("Create");
    buttons->AddChild(_create);
    column->AddChild(buttons);

    // Going back is refused while a creation request waits for its answer.
    _back->Pressed.Connect([this] {
        if (!_busy) _main.BackToCharacters();
    }, this);
    _create->Pressed.Connect([this] { Submit(false); }, this);
    // An edit clears the last message, which may have been about the old name, but not while busy,
    // when the line reports the progress of the request.
    _name->TextChanged.Connect([this](const std::string& text) {
        _m->SetName(text);
        _heroName->SetText(text);
        if (!_busy) SetStatus("", false);
    }, this);
    _name->TextSubmitted.Connect([this](const std::string&) { Submit(false); }, this);

    // The field and the caption are both filled by hand from the model, so neither relies on the
    // change signal firing for text set by code.
    _name->SetText(_m->Name());
    _heroName->SetText(_m->Name());
    _name->GrabFocus();
    ShowTab(false);
}

HBoxContainer* CharacterCreationScreen::BuildTitle() {
    auto* box = new HBoxContainer();
    box->SetName("Title");
    box->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    box->AddThemeConstantOverride("separation", 12);
    auto* emblem = new TextureRect();
    // The picture is optional: if it does not exist the emblem stays blank but still takes its 44
    // by 44 space.
    if (ResourceLoader::Exists("res://assets/brand/isotipo.png"))
        emblem->SetTexture(ResourceLoader::Load<Texture2D>("res://assets/brand/isotipo.png"));
    emblem->SetCustomMinimumSize({44, 44});
    emblem->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    emblem->SetStretchMode(TextureRect::StretchModeEnum::KeepAspectCentered);
    emblem->SetTextureFilter(CanvasItem::TextureFilterEnum::LinearWithMipmaps);
    emblem->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    box->AddChild(emblem);
    auto* title = new engine::Label("Nace un nuevo héroe");
    title->SetVerticalAlignment(VerticalAlignment::Center);
    title->SetLabelSettings(MorvekTheme::Label(F::Title(), 34, P::GoldHi, 6, P::BurnDark, true));
    box->AddChild(title);
    return box;
}

void CharacterCreationScreen::Refresh() {
    // The version is noted before drawing, so a change made to the model during the refresh still
    // differs from it and is drawn on the next frame.
    _shown = int64_t(_m->Version());
    RefreshCards();
    RefreshPlace();
    RefreshAttributes();
    RefreshFigure();
    RefreshSkillsTab();
    RefreshClass();
}

void CharacterCreationScreen::_Process(double) {
    // _shown starts at -1, so a model still at version 0 is drawn on the first frame. The figure
    // is placed on every frame whatever the version, because a change of layout does not alter the
    // model.
    if (_shown != int64_t(_m->Version())) Refresh();
    PlaceFigure();
}

void CharacterCreationScreen::BeginEnter() {
    // The overlay is held by the shell and can outlast this screen, so its callback keeps a weak
    // reference and answers false once the screen is gone.
    if (EnterOverlay* fx = OverlayOf(_main))
        fx->Begin(_stage->FocusPoint(), [self = WeakRef<CharacterCreationScreen>(this)] {
            CharacterCreationScreen* screen = self.Get();
            return screen && screen->GiveUpEnter();
        });
}

bool CharacterCreationScreen::GiveUpEnter() {
    // There is nothing to give up if a refusal or leaving the queue has already cleared _busy, or
    // if the game has been entered.
    if (!_busy || _main.Game()) return false;
    Idle();
    _queue->Dismiss();
    SetStatus(EnterOverlay::NoAnswerText, true);
    return true;
}

void CharacterCreationScreen::CancelEnter() { CancelEnterOn(_main); }

void CharacterCreationScreen::Submit(bool instant) {
    // A disabled button is not enough to stop a second request, since Enter in the name field also
    // lands here.
    if (_busy) return;
    if (std::optional<std::string> error = _m->Validate()) return SetStatus(*error, true);
    // Nothing is locked yet, so an empty request ends the attempt with the form still usable.
    std::optional<Proto::CreateCharacterRequest> request = _m->BuildRequest();
    if (!request) return;
    _busy = true;
    _create->SetDisabled(true);
    SetStatus(ForgingText, false);
    // An instant submit skips only the passage effect; the checks, the lock and the request are
    // the same.
    if (!instant) BeginEnter();
    _main.Net().Send(*request);
}

void CharacterCreationScreen::SetStatus(const std::string& text, bool error) {
    _status->SetText(text);
    // The colour needs the label settings that _Ready assigns; without them only the text changes.
    if (const Ref<LabelSettings>& look = _status->LabelSettings()) look->SetFontColor(error ? P::Blood : P::Azure);
}

void CharacterCreationScreen::Idle() {
    _busy = false;
    // Unlocking does not always enable the button: realm 0 means none is chosen, and then it stays
    // disabled.
    _create->SetDisabled(_m->Realm() == 0);
}

// Any error notice ends the attempt. The form is unlocked and both the queue dialog and the
// passage are removed first, so the text is left in plain view.
void CharacterCreationScreen::Refused(const std::string& text) {
    Idle();
    _queue->Dismiss();
    CancelEnter();
    SetStatus(text, true);
}

void CharacterCreationScreen::OnMessage(const Proto::ServerMessage& message) {
    if (auto* notice = message.As<Proto::ErrorNotice>()) return Refused(notice->Text);
    if (auto* queue = message.As<Proto::QueuePosition>()) return OnQueue(*queue);
    if (auto* enter = message.As<Proto::EnterWorld>()) {
        _queue->Dismiss();
        // Taken before EnterGame so that the lines after it need no member of this screen, even if
        // the call frees it.
        App::Main& main = _main;
        main.EnterGame(*enter);
        // With no game to reveal the overlay would hold its frozen frame for ever.
        if (!main.Game()) CancelEnterOn(main);
    }
}

void CharacterCreationScreen::OnQueue(const Proto::QueuePosition& message) {
    // Read before Apply, which may change the model, to tell the first wait from later updates.
    const bool wasWaiting = _queue->Model.Waiting();
    const int result = _queue->Apply(message, [this] { _main.Net().Send(Proto::LeaveQueueRequest{}); });
    if (result == 1) {
        // Only the first notice stops the passage and sets the text. If places 5 and 4 arrive in
        // turn and both give 1, the second ends here.
        if (wasWaiting) return;
        CancelEnter();
        SetStatus(WaitingText, false);
    } else if (result == 2) {
        SetStatus(TurnText, false);
        // The passage starts again only when the queue dialog has gone. _busy stays set meanwhile,
        // because the original request is still being served.
        _queue->AfterLetterGone([self = WeakRef<CharacterCreationScreen>(this)] {
            if (CharacterCreationScreen* screen = self.Get()) screen->BeginEnter();
        });
    } else if (result == 3) {
        // Leaving the queue ends the request, so the player may change the form and submit again.
        Idle();
        SetStatus(LeftQueueText, false);
    }
}

int CharacterCreationScreen::GenderFromText(const std::string& text) {
    auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    // The length test protects text[1]. "Mujer" gives 2 here and "Femenino" on the next check,
    // while "male", a lone "m" and an empty text all fall through to 1. Only ASCII capitals are
    // lowered.
    if (text.size() >= 2 && lower(text[0]) == 'm' && lower(text[1]) == 'u') return 2;
    if (!text.empty() && lower(text[0]) == 'f') return 2;
    return 1;
}

void CharacterCreationScreen::AutoCreate(const std::string& name, const std::string& cls, const std::string& race,
                                         const std::string& gender, int headStep, bool submit) {
    // Field, model and caption are written separately, as in _Ready, so they agree whether or not
    // the field signals the change.
    _name->SetText(name);
    _m->SetName(name);
    _heroName->SetText(name);
    // A race or class matches by name or key in any case. With no match the model keeps its
    // present choice, and with several the last one wins.
    for (const auto& r : _m->Races())
        if (Str::EqualsIgnoreCase(r.Name, race) || Str::EqualsIgnoreCase(r.Key, race)) _m->SetRace(r.Id);
    for (const auto& c : _m->Classes())
        if (Str::EqualsIgnoreCase(c.Name, cls) || Str::EqualsIgnoreCase(c.Key, cls)) _m->SetClass(c.Id);
    _m->SetGender(GenderFromText(gender));
    // The head is stepped after race and gender are set, so neither of them can replace the chosen
    // head afterwards.
    if (headStep != 0) _m->StepHead(headStep);
    // Realm 1 is a fallback for a model with none chosen; a realm already picked is kept.
    if (_m->Realm() == 0) _m->PickRealm(1);
    Refresh();
    if (submit) Submit(true);
}

bool CharacterCreationScreen::PickCity(const std::string& name) {
    const bool picked = _m->PickCity(name);
    // Drawn at once and even when the pick fails, so an automated caller sees current widgets
    // without waiting a frame.
    Refresh();
    return picked;
}

void CharacterCreationScreen::PickRealm(int realm) {
    _m->PickRealm(realm);
    Refresh();
}

std::pair<bool, bool> CharacterCreationScreen::PlaceForTests() const {
    // Being ready is not enough for the second flag: at least one chunk must have been built too.
    return {_stage->HasPlace(), _stage->IsReady() && _stage->BuiltChunks() >= 1};
}

Array CharacterCreationScreen::PlaceFlags() const {
    auto [has, ready] = PlaceForTests();
    Array flags;
    // The order is part of the contract: index 0 is the wanted place, index 1 the finished one.
    flags.Append(Variant(has));
    flags.Append(Variant(ready));
    return flags;
}

} // namespace Morvek::UI
