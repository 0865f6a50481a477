#pragma once
// Reading one whole data file from the disk without trusting what is there: a folder, a pipe or a device in its
// place is named as what it is and never read (so a FIFO cannot block the reader), and a file above the size cap
// is refused unread.
#include <cstdint>
#include <optional>
#include <string>

namespace Morvek::Core::Data {

class DataFile {
public:
    static constexpr uint64_t MaxBytes = uint64_t(256) << 20; // no data file comes near this

    struct Read {
        std::optional<std::string> Bytes; // the contents; none when nothing is there or on a problem
        std::string Problem;              // what is wrong with what is there, in the player's words ("" when fine)
    };

    // The contents of the file at a path of the disk; none without a problem when nothing is there.
    static Read Load(const std::string& path, uint64_t maxBytes = MaxBytes);
};

} // namespace Morvek::Core::Data
