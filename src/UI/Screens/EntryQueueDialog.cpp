/*
 * Keeps the queue window in step with its model. Apply feeds each server position into Model, and
 * the result decides whether the window opens, repaints or closes; between positions _Process
 * advances the model's clock and repaints on a timer. Leaving latches the player's wish to go, so
 * the owner is asked once until the wait ends or the window is opened afresh. AfterLetterGone and
 * Dismiss share _turnPending, through which a dismissal cancels a step still waiting for its
 * frame.
 */
#include "UI/Screens/EntryQueueDialog.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "UI/MorvekTheme.h"
#include "engine/core/Object.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/servers/RenderingServer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {
using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

engine::Label* Centred(const Ref<LabelSettings>& look) {
    auto* label = new engine::Label();
    label->SetHorizontalAlignment(HorizontalAlignment::Center);
    label->SetLabelSettings(look);
    return label;
}

// The minimum width gives the word wrap a line length to break at; the height of 0 leaves the
// label as tall as its text needs.
engine::Label* Paragraph(const std::string& text, const Ref<LabelSettings>& look) {
    auto* label = Centred(look);
    label->SetText(text);
    label->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    label->SetCustomMinimumSize({EntryQueueDialog::TextMinWidth, 0});
    return label;
}
} // namespace

EntryQueueDialog::EntryQueueDialog()
    : ParchmentWindow("Cola de entrada"),
      _place(Centred(MorvekTheme::Label(F::Heading(), 26, P::GoldHi, 2, P::BurnDark))),
      _bar(new StatBar("xp", "Fila")),
      _eta(Centred(MorvekTheme::Label(F::Body(), 16, P::Candle))),
      _waited(Centred(MorvekTheme::Label(F::Italic(), 14, Rgb(0xc8a57a)))),
      _leave(new engine::Button()) {
    SetModal(true);
    _place->SetName("Place");
    _bar->SetName("Bar");
    _bar->SetCustomMinimumSize(BarSize);
    _bar->SetMouseFilter(MouseFilterEnum::Pass);
    _bar->SetSizeFlagsHorizontal(ShrinkCenter);
    _bar->SetTextOverride(std::string());
    _eta->SetName("Eta");
    _waited->SetName("Waited");
    _leave->SetName("Leave");
    _leave->SetText("Salir de la cola");
    _leave->SetThemeTypeVariation("ButtonSoft");
    _leave->SetCustomMinimumSize(LeaveSize);
}

// Until _Ready hands the parts to the body nothing else owns them. Afterwards the tree frees them,
// and deleting them here would free them twice.
EntryQueueDialog::~EntryQueueDialog() {
    if (!_built)
        for (Node* part : std::initializer_list<Node*>{_place, _bar, _eta, _waited, _leave}) delete part;
}

void EntryQueueDialog::_Ready() {
    ParchmentWindow::_Ready();
    if (_built) return;
    _built = true;
    Body()->AddThemeConstantOverride("separation", BodySeparation);
    Body()->AddChild(Paragraph("Hay mucha gente entrando al reino. Tu lugar está guardado: vas a entrar solo cuando sea tu turno.",
                               MorvekTheme::Label(F::Body(), 16, Rgb(0xfed6a0))));
    for (Node* part : std::initializer_list<Node*>{_place, _bar, _eta, _waited}) Body()->AddChild(part);
    // The note is drawn in the soft ink rather than the faded one: faded ink cannot reach a readable
    // contrast on the dark parchment.
    Body()->AddChild(Paragraph("Si se corta la conexión, volvé a entrar enseguida: conservás tu lugar un par de minutos.",
                               MorvekTheme::Label(F::Italic(), 13, P::InkSoft)));
    auto* row = new HBoxContainer();
    row->SetName("LeaveRow");
    row->SetAlignment(BoxContainer::AlignmentMode::Center);
    row->AddChild(_leave);
    Body()->AddChild(row);
    // Both ways out take the same path. Leave does not close the window itself: that comes with a
    // later Apply, CloseDialog or Dismiss.
    _leave->Pressed.Connect([this] { Leave(); }, this);
    CloseRequested.Connect([this] { Leave(); }, this);
}

// A position that arrives while the window is open leaves Leaving as it is, so a late update
// cannot enable the button again after the player asked to go.
int EntryQueueDialog::Apply(const Core::Protocol::QueuePosition& msg, std::function<void()> onLeave) {
    _onLeave = std::move(onLeave);
    const int result = Model.Apply(msg);
    if (result == Core::EntryQueueModel::StateWaiting) {
        if (!Visible()) {
            Leaving = false;
            _leave->SetDisabled(false);
            Open();
        }
        Refresh();
    } else if (result == Core::EntryQueueModel::StateTurn || result == Core::EntryQueueModel::StateLeft) {
        Leaving = false;
        Close();
    }
    return result;
}

void EntryQueueDialog::Refresh() {
    _place->SetText(Model.PlaceText());
    // While leaving, this label holds the farewell text, which an estimate would overwrite.
    if (!Leaving) _eta->SetText(Model.EstimateText());
    _waited->SetText(Model.WaitedText());
    _bar->Set(BarValue(Model.Ratio()), BarScale);
}

// For example 0.0625 gives 62.5 and rounds to 62; a negative ratio gives 0, and 1.5 is held at
// 1000.
int EntryQueueDialog::BarValue(double ratio) {
    return std::min(BarScale, int(std::nearbyint(std::max(0.0, ratio) * BarScale)));
}

void EntryQueueDialog::_Process(double delta) {
    if (!Visible() || !Model.Waiting()) return;
    Model.Step(delta);
    _repaint -= delta;
    if (_repaint <= 0) {
        _repaint = RefreshSeconds;
        Refresh();
    }
}

// The latch and the texts are set before the callback runs, so an owner that calls CloseDialog
// from inside it has the last word on the state.
void EntryQueueDialog::Leave() {
    if (Leaving || !Model.Waiting()) return;
    Leaving = true;
    _leave->SetDisabled(true);
    _eta->SetText("Saliendo de la cola…");
    if (_onLeave) _onLeave();
}

void EntryQueueDialog::CloseDialog() {
    Leaving = false;
    Close();
}

void EntryQueueDialog::AfterLetterGone(std::function<void()> go) {
    _turnPending = true;
    // The subscription lives until the frame is drawn; the dialog may be gone by then.
    auto handle = std::make_shared<int>(-1);
    // The id is captured beside the pointer because a deleted dialog cannot be asked whether it
    // still exists.
    const ObjectId self = GetInstanceId();
    *handle = RenderingServer::FramePostDraw.Connect([this, self, handle, go = std::move(go)] {
        // Disconnecting first makes this a single shot, whichever way the checks below go. The
        // validity test must lead them, since the other two read through the dialog.
        RenderingServer::FramePostDraw.Disconnect(*handle);
        if (!IsInstanceValid(self) || !_turnPending || !IsInsideTree()) return;
        _turnPending = false;
        go();
    }, this);
}

void EntryQueueDialog::Dismiss() {
    _turnPending = false;
    Model.Reset();
    if (Visible()) {
        Leaving = false;
        Close();
    }
}

} // namespace Morvek::UI
