#include "engine/scene/Node.h"
#include "engine/servers/audio/AudioServer.h"
#include <SDL.h>
