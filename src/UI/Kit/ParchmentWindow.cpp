/*
 * Assembles a framed window with a title banner, a closing seal and a scrolling body, and keeps it
 * sized and placed in its parent. The parts are made in the constructor and join the tree in
 * _Ready. Sizes flow outwards: the body's minimum goes through FitToView, which caps it to the
 * room there is, into the scroll area, the frame and the window; a resize then leads to
 * PlaceChrome and Reposition. The seal and Escape only emit CloseRequested, so a listener has to
 * call Close.
 */
#include "UI/Kit/ParchmentWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Models/WindowPlacement.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/MorvekTheme.h"
#include "engine/core/StringUtil.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"
#include "engine/scene/Node.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/MarginContainer.h"
#include "engine/scene/gui/TextureStretch.h"
#include "engine/scene/gui/Theme.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {
// Lower bound first, so bounds that cross (a tiny viewport) give the lower one.
float ClampLow(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// Null without a parent or when it is not a Control; the callers then skip fitting and placing.
Control* ParentControl(const Node* node) { return dynamic_cast<Control*>(node->GetParent()); }
} // namespace

ParchmentWindow::ParchmentWindow(const std::string& title)
    : _frame(new PanelContainer()), _header(new Panel()), _banner(new PanelContainer()), _title(new engine::Label()),
      _close(new TextureButton()), _body(new VBoxContainer()), _scroll(new ScrollContainer()) {
    _frame->SetName("Frame");
    _frame->SetAnchorsPreset(LayoutPreset::FullRect);
    _frame->SetMouseFilter(MouseFilterEnum::Stop);

    _header->SetName("Header");
    _header->SetMouseFilter(MouseFilterEnum::Stop);
    _header->SetMouseDefaultCursorShape(CursorShape::Move);
    _header->AddThemeStyleboxOverride("panel", MorvekTheme::Box("window_header"));

    _banner->SetName("Banner");
    _banner->SetMouseFilter(MouseFilterEnum::Stop);
    _banner->SetMouseDefaultCursorShape(CursorShape::Move);
    _banner->AddThemeStyleboxOverride("panel", MorvekTheme::Box("banner"));

    _title->SetName("Title");
    _title->SetHorizontalAlignment(HorizontalAlignment::Center);
    _title->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Title(), MorvekTheme::SizeWindowTitle, MorvekTheme::Palette::ParchInk));

    _close->SetName("Seal");
    _close->SetTooltipText("Cerrar (Esc)");
    _close->SetMouseDefaultCursorShape(CursorShape::PointingHand);
    _close->SetIgnoreTextureSize(true);
    _close->SetStretchMode(StretchModeEnum::KeepAspectCentered);
    _close->SetTextureFilter(TextureFilterEnum::LinearWithMipmaps);

    _body->SetName("Body");
    _body->SetSizeFlagsHorizontal(ExpandFill);
    _body->SetSizeFlagsVertical(ExpandFill);

    _scroll->SetName("Scroll");
    _scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Auto);
    _scroll->SetVerticalScrollMode(ScrollContainer::ScrollMode::Auto);
    _scroll->SetFollowFocus(true);
    _scroll->SetSizeFlagsHorizontal(ExpandFill);
    _scroll->SetSizeFlagsVertical(ExpandFill);

    SetTitle(title);
    Hide();
    SetMouseFilter(MouseFilterEnum::Stop);
}

// Placed parts are freed with their parents. The veil is a sibling of the window, so it has to be
// freed separately.
ParchmentWindow::~ParchmentWindow() {
    // Parts not placed yet (the window never entered the tree) belong to nobody else.
    for (Node* part : std::initializer_list<Node*>{_frame, _header, _banner, _title, _close, _body, _scroll})
        if (!part->GetParent()) delete part;
    // A modal veil must not outlive its window and keep blocking the screen.
    if (ColorRect* veil = _veil.Get()) veil->QueueFree();
}

std::string ParchmentWindow::Title() const { return _title->Text(); }

void ParchmentWindow::SetTitle(const std::string& title) { _title->SetText(Str::ToUpper(title)); }

