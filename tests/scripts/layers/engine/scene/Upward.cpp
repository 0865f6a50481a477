#include "engine/servers/DisplayServer.h"
#include "engine/drivers/sdl/SdlInputTranslator.h"
#include "Core/Data/Json.h"
#include <GL/gl.h>
