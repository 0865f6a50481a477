#pragma once
// The interface click that every clickable kit widget plays before it acts; nothing while no audio
// system runs. Widgets that play it themselves carry the meta "no_click", so the audio system's own
// button hook does not click a second time.
#include "Audio/AudioSystem.h"

namespace Morvek::UI {

inline void PlayUiClick() {
    if (Audio::AudioSystem* audio = Audio::AudioSystem::Instance()) audio->Ui();
}

inline constexpr const char* NoClickMeta = "no_click";

} // namespace Morvek::UI
