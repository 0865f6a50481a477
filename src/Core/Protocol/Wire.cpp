/*
 * Passes the bytes, viewed as chars without a copy, to the engine's UTF-8 check.
 */
#include "Core/Protocol/Wire.h"

#include "engine/core/Utf8.h"

namespace Morvek::Core::Protocol {

bool IsValidUtf8(std::span<const u8> bytes) {
    return engine::Str::IsValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace Morvek::Core::Protocol
