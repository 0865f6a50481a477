/*
 * Draws a character's head as a square face cut from its texture page, and adds the hover light,
 * frame and badge of the clickable control. DrawFace looks up the head's graphic, waits for its
 * page, and takes the cut face from a cache shared by all portraits and by DrawHead callers. When
 * the page is not loaded, _Draw sets _pending and _Process keeps asking for redraws until it is.
 */
#include "UI/Kit/FacePortrait.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "Core/Models/FaceSquare.h"
#include "Core/Models/FigureFit.h"
#include "Gfx/TextureStore.h"
#include "UI/Kit/ClickSound.h"
#include "UI/Kit/Glow.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Time.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

FacePortrait::FacePortrait(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, float size)
    : _gfx(gfx), _chars(chars) {
    SetCustomMinimumSize({size, size});
    SetMouseFilter(MouseFilterEnum::Stop);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    SetFocusMode(FocusModeEnum::None);
    SetTextureFilter(TextureFilterEnum::Linear);
    SetTooltipText("Estadísticas del personaje");
    MouseEntered.Connect([this] { _hover = true; }, this);
    MouseExited.Connect([this] { _hover = false; }, this);
}

void FacePortrait::SetHead(int32_t head) {
    if (head == _head) return;
    _head = head;
    QueueRedraw();
}

void FacePortrait::SetFramed(bool on) {
    if (on == _framed) return;
    _framed = on;
    QueueRedraw();
}

void FacePortrait::SetBadge(bool on) {
    if (on == _badge) return;
    _badge = on;
    QueueRedraw();
}

void FacePortrait::Click() {
    PlayClick();
    Pressed.Emit();
}

void FacePortrait::_GuiInput(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!mb || mb->ButtonIndex() != MouseButton::Left || !mb->IsPressed()) return;
    Click();
    AcceptEvent();
}

void FacePortrait::_Process(double delta) {
    const float target = _hover ? 1.0f : 0.0f;
    // The light takes FadeSeconds for a full fade whatever the frame rate; a frame of 0.018
    // seconds moves it by 0.1.
    if (!Mathf::IsEqualApprox(_glow, target)) {
        _glow = Mathf::MoveToward(_glow, target, float(delta) / FadeSeconds);
        // At rest the control redraws only while hovered or badged, because both pulses are
        // computed from the clock inside _Draw.
        QueueRedraw();
    } else if (_hover || _badge) {
        QueueRedraw();
    }
    if (_pending) {
        _pending = false;
        QueueRedraw();
    }
}

Rect2 FacePortrait::Fit(Rect2 rect, Vector2 size) {
    // An empty size would divide by zero, so it yields an empty rectangle at the centre.
    if (size.X <= 0 || size.Y <= 0) return Rect2(rect.GetCenter(), {0, 0});
    // The smaller ratio keeps the whole picture inside: 20 by 10 in a 40 by 40 square scales by 2
    // to 40 by 20, placed 10 down.
    const float s = std::min(rect.Size.X / size.X, rect.Size.Y / size.Y);
    const Vector2 scaled = size * s;
    return Rect2(rect.Position + (rect.Size - scaled) / 2, scaled);
}

const Ref<Texture2D>& FacePortrait::Light() {
    static Ref<Texture2D> light = Glow::Radial(P::Candle, 0.95f, 0.45f, 0.45f, 64, {0.5f, 0.5f}, {0.5f, 0.0f});
    return light;
}

Ref<Texture2D> FacePortrait::Face(int32_t gfx, const Ref<Texture2D>& page, Rect2i region) {
    // The cache is keyed by the graphic number alone, so page and region count only on the first
    // call. A stored null also returns here, which avoids repeating a failed cut on every draw.
    if (auto it = _faces.find(gfx); it != _faces.end()) return it->second;
    Ref<Image> image = page ? page->GetImage() : nullptr;
    if (!image || image->IsEmpty()) return _faces[gfx] = nullptr;
    if (image->IsCompressed()) image->Decompress();
    Ref<Image> cut = image->GetRegion(region);
    if (!cut || cut->IsEmpty()) return _faces[gfx] = nullptr;
    // AlphaBox is handed the raw bytes, so the pixel layout has to be fixed first.
    cut->Convert(Image::Format::Rgba8);
    const int32_t w = cut->GetWidth(), h = cut->GetHeight();
    Rect2i keep = Core::FigureFit::AlphaBox(std::span<const uint8_t>(cut->GetData()), w, h, CropThreshold);
    // With no pixel box found at the threshold, the whole frame is kept instead of giving up.
    if (keep.Size.X <= 0 || keep.Size.Y <= 0) keep = Rect2i(0, 0, w, h);
    const Core::FaceSquare square = Core::FaceSquare::Of(keep, w, h, FaceMargin);
    if (square.Side <= 0) return _faces[gfx] = nullptr;
    Ref<Image> face = Image::Create(square.Side, square.Side, false, Image::Format::Rgba8);
    face->BlitRect(cut, square.Source, square.Destination);
    // Spreads edge colours into the transparent pixels, so that linear filtering does not blend a
    // dark fringe into the outline.
    face->FixAlphaEdges();
    Ref<Texture2D> texture = ImageTexture::CreateFromImage(face);
    return _faces[gfx] = texture;
}

