#pragma once
// Server messages written as text, for the --script file: "<Name> Field=value ...", fields by their protocol names.
// Values: whole numbers, true/false, "quoted text" (\" and \\ inside), a place as map,x,y, a heading 1..4.
// Lists, options and records cannot be written; left out they stay empty, as does any field not given.
#include <string_view>

#include "Core/Protocol/Messages.h"
#include "engine/core/Result.h"

namespace Morvek::DevServer {

engine::Result<Core::Protocol::ServerMessage> ParseServerMessage(std::string_view text);

} // namespace Morvek::DevServer
