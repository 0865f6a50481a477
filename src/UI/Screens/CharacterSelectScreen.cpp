/*
 * Lets the player choose among the account's characters and play, create or delete one. Selecting
 * changes _slots, Refresh derives the sheet and the buttons from it and asks the stage for the
 * character's place, and _Process dresses the hero once the stage shows that place. _busy marks a
 * request awaiting its answer and blocks selecting, playing, creating and deleting until it is
 * cleared. A new character list does not update this screen but replaces it, so code after that
 * call must not use its members.
 */
#include "UI/Screens/CharacterSelectScreen.h"

#include <algorithm>
#include <cmath>

#include "App/Main.h"
#include "Core/Models/FormRules.h"
#include "Core/Models/GameTexts.h"
#include "UI/Kit/ClickSound.h"
#include "UI/MorvekTheme.h"
#include "UI/Screens/EnterOverlay.h"
#include "engine/core/GD.h"
#include "engine/core/input/Key.h"
#include "engine/scene/Viewport.h"

namespace Morvek::UI {

namespace {
using P = MorvekTheme::Palette;
namespace Proto = Core::Protocol;

// Halves to even, as every rounded pixel of the client.
float RoundEven(float v) { return float(std::nearbyint(double(v))); }
} // namespace

// If the shell has no data yet, an empty GameData stands in, so later initialisers can dereference
// _data. Members are initialised in declaration order, not in the order written here, so _data has
// to be declared before _slots, _stage and _hero.
CharacterSelectScreen::CharacterSelectScreen(App::Main& main, const Proto::CharacterList& list, const std::string& email)
    : _main(main),
      _data(main.Data() ? main.Data() : std::make_shared<App::GameData>()),
      _slots(list, _data->Balance()),
      _email(email),
      _stage(MakePlaceStage(_data)),
      _root(new Control()),
      _frame(new Control()),
      _hero(new CharacterPreview(_data->Gfx(), _data->Chars())),
      _heroName(new engine::Label()),
      _heroTag(new engine::Label()),
      _ui(new Control()),
      _place(new engine::Label()),
      _coords(new engine::Label()),
      _name(new engine::Label()),
      _who(new engine::Label()),
      _faction(new engine::Label()),
      _clan(new engine::Label()),
      _medallion(new LevelMedallion()),
      _exp(new StatBar("xp", std::string("Experiencia"))),
      _placeRow(new engine::Label()),
      _lastRow(new engine::Label()),
      _gold(new GoldLabel(std::nullopt, false, 15)),
      _sheetBody(new VBoxContainer()),
      _sheetEmpty(new VBoxContainer()),
      _play(new engine::Button("Jugar")),
      _battle(new engine::Button("Battle Server")),
      _delete(new engine::Button("Borrar personaje")),
      _createFirst(new engine::Button("Crear personaje")),
      _deleteDialog(new DeleteCharacterDialog()),
      _queue(new EntryQueueDialog()),
      _exit(new ExitWindow(ExitScreen::Characters)),
      _status(new engine::Label()),
      _embers(new EmberField()) {
    SetName("CharacterSelect");
    _hero->Zoom = HeroZoom;
    _hero->Plate = false;
    _hero->SetSize(HeroSize);
    _hero->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    for (std::size_t i = 0; i < Core::GameTexts::EquipmentCaptions().size(); ++i)
        _equip.push_back(new EquipSocket(_data->Gfx(), uint8_t(i + 1), 44));
    _deleteDialog->Hide();
    _queue->Hide();
    _exit->Hide();
    // Runs last, when the widgets and the equipment sockets all exist.
    BuildTree();
}

CharacterSelectScreen::~CharacterSelectScreen() {
    // Until _Ready attaches _root nothing else owns it; from then on it goes with its parent, and
    // deleting it here would free it twice.
    if (!_built) delete _root;
}

void CharacterSelectScreen::_Ready() {
    // A second run would attach _root again and connect each signal twice, so one click would act
    // twice.
    if (_built) return;
    _built = true;
    AddChild(_root);

    _play->Pressed.Connect([this] { Play(false, false); }, this);
    _battle->Pressed.Connect([this] { Play(false, true); }, this);
    _delete->Pressed.Connect([this] { AskDelete(); }, this);
    _delete->SetTooltipText("Borrar este personaje (pide escribir su nombre)");
    _createFirst->Pressed.Connect([this] { Create(); }, this);
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        // Each handler captures its own copy of the index; the loop variable is gone by the time a
        // card is pressed.
        const int index = int(i);
        _cards[i]->Pressed.Connect([this, index] { Select(index); }, this);
        // The card is selected first because Play takes whatever _slots has selected. While a
        // request is pending both calls do nothing.
        _cards[i]->DoubleClicked.Connect([this, index] {
            Select(index);
            Play(false, false);
        }, this);
    }
    // The card for a new character may be absent, so it is tested before its signals are
    // connected.
    if (_newCard) {
        _newCard->Pressed.Connect([this] { Create(); }, this);
        _newCard->DoubleClicked.Connect([this] { Create(); }, this);
    }
    _exit->Chosen.Connect([this](ExitChoice choice) {
        if (choice == ExitChoice::CloseGame) _main.QuitGame();
        else _main.BackToLogin("");
    }, this);

