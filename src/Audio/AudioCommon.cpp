/*
 * Makes WAV and Ogg Vorbis streams repeat from start to end, each through its own loop settings.
 */
#include "Audio/AudioCommon.h"

#include "engine/servers/audio/AudioStreamOggVorbis.h"
#include "engine/servers/audio/AudioStreamWav.h"

namespace Morvek::Audio {

void LoopWhole(engine::AudioStream& stream) {
    if (auto* wav = dynamic_cast<engine::AudioStreamWav*>(&stream)) {
        wav->SetLoopMode(engine::AudioStreamWav::LoopModeEnum::Forward);
        wav->SetLoopBegin(0);
        // Seconds times rate gives frames: 2 s at 44100 Hz ends at 88200.
        wav->SetLoopEnd(int(double(wav->MixRate()) * wav->GetLength()));
    } else if (auto* ogg = dynamic_cast<engine::AudioStreamOggVorbis*>(&stream)) {
        ogg->SetLoop(true);
    }
}

} // namespace Morvek::Audio
