#pragma once
// The core's public headers beyond those Engine.h lists itself.
#include "engine/core/ClassDB.h"
#include "engine/core/Concurrency.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/DirAccess.h"
#include "engine/core/Error.h"
#include "engine/core/FileAccess.h"
#include "engine/core/LibraryBoundary.h"
#include "engine/core/OS.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/RandomNumberGenerator.h"
#include "engine/core/StringUtil.h"
#include "engine/core/WorkerThreadPool.h"
