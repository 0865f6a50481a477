#pragma once
// The game library's common header: engine names without the prefix, and the game's namespaces. It includes
// nothing of the engine itself: each file includes the engine headers it uses.

namespace engine {}

namespace Morvek {
using namespace engine;
}
