/*
 * Picks a palette colour by level; a negative level falls through to Blood as well.
 */
#include "UI/Kit/WearColors.h"

#include "UI/MorvekTheme.h"

namespace Morvek::UI {

Color WearColors::Of(int level) {
    if (level == 0) return MorvekTheme::Palette::Forest;
    if (level == 1) return MorvekTheme::Palette::Amber;
    return MorvekTheme::Palette::Blood;
}

} // namespace Morvek::UI
