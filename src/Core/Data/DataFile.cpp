#include "Core/Data/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Morvek::Core::Data {

namespace {

std::string NotAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "es una carpeta, no un archivo";
    if (S_ISFIFO(mode)) return "es una tubería (FIFO), no un archivo";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "es un dispositivo, no un archivo";
    if (S_ISSOCK(mode)) return "es un socket, no un archivo";
    return S_ISREG(mode) ? "" : "no es un archivo común";
}

std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + (uint64_t(1) << 20) - 1) >> 20) + " MB"; }

// `size` 0: not known (the file grew past the cap while read).
std::string TooLarge(uint64_t size, uint64_t max) {
    return "es demasiado grande (" + (size > max ? Megabytes(size) : "más de " + Megabytes(max)) + "; el máximo es " +
           Megabytes(max) + ")";
}

std::string Unreadable(int err) { return std::string("no se puede leer (") + std::strerror(err) + ")"; }

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

DataFile::Read DataFile::Load(const std::string& path, uint64_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return {std::nullopt, Unreadable(errno)};
    }
    if (auto what = NotAFile(st.st_mode); !what.empty()) return {std::nullopt, what};
    if (uint64_t(st.st_size) > maxBytes) return {std::nullopt, TooLarge(uint64_t(st.st_size), maxBytes)};
    // Non-blocking, and checked again once open: what was a file a moment ago may have been swapped for a pipe.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) {
        if (errno == ENOENT) return {};
        return {std::nullopt, Unreadable(errno)};
    }
    if (::fstat(f.fd, &st) != 0) return {std::nullopt, Unreadable(errno)};
    if (auto what = NotAFile(st.st_mode); !what.empty()) return {std::nullopt, what};
    if (uint64_t(st.st_size) > maxBytes) return {std::nullopt, TooLarge(uint64_t(st.st_size), maxBytes)};
    std::string bytes(size_t(st.st_size), '\0');
    size_t have = 0;
    // One byte past the cap tells a file that grew while read from one that just fits.
    while (true) {
        if (have == bytes.size()) {
            if (bytes.size() > maxBytes) return {std::nullopt, TooLarge(0, maxBytes)};
            bytes.resize(std::min<uint64_t>(maxBytes + 1, std::max<uint64_t>(bytes.size() * 2, 4096)));
        }
        const ssize_t n = ::read(f.fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {std::nullopt, Unreadable(errno)};
        }
        if (n == 0) break;
        have += size_t(n);
    }
    bytes.resize(have);
    return {std::move(bytes), ""};
}

} // namespace Morvek::Core::Data
