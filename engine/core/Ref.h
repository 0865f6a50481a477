#pragma once
#include <memory>

namespace engine {
// Shared resources (textures, fonts, style boxes, streams...) are reference counted.
template <typename T> using Ref = std::shared_ptr<T>;
template <typename T, typename... A> Ref<T> MakeRef(A&&... args) { return std::make_shared<T>(std::forward<A>(args)...); }
} // namespace engine
