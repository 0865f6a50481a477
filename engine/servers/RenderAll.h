#pragma once
// Public headers of rendering and text below the scene: the glyph atlas and the text enums (fonts,
// shaders and materials are scene resources, in engine/scene/resources/ResourcesAll.h).
#include "engine/servers/text/GlyphAtlas.h"
#include "engine/servers/text/TextTypes.h"
