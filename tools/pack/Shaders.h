#pragma once
#include "PackOut.h"

namespace Morvek::Pack {
// Writes assets/shaders/*.gdshader (the engine's canvas-item shading language).
void WriteShaders(PackOut& out);
}