void FacePortrait::DrawFace(CanvasItem* canvas, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                            int32_t head, Rect2 rect, Color modulate, bool& ready) {
    const Core::Data::HeadingGfx* record = chars.Head(head);
    // Unknown heads and graphics without a page draw nothing and leave ready alone, so callers do
    // not retry for them. Only a page still loading sets it false, and the caller must start it at
    // true.
    if (!record) return;
    const int32_t number = (*record)[2];
    const Core::Data::GfxRecord* frame = gfx.FirstFrame(number);
    if (!frame || frame->Page == 0) return;
    if (!Gfx::TextureStore::Ensure(frame->Page)) {
        ready = false;
        return;
    }
    Ref<Texture2D> page = Gfx::TextureStore::Get(frame->Page);
    if (!page) return;
    const Rect2i region(frame->X, frame->Y, frame->Width, frame->Height);
    if (Ref<Texture2D> face = Face(number, page, region)) {
        canvas->DrawTextureRect(face, Fit(rect, face->GetSize()), false, modulate);
        return;
    }
    // Without a cut face the uncropped frame is drawn straight from the page.
    const Rect2 src(float(frame->X), float(frame->Y), float(frame->Width), float(frame->Height));
    canvas->DrawTextureRectRegion(page, Fit(rect, src.Size), src, modulate, false, true);
}

bool FacePortrait::DrawHead(CanvasItem* canvas, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                            int32_t head, Rect2 rect, Color modulate) {
    bool ready = true;
    DrawFace(canvas, gfx, chars, head, rect, modulate, ready);
    return ready;
}

void FacePortrait::_Draw() {
    const float w = Size().X, h = Size().Y;
    const Rect2 all(0, 0, w, h);
    const double t = double(Time::GetTicksMsec());
    if (_glow > 0) {
        // Pulses between 0.7 and 1 about every 1.6 seconds, scaled by the fade. The light reaches
        // 0.28 of the width past each side, under everything drawn after it.
        const float pulse = float(std::sin(t / 260)) * 0.15f + 0.85f;
        DrawTextureRect(Light(), all.Grow(0.28f * w), false, Color(1, 1, 1, pulse * _glow));
    }
    Rect2 faceRect = all;
    if (_framed) {
        const Vector2 c(w / 2, h / 2);
        const float r = std::min(w, h) / 2;
        // The discs are painted from back to front, each smaller one leaving a thin ring of the
        // one before.
        DrawCircle(c + Vector2(0, 1.5f), r, Color(0, 0, 0, 0.55f));
        DrawCircle(c, r, P::SteelHi);
        DrawCircle(c, r - 1, P::BurnDark);
        DrawArc(c, r - 2, 0, Mathf::Tau, 48, P::Gold, 1.4f, true);
        DrawCircle(c, r - 2.8f, Rgb(0x1a1515));
        DrawArc(c, r - 3.4f, 1.1f * Mathf::Pi, 1.9f * Mathf::Pi, 24, Color(P::GoldHi, 0.1f), 2, true);
        faceRect = all.Grow(-3);
    }
    // The face brightens with the light, up to 1.22 at full glow.
    const float b = 1 + 0.22f * _glow;
    bool ready = true;
    DrawFace(this, _gfx, _chars, _head, faceRect, Color(b, b, b, 1), ready);
    if (!ready) _pending = true;
    if (_badge) {
        const float x = w - 5;
        const float pulse = float(std::sin(t / 290)) * 0.5f + 0.5f;
        DrawTextureRect(Glow::Texture(), Rect2(x - 10, -5, 20, 20), false, Color(P::Candle, pulse * 0.5f + 0.35f));
        DrawCircle({x, 5}, 5, P::BurnDark);
        DrawCircle({x, 5}, 3.8f, P::WaxHi);
        DrawCircle({x - 1, 4}, 1.3f, P::Candle);
    }
}

}
