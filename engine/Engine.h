#pragma once
// Every public engine header. Each area keeps its own list, so areas grow without touching this file.
#include "engine/core/Deferred.h"
#include "engine/core/Event.h"
#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Resource.h"
#include "engine/core/Time.h"
#include "engine/core/Variant.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

#if __has_include("engine/core/CoreAll.h")
#include "engine/core/CoreAll.h"
#endif
#if __has_include("engine/scene/CanvasAll.h")
#include "engine/scene/CanvasAll.h"
#endif
#if __has_include("engine/scene/GuiAll.h")
#include "engine/scene/GuiAll.h"
#endif
#if __has_include("engine/servers/AudioAll.h")
#include "engine/servers/AudioAll.h"
#endif
#if __has_include("engine/servers/RenderAll.h")
#include "engine/servers/RenderAll.h"
#endif