void ParchmentWindow::_Ready() {
    // The parts may be added only once, even if _Ready runs again.
    if (_chromeBuilt) return;
    _chromeBuilt = true;
    if (!Theme()) SetTheme(MorvekTheme::Get());

    AddChild(_frame);
    auto* margin = new MarginContainer();
    margin->SetName("Margin");
    margin->AddThemeConstantOverride("margin_top", BodyTop);
    // The nesting is frame, margin, scroll, body; the top margin keeps the content clear of the
    // banner.
    _frame->AddChild(margin);
    margin->AddChild(_scroll);
    _scroll->AddChild(_body);
    if (_fillView) _scroll->SetVerticalScrollMode(ScrollContainer::ScrollMode::Disabled);

    // _GetMinimumSize reads the frame, so a change there has to be passed on to the window. A
    // change of the body starts a new fit instead.
    _frame->MinimumSizeChanged.Connect([this] { UpdateMinimumSize(); }, this);
    _body->MinimumSizeChanged.Connect([this] { FitToView(true); }, this);

    AddChild(_header);
    _header->GuiInput.Connect([this](const Ref<InputEvent>& e) { OnBannerInput(e); }, this);

    _banner->AddChild(_title);
    AddChild(_banner);
    _banner->GuiInput.Connect([this](const Ref<InputEvent>& e) { OnBannerInput(e); }, this);
    // A new title can change the banner's width, which then has to be centred again.
    _banner->Resized.Connect([this] { PlaceChrome(); }, this);
    Resized.Connect([this] { PlaceChrome(); }, this);

    _close->SetTextureNormal(MorvekTheme::Tex("seal_close"));
    _close->SetTextureHover(MorvekTheme::Tex("seal_close_hover"));
    _close->SetTexturePressed(MorvekTheme::Tex("seal_close_pressed"));
    _close->SetVisible(_closable);
    _close->Pressed.Connect([this] { CloseRequested.Emit(); }, this);
    // Added last, so the seal lies over the header and the banner and gets the clicks first.
    AddChild(_close);

    UpdateMinimumSize();
    PlaceChrome();
}

Vector2 ParchmentWindow::_GetMinimumSize() const { return _frame->GetCombinedMinimumSize(); }

void ParchmentWindow::PlaceChrome() {
    if (!_dragging) Reposition();
    const float w = Size().X;
    _header->SetPosition({0, 0});
    _header->SetSize({w, HeaderHeight});

    Vector2 m = _banner->GetCombinedMinimumSize();
    // The banner aims for a share of the window's width but grows at most BannerGrowth beyond its
    // content. It also leaves BannerFreeHeader of the header free, unless the title itself needs
    // that room: m.X is the floor in both limits.
    float bw = std::min(std::max(m.X, std::min(BannerMaxShare * w, m.X + BannerGrowth)), std::max(m.X, w - BannerFreeHeader));
    float bh = std::max(BannerMinHeight, m.Y);
    _banner->SetSize({bw, bh});
    // Centred on the header both ways, so a taller banner sticks out equally above and below.
    _banner->SetPosition({(w - bw) / 2, (HeaderHeight - bh) / 2});

    _close->SetSize(SealSize);
    _close->SetPosition({w - SealRight, SealTop});
}

// Gives the scroll area the size its body wants, limited to the room in the parent or in the
// layer's focus area. Returns true only when that size changed; a parent without a size yet leaves
// all as it was.
bool ParchmentWindow::FitToView(bool reposition) {
    Control* parent = ParentControl(this);
    if (!parent || parent->Size().X <= 0 || parent->Size().Y <= 0) return false;
    auto* layer = dynamic_cast<WindowLayer*>(parent);
    Vector2 available = layer ? layer->Focus().Size : parent->Size();

    Vector2 wanted = _body->GetCombinedMinimumSize();
    constexpr float Unbounded = std::numeric_limits<float>::max();
    // A size no room can hold, so the limit below always wins and the window fills that direction.
    if (_fillView) wanted = {Unbounded, Unbounded};
    if (_fillWidth) wanted.X = Unbounded;

    // What the frame and margins take around the scroll area. With 800 available and 60 of this,
    // 740 are left: a body of 900 gets 740 and scrolls, one of 500 gets 500. MinScroll is the
    // floor when the room is smaller.
    Vector2 chrome = _frame->GetCombinedMinimumSize() - _scroll->GetCombinedMinimumSize();
    float lx = std::max(MinScroll, std::floor(available.X - chrome.X));
    float ly = std::max(MinScroll, std::floor(available.Y - chrome.Y));
    Vector2 fitted(std::min(wanted.X, lx), std::min(wanted.Y, ly));

    // This ends the loop: ResetSize below can raise Resized, which comes back here through
    // PlaceChrome and Reposition. _fit is therefore stored before anything is resized.
    if (fitted == _fit) return false;
    Vector2 old = _fit;
    _fit = fitted;
    _scroll->SetCustomMinimumSize(fitted);
    // A larger minimum pushes the window out by itself, but a smaller one does not pull it in.
    if (fitted.X < old.X || fitted.Y < old.Y) ResetSize();
    if (reposition) Reposition();
    return true;
}

