/*
 * Builds notice and question panels, stacks them and takes them away again. Show and ShowAsk
 * assemble a panel, hand it to Push, then start the tweens and a backup timer. Buttons, finished
 * tweens, timers and eviction all end in Dismiss, which acts only on ids still in _live. Several
 * of these can therefore fire for one toast, in whatever order, and only the first has an effect.
 * Callbacks carry the toast's id instead of its pointer, because the panel may be gone by then.
 */
#include "UI/Kit/Toasts.h"

#include <algorithm>

#include "UI/MorvekTheme.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Tween.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/TextureButton.h"
#include "engine/scene/gui/TextureStretch.h"
#include "engine/scene/resources/Font.h"

namespace Morvek::UI {

namespace {
engine::Label* TextLabel(const std::string& text, const Ref<Font>& font, int size, Color color) {
    auto* label = new engine::Label(text);
    label->SetLabelSettings(MorvekTheme::Label(font, size, color));
    return label;
}
} // namespace

Toasts::Toasts() {
    SetName("Toasts");
    SetMouseFilter(MouseFilterEnum::Ignore);
    AddThemeConstantOverride("separation", 6);
    SetAlignment(AlignmentMode::Begin);
}

// A kind other than Success, Warning or Error gets the info icon.
TextureRect* Toasts::Icon(ToastKind kind) {
    const char* name = kind == ToastKind::Success ? "icon_success" : kind == ToastKind::Warning ? "icon_warning" : kind == ToastKind::Error ? "icon_error" : "icon_info";
    auto* icon = new TextureRect();
    icon->SetName("Icon");
    icon->SetTexture(MorvekTheme::Tex(name));
    // With the texture's own size ignored, the 30 by 30 minimum below decides the space the icon
    // takes.
    icon->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    icon->SetStretchMode(StretchModeEnum::KeepAspectCentered);
    icon->SetCustomMinimumSize({30, 30});
    icon->SetSizeFlagsVertical(ShrinkCenter);
    return icon;
}

// A zero height in minSize leaves the height to the panel's content.
PanelContainer* Toasts::NewPanel(Vector2 minSize) {
    auto* panel = new PanelContainer();
    panel->SetThemeTypeVariation("PanelNote");
    panel->SetMouseFilter(MouseFilterEnum::Ignore);
    panel->SetSizeFlagsHorizontal(ShrinkCenter);
    panel->SetCustomMinimumSize(minSize);
    return panel;
}

// The two orders run opposite ways: the new panel becomes child 0, the top of the column, while
// its id goes to the back of _live, so front() is the oldest. With four live toasts a fifth makes
// the size 5, and one Dismiss brings it back to 4. The loop ends because Dismiss erases the id
// before it looks for the panel.
void Toasts::Push(PanelContainer* panel) {
    AddChild(panel);
    MoveChild(panel, 0);
    _live.push_back(panel->GetInstanceId());
    while (int(_live.size()) > MaxToasts) Dismiss(_live.front(), true);
}

// Backup removal that does not depend on a tween finishing. Outside the tree there is no SceneTree
// to make a timer, so nothing is started.
void Toasts::StartSafetyTimer(ObjectId toast, double seconds, std::function<void()> before) {
    if (!IsInsideTree()) return;
    Ref<SceneTreeTimer> timer = GetTree()->CreateTimer(seconds, true, false, true);
    timer->Timeout.Connect(
        [this, toast, before] {
            // Runs even if the toast has already left _live; only the Dismiss after it checks
            // that.
            if (before) before();
            Dismiss(toast, true);
        },
        this);
}

void Toasts::Show(ToastKind kind, const std::string& title, std::optional<std::string> body) {
    PanelContainer* panel = NewPanel(NoticeMinSize);
    panel->SetName("Toast");
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 10);
    panel->AddChild(row);
    row->AddChild(Icon(kind));

    auto* text = new VBoxContainer();
    text->SetSizeFlagsHorizontal(ExpandFill);
    text->AddThemeConstantOverride("separation", 0);
    text->AddChild(TextLabel(title, MorvekTheme::Fonts::Heading(), 15, MorvekTheme::Palette::Ink));
    // An empty body counts as none, so it adds no blank line under the title.
    if (body && !body->empty()) text->AddChild(TextLabel(*body, MorvekTheme::Fonts::Body(), 14, MorvekTheme::Palette::InkSoft));
    row->AddChild(text);

