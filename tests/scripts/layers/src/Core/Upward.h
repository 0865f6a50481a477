#include "engine/core/StringUtil.h"
#include "engine/platform/linux/NamedLock.h"
#include "engine/scene/gui/Control.h"
