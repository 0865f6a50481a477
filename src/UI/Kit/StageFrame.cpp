/*
 * Paints a metal border as stacked strokes measured from the control's current size, then a rivet
 * at each corner, and lets the mouse through to what lies beneath.
 */
#include "UI/Kit/StageFrame.h"

#include "UI/MorvekTheme.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

StageFrame::StageFrame() { SetMouseFilter(MouseFilterEnum::Ignore); }

void StageFrame::_Draw() {
    const Vector2 s = Size();
    // One-pixel outlines, each a pixel further in, fading from alpha 0.34 to 0.034. The divisor 10
    // has to match ShadowSteps.
    for (int i = 0; i < ShadowSteps; ++i)
        DrawRect(Rect2(7.0f + i, 7.0f + i, s.X - 14 - 2 * i, s.Y - 14 - 2 * i),
                 Color(0, 0, 0, (1 - i / 10.0f) * 0.34f), false, 1);
    // Strokes are centred on their path: width 7 at 3.5 covers pixels 0 to 7, and the lighter 4.5
    // leaves a dark rim on both sides.
    DrawRect(Rect2(3.5f, 3.5f, s.X - 7, s.Y - 7), P::SteelDark, false, 7);
    DrawRect(Rect2(3.5f, 3.5f, s.X - 7, s.Y - 7), P::Steel, false, 4.5f);
    DrawLine({2, 1.5f}, {s.X - 2, 1.5f}, Color(P::SteelHi, 0.9f), 1, false);
    DrawLine({1.5f, 2}, {1.5f, s.Y - 2}, Color(P::SteelHi, 0.5f), 1, false);
    DrawRect(Rect2(7.5f, 7.5f, s.X - 15, s.Y - 15), P::GoldDark, false, 1);
    DrawRect(Rect2(0.5f, 0.5f, s.X - 1, s.Y - 1), P::BurnDark, false, 1);
    const float i = RivetInset;
    for (Vector2 p : {Vector2(i, i), Vector2(s.X - i, i), Vector2(i, s.Y - i), Vector2(s.X - i, s.Y - i)}) Rivet(p);
}

void StageFrame::Rivet(Vector2 p) {
    DrawCircle(p + Vector2(0, 1.5f), 9, Color(0, 0, 0, 0.5f));
    DrawCircle(p, 8.5f, P::SteelDark);
    DrawCircle(p, 7, P::Steel);
    // From 198 to 342 degrees; with y pointing down this is the upper edge, lit from above.
    DrawArc(p, 6, 3.4557521f, 5.9690260f, 16, Color(P::SteelHi, 0.9f), 1.5f, true);
    DrawArc(p, 4.2f, 0, Mathf::Tau, 20, P::Gold, 1.2f, true);
    DrawCircle(p, 2.4f, P::Wax);
    DrawCircle(p - Vector2(0.6f, 0.6f), 1, Color(P::Candle, 0.8f));
}

}
