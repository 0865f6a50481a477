#include "Core/Data/Json.h"
#include <X11/Xlib.h>
