#pragma once
// Reading one whole data file without trusting what is there (the engine's checked reader: a folder, a pipe or a
// device in its place is named as what it is and never read, a file above the size cap is refused unread), with
// what is wrong said in the player's words.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/FileAccess.h"

namespace Morvek::Core::Data {

class DataFile {
public:
    static constexpr uint64_t MaxBytes = uint64_t(256) << 20; // no data file comes near this

    struct Read {
        // Implicit from bytes alone, so a source that knows only "there" or "not there" is a source too.
        Read(std::optional<std::string> bytes = std::nullopt, std::string problem = {})
            : Bytes(std::move(bytes)), Problem(std::move(problem)) {}
        std::optional<std::string> Bytes; // the contents; none when nothing is there or on a problem
        std::string Problem;              // what is wrong with what is there, in the player's words ("" when fine)
    };

    // The contents of the file at a path (of the disk, res:// or user://); none without a problem when nothing
    // is there.
    static Read Load(const std::string& path, uint64_t maxBytes = MaxBytes);
    // What is wrong with a read of the engine's reader, in the player's words ("" when nothing is).
    static std::string Problem(const engine::FileAccess::Whole& read, uint64_t maxBytes);
};

} // namespace Morvek::Core::Data