    Refresh();
    if (_slots.Entries().empty()) SetStatus(EmptyText, false);
}

// ---- Selection and the sheet ----

void CharacterSelectScreen::Select(int index) {
    // Remembered before the call below overwrites it, to tell a real change from a click on the
    // card already chosen.
    const int before = _slots.Selected();
    // Range checking is left to _slots: the arrow keys pass the selection minus or plus one
    // without looking at the ends.
    if (_busy || !_slots.Select(index)) return;
    if (_slots.Selected() != before) PlayClick();
    Refresh();
}

// Button states are worked out here from _busy and the selection, so code that changes either one
// must call this afterwards.
void CharacterSelectScreen::Refresh() {
    for (std::size_t i = 0; i < _cards.size(); ++i) _cards[i]->SetSelected(int(i) == _slots.Selected());
    const Proto::CharacterEntry* entry = _slots.TryGetSelected();
    const bool some = entry != nullptr;
    _sheetBody->SetVisible(some);
    _heroTag->SetVisible(some);
    _heroName->SetVisible(some);
    _hero->SetVisible(some);
    _sheetEmpty->SetVisible(!some);
    _play->SetDisabled(_busy || !some);
    _battle->SetDisabled(_busy || !some);
    _delete->SetDisabled(_busy || !some);
    _createFirst->SetDisabled(_busy || !_slots.CanCreate());
    // Cleared before the early return, so no place text from an earlier selection survives when
    // nothing is selected.
    _coords->SetText("");
    _place->SetText("");
    if (!some) {
        _stage->Show(0, 0, 0);
        return;
    }
    FillSheet(*entry);
    // This only asks for the place. The hero keeps its old look until _Process finds the stage
    // showing the new one.
    _stage->Show(entry->Map, entry->X, entry->Y);
}

