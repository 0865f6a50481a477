// The members of MessageOf that touch every alternative, for the two files that compile them (one per direction,
// so that neither compile holds both message sets at once).
#include "Core/Protocol/Messages.h"

namespace Morvek::Core::Protocol {

template <class Tag, class... Ts> MessageOf<Tag, Ts...>::MessageOf(const MessageOf&) = default;
template <class Tag, class... Ts> MessageOf<Tag, Ts...>::MessageOf(MessageOf&&) noexcept = default;
template <class Tag, class... Ts> MessageOf<Tag, Ts...>& MessageOf<Tag, Ts...>::operator=(const MessageOf&) = default;
template <class Tag, class... Ts> MessageOf<Tag, Ts...>& MessageOf<Tag, Ts...>::operator=(MessageOf&&) noexcept = default;
template <class Tag, class... Ts> MessageOf<Tag, Ts...>::~MessageOf() = default;
template <class Tag, class... Ts> void MessageOf<Tag, Ts...>::Clear() { _v.template emplace<std::monostate>(); }
template <class Tag, class... Ts> bool MessageOf<Tag, Ts...>::operator==(const MessageOf& other) const { return _v == other._v; }

}
