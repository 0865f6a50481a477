/*
 * A click asks ScreenMode for the opposite mode, then takes the look from what ScreenMode reports,
 * so a refused change is not shown as made. Size notifications reread the mode and so catch
 * switches made elsewhere.
 */
#include "UI/Kit/FullscreenButton.h"

#include "UI/Kit/ScreenMode.h"

namespace Morvek::UI {

FullscreenButton::FullscreenButton() : StateIconButton("fullscreen", "Pantalla completa", "Salir de pantalla completa", SizePx) {
    // Connected after the base's click, so the click comes first.
    Pressed.Connect(
        [this] {
            ScreenMode::Set(!ScreenMode::IsFullscreen());
            SetOn(ScreenMode::IsFullscreen());
        },
        this);
}

void FullscreenButton::Refresh() { SetOn(ScreenMode::IsFullscreen()); }

void FullscreenButton::_Ready() { Refresh(); }

void FullscreenButton::_Notification(int what) {
    if (what == NotificationWmSizeChanged || what == NotificationResized) Refresh();
}

} // namespace Morvek::UI