void CharacterSelectScreen::ShowHero(const Proto::CharacterEntry& entry) {
    // Records which slot the figure now shows, which keeps _Process from dressing it again on each
    // frame.
    _heroShown = _slots.Selected();
    _heroDead = entry.Dead;
    _hero->Set(entry.Body, entry.Head, entry.Helmet, entry.Weapon, entry.Shield);
    _hero->SetHeading(3);
    const auto rgb = Core::GameTexts::FactionColour(entry.Faction);
    // Channels go from 0-255 to 0-1, so 51 becomes 0.2; the fade is applied separately through the
    // modulate colour.
    const Color colour(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    _heroName->SetText(entry.Name);
    std::string tag;
    for (const auto& line : Core::GameTexts::FactionTags(entry.Faction, entry.Clan))
        tag += (tag.empty() ? "" : "\n") + line;
    _heroTag->SetText(tag);
    _heroName->LabelSettings()->SetFontColor(colour);
    _heroTag->LabelSettings()->SetFontColor(colour);
}

// ---- Entering, creating, deleting ----

EnterOverlay* CharacterSelectScreen::Overlay() const { return dynamic_cast<EnterOverlay*>(_main.EnterFx()); }

void CharacterSelectScreen::BeginEnter() {
    // The overlay may outlive this screen, so its callback holds a weak reference and returns
    // false when the screen has gone.
    if (EnterOverlay* overlay = Overlay())
        overlay->Begin(_stage->FocusPoint(), [self = WeakRef<CharacterSelectScreen>(this)] {
            CharacterSelectScreen* screen = self.Get();
            return screen && screen->GiveUpEnter();
        });
}

bool CharacterSelectScreen::GiveUpEnter() {
    // Returns false when no request is pending or the game is already there; otherwise the wait
    // ends here and the buttons come back.
    if (!_busy || _main.Game()) return false;
    _busy = false;
    _queue->Dismiss();
    Refresh();
    SetStatus(EnterOverlay::NoAnswerText, true);
    return true;
}

void CharacterSelectScreen::CancelEnter() {
    if (EnterOverlay* overlay = Overlay()) overlay->Cancel();
}

void CharacterSelectScreen::Play(bool instant, bool battle) {
    const Proto::CharacterEntry* entry = _slots.TryGetSelected();
    if (_busy || !entry) return;
    // Set before Refresh, which reads it to disable the buttons.
    _busy = true;
    Refresh();
    SetStatus((battle ? "Entrando al Battle Server con " : "Entrando con ") + entry->Name + "…", false);
    // The server is told the position in the list, as one byte, and not the name.
    const auto index = uint8_t(_slots.Selected());
    // PlayAs enters without the passage effect; the request sent is the same.
    if (!instant) BeginEnter();
    if (battle) _main.Net().Send(Proto::BattlePlayRequest{index});
    else _main.Net().Send(Proto::PlayRequest{index});
}

void CharacterSelectScreen::PlayAs(const std::string& name) {
    // A negative index for a name not found, such as -1, is raised to 0, so the first character is
    // played instead. With an empty list Play finds no selection and does nothing.
    _slots.Select(std::max(_slots.IndexOf(name), 0));
    Play(true, false);
}

void CharacterSelectScreen::Create() {
    if (_busy || !_slots.CanCreate()) return;
    _main.ShowCreation("");
}

void CharacterSelectScreen::AskDelete() {
    const Proto::CharacterEntry* entry = _slots.TryGetSelected();
    if (_busy || !entry) return;
    // Index and name are copied because the answer comes later, when the entry pointer or the
    // selection might no longer be the same.
    const auto index = uint8_t(_slots.Selected());
    const std::string name = entry->Name;
    _deleteDialog->Ask(name, [this, index, name](const std::string& typed, const std::string& password) {
        // Runs when the dialog hands over the typed name and password. The name kept in _deleting
        // lets the next character list be announced as a successful deletion.
        _busy = true;
        Refresh();
        _deleting = name;
        _main.Net().Send(Proto::DeleteCharacterRequest{index, typed, password});
    });
}

void CharacterSelectScreen::ToggleExit() {
    if (DialogOpen()) return;
    _exit->Toggle();
}

bool CharacterSelectScreen::DialogOpen() const { return _deleteDialog->Visible() || _queue->Visible(); }

// ---- Server messages ----

void CharacterSelectScreen::OnMessage(const Proto::ServerMessage& message) {
    if (auto* notice = message.As<Proto::ErrorNotice>()) {
        _busy = false;
        // An error that arrives while the delete dialog is open is taken as the answer to the
        // deletion. It is shown inside the dialog, and _deleting is dropped so that a later list
        // announces nothing.
        if (_deleteDialog->Visible()) {
            _deleting.reset();
            Refresh();
            _deleteDialog->Refused(notice->Text);
            return;
        }
        // Any other error ends an attempt to enter, so the queue dialog and the passage are
        // removed before the text is shown.
        _queue->Dismiss();
        CancelEnter();
        Refresh();
        SetStatus(notice->Text, true);
        return;
    }
    if (auto* queue = message.As<Proto::QueuePosition>()) return OnQueue(*queue);
    if (auto* list = message.As<Proto::CharacterList>()) {
        // Empty unless a deletion is pending, so a list that comes for another reason is shown
        // without a notice.
        const std::optional<std::string> deleted = _deleting;
        App::Main& main = _main;
        main.ShowCharacters(*list, _email, false); // frees this screen: touch nothing of it below
        if (deleted)
            if (auto* next = dynamic_cast<CharacterSelectScreen*>(main.Characters())) next->Notice(*deleted + " fue borrado.");
        return;
    }
    if (auto* enter = message.As<Proto::EnterWorld>()) {
        _queue->Dismiss();
        App::Main& main = _main;
        // Looked up before EnterGame, because Overlay is a member function and this screen might
        // not survive that call.
        EnterOverlay* overlay = Overlay();
        main.EnterGame(*enter);
        // With no game to reveal the overlay would hold its frozen frame for ever.
        if (!main.Game() && overlay) overlay->Cancel();
        return;
    }
}

void CharacterSelectScreen::OnQueue(const Proto::QueuePosition& message) {
    // Read before Apply can change it: only the step into waiting cancels the passage and sets the
    // text, while later place updates leave both alone.
    const bool wasWaiting = _queue->Model.Waiting();
    const int result = _queue->Apply(message, [this] { _main.Net().Send(Proto::LeaveQueueRequest{}); });
    if (result == 1) {
        if (wasWaiting) return;
        CancelEnter();
        SetStatus(QueueWaitText, false);
    } else if (result == 2) {
        SetStatus(QueueTurnText, false);
        _queue->AfterLetterGone([this] { BeginEnter(); });
    } else if (result == 3) {
        // Having left the queue, the player can choose again, so Refresh must follow to enable the
        // buttons.
        _busy = false;
        Refresh();
        SetStatus(QueueLeftText, false);
    }
}

void CharacterSelectScreen::SetStatus(const std::string& text, bool error) {
    _status->SetText(text);
    _status->LabelSettings()->SetFontColor(error ? P::Blood : P::Azure);
}

// ---- Keys and frames ----

void CharacterSelectScreen::_Input(const Ref<InputEvent>& event) {
    auto* key = dynamic_cast<InputEventKey*>(event.get());
    // Repeats are ignored, since holding Escape would otherwise open and close the exit window
    // over and over.
    if (!key || !key->Pressed() || key->Echo() || key->Keycode() != Key::Escape) return;
    if (!Core::FormRules::EscapeToggles(Visible(), _exit->Visible(), DialogOpen())) return;
    _exit->Toggle();
    if (Viewport* vp = GetViewport()) vp->SetInputAsHandled();
}

void CharacterSelectScreen::_UnhandledInput(const Ref<InputEvent>& event) {
    // Keys act on the cards only when no dialog or exit window is up, so Enter typed there cannot
    // start the game behind it.
    if (DialogOpen() || _exit->Visible() || !Visible()) return;
    auto* key = dynamic_cast<InputEventKey*>(event.get());
    if (!key || !key->Pressed()) return;
    const Key code = key->Keycode();
    // Enter must be a fresh press, but the arrows accept repeats, so holding one walks along the
    // cards.
    if ((code == Key::Enter || code == Key::KpEnter) && !key->Echo()) Play(false, false);
    else if (code == Key::Left) Select(_slots.Selected() - 1);
    else if (code == Key::Right) Select(_slots.Selected() + 1);
    else return;
    // Reached only when a key was used; other keys return above and stay available to the rest of
    // the program.
    if (Viewport* vp = GetViewport()) vp->SetInputAsHandled();
}

void CharacterSelectScreen::_Process(double) {
    // Everything is placed anew each frame from the frame's current rectangle, so the stage,
    // embers, hero and labels follow a change of layout together.
    const Rect2 frame = _frame->GetGlobalRect();
    const Rect2 lens(frame.Position.X + LensInset, frame.Position.Y + LensInset, frame.Size.X - 2 * LensInset,
                     frame.Size.Y - 2 * LensInset);
    // Whole pixels keep the figure and the ground aligned. With the lens at 7 and 367 wide the
    // middle is 190.5, which rounds to the even 190.
    const Vector2 focus(RoundEven(lens.Position.X + lens.Size.X * 0.5f), RoundEven(lens.Position.Y + lens.Size.Y * FeetAt));
    _stage->SetLens(lens);
    _stage->SetFocusPoint(focus);
    _embers->SetPosition(lens.Position);
    _embers->SetSize(lens.Size);
    // The offset puts the centre of the hero's tile, not the corner of the widget, on the focus
    // point.
    _hero->SetPosition(focus - _hero->TileCenter());
    _heroName->SetSize({HeroLabelWidth, 0});
    _heroName->SetPosition({focus.X - HeroLabelWidth / 2, focus.Y + HeroNameDrop});
    _heroTag->SetSize({HeroLabelWidth, 0});
    _heroTag->SetPosition({focus.X - HeroLabelWidth / 2, focus.Y + HeroTagDrop});
    // The hero takes the new look only once the stage has swapped to the new place, so it never stands in the old one.
    const Proto::CharacterEntry* entry = _slots.TryGetSelected();
    if (entry && _heroShown != _slots.Selected() && _stage->Showing(entry->Map, entry->X, entry->Y)) ShowHero(*entry);
    // The stage's own fade drives the hero and its labels, so they appear and vanish with the
    // place.
    const float a = _stage->Shown();
    // A dead character is tinted blue and kept translucent: at a fade of 0.5 its alpha is 0.275,
    // against 0.5 for a living one.
    _hero->SetModulate(_heroDead ? Color(0.72f, 0.82f, 0.95f, 0.55f * a) : Color(1, 1, 1, a));
    _heroName->SetModulate(Color(1, 1, 1, a));
    _heroTag->SetModulate(Color(1, 1, 1, a));
}

} // namespace Morvek::UI
