#include "engine/scene/resources/Font.h"
