/*
 * Compiles the members of the client-direction MessageOf once, matching the extern template
 * declaration.
 */
#include "Core/Protocol/MessageOf.inl"

namespace Morvek::Core::Protocol {

template class MessageOf<ClientDirectionTag
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) , Name
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
    >;

}
