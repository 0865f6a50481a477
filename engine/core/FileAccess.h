#pragma once
// Files under res://, user:// or plain OS paths. Safe from any thread (each FileAccess belongs to one).
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Ref.h"

namespace engine {

class FileAccess {
public:
    enum class ModeFlags { Read = 1, Write = 2, ReadWrite = 3, WriteRead = 7 };

    // Null on failure; GetOpenError() then says why (per thread).
    static Ref<FileAccess> Open(const std::string& path, ModeFlags mode);
    static Error GetOpenError();

    static bool FileExists(const std::string& path);
    // Empty on failure, with GetOpenError() set.
    static std::vector<uint8_t> GetFileAsBytes(const std::string& path);
    static std::string GetFileAsString(const std::string& path);
    // Writes the whole file through a temporary file and a rename, so a crash leaves the old file or
    // the new one, never half of either. ownerOnly makes it readable by the owner only (0600). Something at the path
    // that is no file (a folder, a pipe, a device) is left alone: FileCantOpen.
    static Error StoreFileAtomic(const std::string& path, const void* data, size_t size, bool ownerOnly);

    // One whole file read without trusting what stands at the path: anything but a regular file (a folder, a
    // pipe, a device) is named and never opened for reading, so a FIFO cannot block the reader; the open never
    // blocks either, and a file above maxBytes is refused unread (the cap holds on what is read, too, for
    // files that claim another size). The one reader of the data and user files.
    enum class Problem { None, Missing, Folder, Fifo, Device, Socket, NotRegular, TooLarge, Unreadable, BadPath };
    struct Whole {
        std::optional<std::string> Bytes; // the contents; none when missing or refused
        Problem Why = Problem::None;
        uint64_t Size = 0; // TooLarge: the size found (0 when it grew past the cap while read)
        int Errno = 0;     // Unreadable: what the system said
        // FileNotFound when missing, FileCantOpen for what is no file, FileBadPath for a path the path rule
        // refuses, FileCantRead for the rest.
        Error Err() const;
    };
    static Whole ReadWhole(const std::string& path, uint64_t maxBytes);

    ~FileAccess();
    FileAccess(const FileAccess&) = delete;
    FileAccess& operator=(const FileAccess&) = delete;

    void Close();
    bool IsOpen() const { return _file != nullptr; }
    const std::string& GetPath() const { return _path; }
    Error GetError() const { return _error; }

    uint64_t GetLength() const;
    uint64_t GetPosition() const;
    void Seek(uint64_t position);
    void SeekEnd();
    bool EofReached() const { return _eof; }

    std::vector<uint8_t> GetBuffer(int64_t length);
    uint8_t Get8();
    // The rest of the file as UTF-8 text.
    std::string GetAsText();
    // One line without its "\n" (or "\r\n").
    std::string GetLine();

    bool StoreBuffer(const uint8_t* data, size_t size);
    bool StoreBuffer(const std::vector<uint8_t>& data) { return StoreBuffer(data.data(), data.size()); }
    bool StoreString(const std::string& text);
    bool StoreLine(const std::string& line) { return StoreString(line + "\n"); }
    void Flush();

private:
    FileAccess() = default;
    std::FILE* _file = nullptr;
    std::string _path;
    Error _error = Error::Ok;
    bool _eof = false;
};

// The errno of a failed open or stat, as an engine error code.
Error ErrorFromErrno(int err, Error fallback);

} // namespace engine
