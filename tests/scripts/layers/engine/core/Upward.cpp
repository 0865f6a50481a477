#include "engine/core/Math.h"
#include "engine/scene/Texture2D.h"
#include <SDL.h>
