/*
 * Loads a file through the engine's reader and words its outcome for the player. A missing file
 * gives no bytes and an empty problem, so callers must check both to tell it from a failed read.
 */
#include "Core/Data/DataFile.h"

#include <cstring>

namespace Morvek::Core::Data {

namespace {

// Rounds up, so one byte over 256 MB shows as 257 MB and not as the limit itself.
std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + (uint64_t(1) << 20) - 1) >> 20) + " MB"; }

} // namespace

std::string DataFile::Problem(const engine::FileAccess::Whole& read, uint64_t maxBytes) {
    using P = engine::FileAccess::Problem;
    switch (read.Why) {
    case P::None:
    case P::Missing: return "";
    case P::Folder: return "es una carpeta, no un archivo";
    case P::Fifo: return "es una tubería (FIFO), no un archivo";
    case P::Device: return "es un dispositivo, no un archivo";
    case P::Socket: return "es un socket, no un archivo";
    case P::NotRegular: return "no es un archivo común";
    case P::TooLarge:
        // Size 0: not known (the file grew past the cap while read).
        return "es demasiado grande (" + (read.Size > maxBytes ? Megabytes(read.Size) : "más de " + Megabytes(maxBytes)) +
               "; el máximo es " + Megabytes(maxBytes) + ")";
    case P::BadPath: return "está fuera de su carpeta";
    case P::Unreadable: break;
    }
    // Reached only by cases that leave the switch without returning; the system's error text gives
    // the reason.
    return std::string("no se puede leer (") + std::strerror(read.Errno) + ")";
}

DataFile::Read DataFile::Load(const std::string& path, uint64_t maxBytes) {
    auto read = engine::FileAccess::ReadWhole(path, maxBytes);
    // The bytes are moved out first, which is harmless because Problem looks only at the reason,
    // size and error number.
    return {std::move(read.Bytes), Problem(read, maxBytes)};
}

} // namespace Morvek::Core::Data
