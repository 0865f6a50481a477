/*
 * Draws a translucent wax disc with a gold ring, centred in the control, and lays the stat_exp
 * icon over it when that texture is available.
 */
#include "UI/Windows/QuestSeal.h"

#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

void QuestSeal::_Draw() {
    const Vector2 c = Size() / 2;
    DrawCircle(c, Radius, Color(P::Wax, 0.35f));
    DrawArc(c, Radius, 0, Mathf::Tau, 48, Color(P::Gold, 0.6f), 2, true);
    if (Ref<Texture2D> tex = MorvekTheme::Tex("stat_exp"))
        DrawTextureRect(tex, Rect2(c.X - IconSide / 2, c.Y - IconSide / 2, IconSide, IconSide), false);
}

} // namespace Morvek::UI
