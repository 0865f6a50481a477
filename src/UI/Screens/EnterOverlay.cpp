/*
 * Freezes the current picture in a full-screen texture and plays a shader transition over it until
 * the game is ready. Begin captures the frame and starts the timeline, _Process advances it, and
 * Apply copies its values to the shader and the root control. GameReady tells the timeline when it
 * may go on, while a callback given to Begin can end a wait that lasts too long. Cancel stops the
 * transition early.
 */
#include "UI/Screens/EnterOverlay.h"

#include <algorithm>
#include <exception>

#include "Gfx/ShaderCache.h"
#include "UI/MorvekTheme.h"
#include "engine/core/GD.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/ViewportTexture.h"

namespace Morvek::UI {

namespace {
using P = MorvekTheme::Palette;

// A vec3 uniform takes a colour's red, green and blue.
Color Rgb3(Color c) { return Color(c.R, c.G, c.B, 1); }
} // namespace

EnterOverlay::EnterOverlay() : _mat(Gfx::ShaderCache::Material(Code)), _root(new Control()), _frame(new TextureRect()) {
    // The default answers no, so the overlay keeps waiting until its owner supplies a real check.
    GameReady = [] { return false; };
    _root->SetName("Root");
    _root->SetMouseFilter(Control::MouseFilterEnum::Stop);
    _frame->SetName("Frame");
    _frame->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    _frame->SetStretchMode(TextureRect::StretchModeEnum::Scale);
    _frame->SetMouseFilter(Control::MouseFilterEnum::Ignore);
}

EnterOverlay::~EnterOverlay() {
    // Before _Ready the frame is not yet a child of the root and the root has no parent, so both
    // need deleting here.
    if (!_built) {
        delete _frame;
        delete _root;
    }
}

void EnterOverlay::_Ready() {
    if (_built) return;
    _built = true;
    SetLayer(LayerIndex);
    _root->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _frame->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _frame->SetMaterial(_mat);
    _mat->SetShaderParameter("c_core", Rgb3(P::GoldHi));
    _mat->SetShaderParameter("c_mid", Rgb3(P::Candle));
    _mat->SetShaderParameter("c_edge", Rgb3(P::Wax.Lerp(P::WaxHi, EdgeMix)));
    _mat->SetShaderParameter("c_iron", Rgb3(P::SteelDark));
    _mat->SetShaderParameter("c_coal", Rgb3(P::BurnDark));
    _root->AddChild(_frame);
    AddChild(_root);
    _root->Hide();
}

// Distance from the centre to the farthest corner, measured in screen heights, which is why x is
// scaled by the aspect. A centre of (0.5, 0.5) at aspect 2 gives the length of (1, 0.5), about
// 1.118.
float EnterOverlay::MaxRadius(Vector2 c, float aspect) {
    float best = 0;
    for (Vector2 corner : {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)})
        best = std::max(best, Vector2((corner.X - c.X) * aspect, corner.Y - c.Y).Length());
    return best;
}

// Returns an empty reference when there is no viewport or reading it throws. Begin then returns
// without starting, so the player simply gets no transition.
Ref<Image> EnterOverlay::Capture() {
    if (CaptureForTests) return CaptureForTests();
    Viewport* viewport = GetViewport();
    if (!viewport) return {};
    try {
        return viewport->GetTexture()->GetImage();
    } catch (const std::exception& e) {
        GD::PushWarning(std::string("[enter] frame capture failed: ") + e.what());
        return {};
    }
}

// Takes the focus in pixels. A missing or tiny viewport returns before any state changes, and
// giveUp is then dropped uncalled.
void EnterOverlay::Begin(Vector2 focus, std::function<bool()> giveUp) {
    Viewport* viewport = GetViewport();
    const Rect2 visible = viewport ? viewport->GetVisibleRect() : Rect2();
    const float w = visible.Size.X, h = visible.Size.Y;
    if (w < 1 || h < 1) return;
    // Once active the frame is already frozen: a second press only restarts the pacing.
    if (!Active()) {
        Ref<Image> image = Capture();
        if (!image || image->IsEmpty()) return;
        _frame->SetTexture(ImageTexture::CreateFromImage(image));
    }
    // The shader works in fractions of the screen: a focus of (400, 150) on 800 by 600 becomes
    // (0.5, 0.25).
    const Vector2 centre(focus.X / w, focus.Y / h);
    const float aspect = w / h;
    _mat->SetShaderParameter("center", centre);
    _mat->SetShaderParameter("aspect", aspect);
    _mat->SetShaderParameter("max_r", MaxRadius(centre, aspect));
    _timeline.Begin();
    _giveUp = std::move(giveUp);
    _waited = 0;
    Apply();
}

void EnterOverlay::Cancel() {
    _timeline.Cancel();
    _giveUp = nullptr;
    _root->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    Apply();
}

void EnterOverlay::_Process(double delta) {
    if (!Active()) return;
    const bool ready = GameReady && GameReady();
    // A server that never answers must not leave a frozen frame over the screen, taking the mouse.
    _waited = ready ? 0 : _waited + std::max(delta, 0.0);
    if (!ready && _giveUp && _waited >= AnswerWaitSeconds) {
        // Moved out before the call, so it is asked at most once per Begin. If it answers false,
        // the overlay goes on waiting with no further deadline.
        auto giveUp = std::move(_giveUp);
        _giveUp = nullptr;
        if (giveUp()) return Cancel();
    }
    _timeline.Step(float(delta), ready);
    Apply();
}

// The one place that turns timeline state into visible state, so it must follow each change to the
// timeline.
void EnterOverlay::Apply() {
    _root->SetVisible(Active());
    Color modulate = _root->Modulate();
    modulate.A = _timeline.Alpha();
    _root->SetModulate(modulate);
    _mat->SetShaderParameter("zoom", _timeline.Zoom());
    _mat->SetShaderParameter("blur", _timeline.Blur());
    _mat->SetShaderParameter("flash", _timeline.Flash());
    _mat->SetShaderParameter("dim", _timeline.Dim());
    _mat->SetShaderParameter("open", _timeline.Open());
    if (_timeline.LetsMouseThrough()) _root->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    // Once inactive, drops the captured frame so it is not held between uses, and restores the
    // mouse filter so the next Begin blocks clicks again.
    if (!Active()) {
        _frame->SetTexture({});
        _root->SetMouseFilter(Control::MouseFilterEnum::Stop);
    }
}

} // namespace Morvek::UI