void ParchmentWindow::Reposition() {
    if (!Visible() || _dragging) return;
    Control* parent = ParentControl(this);
    if (!parent || parent->Size().X <= 0 || parent->Size().Y <= 0) return;
    // Passes false because true would call Reposition again from here.
    FitToView(false);
    const Vector2 ps = parent->Size();
    Vector2 pos;
    // A window the user has dragged keeps its place and is only pulled back inside the parent; one
    // larger than the parent goes to 0. An untouched window is placed anew each time.
    if (_moved) {
        pos = {ClampLow(Position().X, 0, std::max(0.0f, ps.X - Size().X)), ClampLow(Position().Y, 0, std::max(0.0f, ps.Y - Size().Y))};
    } else {
        auto* layer = dynamic_cast<WindowLayer*>(parent);
        Rect2 whole({0, 0}, ps);
        pos = Core::WindowPlacement::Place(layer ? layer->Focus() : whole, whole, Size());
    }
    if (pos != Position()) SetPosition(pos);
}

void ParchmentWindow::OnBannerInput(const Ref<InputEvent>& event) {
    if (!_draggable) return;
    if (auto* button = dynamic_cast<InputEventMouseButton*>(event.get())) {
        // The press starts a drag and the release ends it; motion in between moves the window.
        if (button->ButtonIndex() == MouseButton::Left) _dragging = button->Pressed();
        return;
    }
    auto* motion = dynamic_cast<InputEventMouseMotion*>(event.get());
    if (!motion || !_dragging) return;
    _moved = true;
    Vector2 view = GetViewportRect().Size;
    Vector2 p = Position() + motion->Relative();
    // At least DragKeepVisible pixels stay in view at the left and right, and the top edge cannot
    // leave the view, so the banner can be grabbed again.
    p.X = ClampLow(p.X, DragKeepVisible - Size().X, view.X - DragKeepVisible);
    p.Y = ClampLow(p.Y, 0, view.Y - DragKeepBottom);
    SetPosition(p);
}

void ParchmentWindow::Open() {
    Control* parent = ParentControl(this);
    // The veil is made on the first modal opening and then reused. It goes into the parent, since
    // it has to cover the other windows too.
    if (_modal && !_veil && parent) {
        auto* veil = new ColorRect(MorvekTheme::Palette::Veil);
        veil->SetName("Veil");
        veil->SetMouseFilter(MouseFilterEnum::Stop);
        veil->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
        parent->AddChild(veil);
        parent->MoveChild(veil, GetIndex());
        _veil = veil;
    }
    if (ColorRect* veil = _veil.Get()) {
        veil->Show();
        // The veil comes forward first and the window after it, which leaves the veil between this
        // window and the rest.
        veil->MoveToFront();
    }
    // Must come before the placing, as Reposition ignores a hidden window.
    Show();
    MoveToFront();

    _moved = false;
    _dragging = false;
    // No fit can equal this size, so FitToView does its work again. It also sees no shrinking from
    // -1, which is why ResetSize is called here.
    _fit = {-1, -1};
    FitToView(false);
    ResetSize();
    Reposition();

    // Taken after the final size is known, so the window unfolds from its middle. The old tween is
    // stopped first, or both would drive the scale and the opacity.
    SetPivotOffset(Size() / 2);
    if (_tween) _tween->Kill();
    SetScale({1.0f, OpenScaleY});
    SetModulate(Color(1, 1, 1, 0));
    _tween = CreateTween();
    _tween->SetParallel(true).SetEase(Tween::EaseType::Out).SetTrans(Tween::TransitionType::Cubic);
    _tween->TweenProperty(this, "scale", Vector2(1, 1), OpenSeconds);
    _tween->TweenProperty(this, "modulate:a", 1.0, OpenSeconds);
}

// A half-done opening may leave the scale and opacity in between; Open sets both again. The veil
// is hidden and kept for the next time.
void ParchmentWindow::Close() {
    if (_tween) _tween->Kill();
    Hide();
    _dragging = false;
    if (ColorRect* veil = _veil.Get()) veil->Hide();
}

void ParchmentWindow::_UnhandledKeyInput(const Ref<InputEvent>& event) {
    // A hidden window, or one that may not be closed, leaves Escape to others.
    if (!Visible() || !_closable) return;
    auto* key = dynamic_cast<InputEventKey*>(event.get());
    if (!key || !key->Pressed() || key->Keycode() != Key::Escape) return;
    CloseRequested.Emit();
    // Marks the key as used, so one Escape does not go on to close another window as well.
    if (Viewport* vp = GetViewport()) vp->SetInputAsHandled();
}

} // namespace Morvek::UI
