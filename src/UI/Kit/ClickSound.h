#pragma once
// The interface click every clickable kit control plays before it acts; silent while no audio system runs.
#include "Audio/AudioSystem.h"

namespace Morvek::UI {

inline void PlayClick() {
    if (auto* audio = Audio::AudioSystem::Instance()) audio->Ui();
}

}