    auto* seal = new TextureButton();
    seal->SetName("Seal");
    seal->SetTextureNormal(MorvekTheme::Tex("seal_close"));
    seal->SetTextureHover(MorvekTheme::Tex("seal_close_hover"));
    seal->SetTexturePressed(MorvekTheme::Tex("seal_close_hover"));
    seal->SetIgnoreTextureSize(true);
    seal->SetStretchMode(StretchModeEnum::KeepAspectCentered);
    seal->SetTextureFilter(TextureFilterEnum::LinearWithMipmaps);
    seal->SetCustomMinimumSize({18, 18});
    seal->SetSizeFlagsVertical(ShrinkBegin);
    seal->SetFocusMode(FocusModeEnum::None);
    seal->SetMouseDefaultCursorShape(CursorShape::PointingHand);
    seal->SetTooltipText("Cerrar");
    const ObjectId id = panel->GetInstanceId();
    seal->Pressed.Connect([this, id] { Dismiss(id); }, this);
    row->AddChild(seal);

    Push(panel);

    panel->SetModulate(Color(1, 1, 1, 0));
    panel->SetScale({1.0f, 0.6f});
    // Pivot at the top edge, so the growth from 0.6 to full height runs downwards; it is set again
    // on each resize because the width comes from the layout.
    panel->Resized.Connect([panel] { panel->SetPivotOffset({panel->Size().X / 2, 0}); }, panel);
    const double wait = kind == ToastKind::Error ? ErrorSeconds : Seconds;
    Ref<Tween> tween = panel->CreateTween();
    tween->TweenProperty(panel, "modulate:a", 1.0, InSeconds).SetEase(Tween::EaseType::Out);
    // Parallel joins the growth to the fade-in; the wait, the fade-out and the callback then
    // follow one after another.
    tween->Parallel().TweenProperty(panel, "scale", Vector2(1, 1), InSeconds).SetEase(Tween::EaseType::Out).SetTrans(Tween::TransitionType::Cubic);
    tween->TweenInterval(wait);
    tween->TweenProperty(panel, "modulate:a", 0.0, OutSeconds);
    // The panel is already transparent here, so it is freed without a second fade.
    tween->TweenCallback([this, id] { Dismiss(id, true); });

    // The tween of a normal notice lasts 0.18 + 4.5 + 0.3 = 4.98 s and the timer fires at 5.5 s,
    // so in the usual case it finds the id gone and does nothing.
    StartSafetyTimer(id, wait + SafetySeconds);
}

