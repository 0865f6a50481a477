#pragma once
// A short, one-line excerpt of outside text (a settings value, file contents, a server's words) for a log line,
// so that a huge or binary value can neither flood the log nor break its lines.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t LogExcerptLength = 60;

// At most `maxChars` characters of the text; a longer one is cut and ends in "…" followed by its size in bytes.
// Control characters become '?' and broken UTF-8 the replacement character.
std::string LogExcerpt(std::string_view text, size_t maxChars = LogExcerptLength);

} // namespace engine
