/*
 * Explicitly instantiates MessageOf for the server direction with the names from
 * ServerMessages.def.
 */
#include "Core/Protocol/MessageOf.inl"

namespace Morvek::Core::Protocol {

template class MessageOf<ServerDirectionTag
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) , Name
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
    >;

}