// The returned panel is freed when the toast is dismissed, so the pointer must not be used after
// that.
Control* Toasts::ShowAsk(const std::string& title, const std::string& body, const std::string& yes, std::function<void()> onYes,
                         const std::string& no, std::function<void()> onNo, double seconds) {
    PanelContainer* panel = NewPanel(QuestionMinSize);
    panel->SetName("Question");
    const ObjectId id = panel->GetInstanceId();
    // Shared by both buttons, the expiry tween and the timer, so an answer through one of them is
    // seen by the others.
    auto answer = std::make_shared<Answer>();
    answer->yes = std::move(onYes);
    answer->no = std::move(onNo);

    auto* column = new VBoxContainer();
    // The containers ignore the mouse so that only the buttons catch clicks, not the space around
    // them.
    column->SetMouseFilter(MouseFilterEnum::Ignore);
    column->AddThemeConstantOverride("separation", 6);
    panel->AddChild(column);

    auto* row = new HBoxContainer();
    row->SetMouseFilter(MouseFilterEnum::Ignore);
    row->AddThemeConstantOverride("separation", 10);
    TextureRect* icon = Icon(ToastKind::Info);
    icon->SetMouseFilter(MouseFilterEnum::Ignore);
    row->AddChild(icon);
    auto* text = new VBoxContainer();
    text->SetSizeFlagsHorizontal(ExpandFill);
    text->SetMouseFilter(MouseFilterEnum::Ignore);
    text->AddThemeConstantOverride("separation", 0);
    text->AddChild(TextLabel(title, MorvekTheme::Fonts::Heading(), 15, MorvekTheme::Palette::Ink));
    text->AddChild(TextLabel(body, MorvekTheme::Fonts::Body(), 14, MorvekTheme::Palette::InkSoft));
    row->AddChild(text);
    column->AddChild(row);

    auto* buttons = new HBoxContainer();
    buttons->SetAlignment(AlignmentMode::End);
    buttons->SetMouseFilter(MouseFilterEnum::Ignore);
    buttons->AddThemeConstantOverride("separation", 8);
    auto* noButton = new engine::Button();
    noButton->SetName("No");
    noButton->SetText(no);
    noButton->SetThemeTypeVariation("ButtonCompact");
    noButton->SetFocusMode(FocusModeEnum::None);
    auto* yesButton = new engine::Button();
    yesButton->SetName("Yes");
    yesButton->SetText(yes);
    yesButton->SetThemeTypeVariation("ButtonPrimary");
    yesButton->SetFocusMode(FocusModeEnum::None);
    buttons->AddChild(noButton);
    buttons->AddChild(yesButton);
    column->AddChild(buttons);

    auto* bar = new ColorRect(MorvekTheme::Palette::Candle);
    bar->SetName("TimeBar");
    bar->SetCustomMinimumSize({0, 2});
    bar->SetMouseFilter(MouseFilterEnum::Ignore);
    column->AddChild(bar);

    Push(panel);

    // The flag is set before the action runs: an action runs at most once and never after the other.
    // A toast already dismissed (evicted, run out) answers nothing.
    auto reply = [this, id, answer](bool accepted) {
        // Dismiss takes the id out of _live at once, so a click during the fade-out is refused
        // too.
        if (answer->answered || std::find(_live.begin(), _live.end(), id) == _live.end()) return;
        answer->answered = true;
        // An empty action is skipped, but the toast still closes. The action runs while the toast
        // is still in _live; if it pushes new toasts that evict this one, the Dismiss below finds
        // nothing to do.
        if (accepted ? answer->yes : answer->no) (accepted ? answer->yes : answer->no)();
        Dismiss(id);
    };
    yesButton->Pressed.Connect([reply] { reply(true); }, this);
    noButton->Pressed.Connect([reply] { reply(false); }, this);

    panel->SetModulate(Color(1, 1, 1, 0));
    panel->CreateTween()->TweenProperty(panel, "modulate:a", 1.0, InSeconds).SetEase(Tween::EaseType::Out);

    // A pivot at the left end makes the bar shrink towards the left.
    bar->Resized.Connect([bar] { bar->SetPivotOffset({0, 0}); }, bar);
    Ref<Tween> expiry = bar->CreateTween();
    expiry->TweenProperty(bar, "scale:x", 0.0, seconds).From(1.0);
    // Running out counts as answered, which shuts out both actions before the fade begins.
    expiry->TweenCallback([this, id, answer] {
        answer->answered = true;
        Dismiss(id);
    });

    StartSafetyTimer(id, seconds + SafetySeconds, [answer] { answer->answered = true; });
    return panel;
}

// Takes the toast out of _live first, which makes repeated calls do nothing. With `now` the panel
// is freed at once, otherwise after a short fade. A fading panel no longer counts towards
// MaxToasts, so more than four can briefly be on screen.
void Toasts::Dismiss(ObjectId toast, bool now) {
    auto it = std::find(_live.begin(), _live.end(), toast);
    if (it == _live.end()) return;
    _live.erase(it);
    auto* panel = dynamic_cast<Control*>(ObjectDB::Get(toast));
    if (!panel) return;
    if (now) {
        panel->QueueFree();
        return;
    }
    Ref<Tween> fade = panel->CreateTween();
    fade->TweenProperty(panel, "modulate:a", 0.0, DismissSeconds);
    // Looked up again by id, since the panel may have been freed during the fade.
    fade->TweenCallback([toast] {
        if (auto* p = dynamic_cast<Node*>(ObjectDB::Get(toast))) p->QueueFree();
    });
}

} // namespace Morvek::UI
