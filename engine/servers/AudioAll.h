#pragma once
// The audio area's public headers.
#include "engine/servers/audio/AudioDevice.h"
#include "engine/servers/audio/AudioEffect.h"
#include "engine/servers/audio/AudioEffectPanner.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/servers/audio/AudioStream.h"
#include "engine/servers/audio/AudioStreamLoader.h"
#include "engine/servers/audio/AudioStreamOggVorbis.h"
#include "engine/servers/audio/AudioStreamPlayback.h"
#include "engine/servers/audio/AudioStreamWav.h"
