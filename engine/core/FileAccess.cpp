#include "engine/core/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"

namespace engine {

namespace {
thread_local Error tOpenError = Error::Ok;
} // namespace

Error ErrorFromErrno(int err, Error fallback) {
    switch (err) {
    case ENOENT:
    case ENOTDIR: return Error::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return Error::FileNoPermission;
    case EISDIR: return Error::FileCantOpen;
    case EEXIST: return Error::AlreadyExists;
    case ENOSPC: return Error::FileCantWrite;
    default: return fallback;
    }
}

Ref<FileAccess> FileAccess::Open(const std::string& path, ModeFlags mode) {
    std::string os = ProjectSettings::GlobalizePath(path);
    if (os.empty()) {
        tOpenError = Error::FileBadPath;
        return nullptr;
    }
    const char* fmode = "rb";
    switch (mode) {
    case ModeFlags::Read: fmode = "rb"; break;
    case ModeFlags::Write: fmode = "wb"; break;
    case ModeFlags::ReadWrite: fmode = "r+b"; break;
    case ModeFlags::WriteRead: fmode = "w+b"; break;
    }
    struct stat st {};
    if (stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        tOpenError = Error::FileCantOpen;
        return nullptr;
    }
    std::FILE* f = std::fopen(os.c_str(), fmode);
    if (!f) {
        tOpenError = ErrorFromErrno(errno, Error::FileCantOpen);
        return nullptr;
    }
    Ref<FileAccess> fa(new FileAccess());
    fa->_file = f;
    fa->_path = path;
    tOpenError = Error::Ok;
    return fa;
}

Error FileAccess::GetOpenError() { return tOpenError; }

bool FileAccess::FileExists(const std::string& path) {
    std::string os = ProjectSettings::GlobalizePath(path);
    struct stat st {};
    return !os.empty() && stat(os.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint8_t> FileAccess::GetFileAsBytes(const std::string& path) {
    auto f = Open(path, ModeFlags::Read);
    if (!f) return {};
    auto bytes = f->GetBuffer(int64_t(f->GetLength()));
    if (f->GetError() != Error::Ok) {
        tOpenError = f->GetError();
        return {};
    }
    return bytes;
}

namespace {

FileAccess::Problem KindOf(mode_t mode) {
    using P = FileAccess::Problem;
    if (S_ISREG(mode)) return P::None;
    if (S_ISDIR(mode)) return P::Folder;
    if (S_ISFIFO(mode)) return P::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return P::Device;
    if (S_ISSOCK(mode)) return P::Socket;
    return P::NotRegular;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

Error FileAccess::Whole::Err() const {
    switch (Why) {
    case Problem::None: return Error::Ok;
    case Problem::Missing: return Error::FileNotFound;
    case Problem::Folder:
    case Problem::Fifo:
    case Problem::Device:
    case Problem::Socket:
    case Problem::NotRegular: return Error::FileCantOpen;
    case Problem::BadPath: return Error::FileBadPath;
    case Problem::TooLarge:
    case Problem::Unreadable: break;
    }
    return Error::FileCantRead;
}

FileAccess::Whole FileAccess::ReadWhole(const std::string& path, uint64_t maxBytes) {
    Whole out;
    auto fail = [&](Problem why, int err = 0) {
        out.Why = why;
        out.Errno = err;
        return out;
    };
    const std::string os = ProjectSettings::GlobalizePath(path);
    if (os.empty()) return fail(Problem::BadPath); // refused (and logged) by the path rule
    struct stat st {};
    if (::stat(os.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? fail(Problem::Missing) : fail(Problem::Unreadable, errno);
    if (Problem what = KindOf(st.st_mode); what != Problem::None) return fail(what);
    if (uint64_t(st.st_size) > maxBytes) {
        out.Size = uint64_t(st.st_size);
        return fail(Problem::TooLarge);
    }
    // Non-blocking, and checked again once open: what was a file a moment ago may have been swapped for a pipe.
    Fd f{::open(os.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) return errno == ENOENT ? fail(Problem::Missing) : fail(Problem::Unreadable, errno);
    if (::fstat(f.fd, &st) != 0) return fail(Problem::Unreadable, errno);
    if (Problem what = KindOf(st.st_mode); what != Problem::None) return fail(what);
    if (uint64_t(st.st_size) > maxBytes) {
        out.Size = uint64_t(st.st_size);
        return fail(Problem::TooLarge);
    }
    std::string bytes(size_t(st.st_size), '\0');
    size_t have = 0;
    // One byte past the cap tells a file that grew while read from one that just fits.
    while (true) {
        if (have == bytes.size()) {
            if (bytes.size() > maxBytes) return fail(Problem::TooLarge);
            bytes.resize(std::min<uint64_t>(maxBytes + 1, std::max<uint64_t>(bytes.size() * 2, 4096)));
        }
        const ssize_t n = ::read(f.fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(Problem::Unreadable, errno);
        }
        if (n == 0) break;
        have += size_t(n);
    }
    bytes.resize(have);
    out.Bytes = std::move(bytes);
    return out;
}

std::string FileAccess::GetFileAsString(const std::string& path) {
    auto bytes = GetFileAsBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

Error FileAccess::StoreFileAtomic(const std::string& path, const void* data, size_t size, bool ownerOnly) {
    std::string os = ProjectSettings::GlobalizePath(path);
    if (os.empty()) return Error::FileBadPath;
    // What is no file (a pipe, a device, a folder) is not ours to replace.
    if (struct stat st {}; lstat(os.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return Error::FileCantOpen;
    std::string tmp = os + ".tmp-XXXXXX";
    int fd = mkstemp(tmp.data()); // created 0600
    if (fd < 0) return ErrorFromErrno(errno, Error::FileCantOpen);
    const auto* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    Error err = Error::Ok;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = ErrorFromErrno(errno, Error::FileCantWrite);
            break;
        }
        p += n;
        left -= size_t(n);
    }
    if (err == Error::Ok && !ownerOnly && fchmod(fd, 0644) != 0) err = Error::FileCantWrite;
    if (err == Error::Ok && fsync(fd) != 0) err = Error::FileCantWrite;
    if (close(fd) != 0 && err == Error::Ok) err = Error::FileCantWrite;
    if (err == Error::Ok && rename(tmp.c_str(), os.c_str()) != 0) err = ErrorFromErrno(errno, Error::FileCantWrite);
    if (err != Error::Ok) unlink(tmp.c_str());
    return err;
}

FileAccess::~FileAccess() { Close(); }

void FileAccess::Close() {
    if (_file) std::fclose(_file);
    _file = nullptr;
}

uint64_t FileAccess::GetLength() const {
    if (!_file) return 0;
    struct stat st {};
    if (fstat(fileno(_file), &st) != 0) return 0;
    return uint64_t(st.st_size);
}

uint64_t FileAccess::GetPosition() const {
    if (!_file) return 0;
    long p = std::ftell(_file);
    return p < 0 ? 0 : uint64_t(p);
}

void FileAccess::Seek(uint64_t position) {
    if (!_file) return;
    std::fseek(_file, long(position), SEEK_SET);
    _eof = false;
}

void FileAccess::SeekEnd() {
    if (!_file) return;
    std::fseek(_file, 0, SEEK_END);
    _eof = false;
}

std::vector<uint8_t> FileAccess::GetBuffer(int64_t length) {
    std::vector<uint8_t> out;
    if (!_file || length <= 0) return out;
    out.resize(size_t(length));
    size_t n = std::fread(out.data(), 1, out.size(), _file);
    if (n < out.size()) {
        if (std::ferror(_file)) _error = Error::FileCantRead;
        else _eof = true;
        out.resize(n);
    }
    return out;
}

uint8_t FileAccess::Get8() {
    auto b = GetBuffer(1);
    return b.empty() ? 0 : b[0];
}

std::string FileAccess::GetAsText() {
    if (!_file) return "";
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, _file)) > 0) out.append(buf, n);
    if (std::ferror(_file)) _error = Error::FileCantRead;
    _eof = true;
    return out;
}

std::string FileAccess::GetLine() {
    std::string out;
    if (!_file) return out;
    int c;
    while ((c = std::fgetc(_file)) != EOF) {
        if (c == '\n') break;
        out += char(c);
    }
    if (c == EOF) _eof = true;
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return out;
}

bool FileAccess::StoreBuffer(const uint8_t* data, size_t size) {
    if (!_file) return false;
    if (size == 0) return true;
    if (std::fwrite(data, 1, size, _file) != size) {
        _error = Error::FileCantWrite;
        return false;
    }
    return true;
}

bool FileAccess::StoreString(const std::string& text) {
    return StoreBuffer(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void FileAccess::Flush() {
    if (_file && std::fflush(_file) != 0) _error = Error::FileCantWrite;
}

} // namespace engine
