#pragma once
// Public headers of the rendering resources: fonts, shaders and materials.
#include "engine/scene/resources/CanvasItemMaterial.h"
#include "engine/scene/resources/Font.h"
#include "engine/scene/resources/FontFile.h"
#include "engine/scene/resources/FontVariation.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/scene/resources/ThemeDB.h"
