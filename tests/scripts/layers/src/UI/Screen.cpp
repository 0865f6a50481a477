#include "engine/scene/gui/Control.h"
#include "engine/drivers/gl/GlRenderer.h"
