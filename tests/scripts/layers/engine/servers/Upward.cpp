#include "engine/core/Object.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/scene/SceneTree.h"
