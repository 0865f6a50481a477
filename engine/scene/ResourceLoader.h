#pragma once
// Loads resources by path ("res://...", "user://..." or plain), choosing the decoder by extension:
// synchronously, or on worker threads with the result collected by polling on the main thread.
// Decoders never touch OpenGL or the scene: textures are uploaded by the renderer on first use.
#include <functional>
#include <string>

#include "engine/core/Error.h"
#include "engine/core/Ref.h"
#include "engine/core/Resource.h"

namespace engine {

class ResourceLoader {
public:
    enum class ThreadLoadStatus { InvalidResource = 0, InProgress = 1, Failed = 2, Loaded = 3 };
    enum class CacheMode { Ignore = 0, Reuse = 1, Replace = 2 };

    // Reads and decodes the file at `path` (as the caller wrote it); null on failure, with the reason
    // logged. Runs on any thread.
    using Decoder = std::function<Ref<Resource>(const std::string& path)>;
    // Lower-case extension without the dot ("png"). A later registration replaces an earlier one.
    static void RegisterFormat(const std::string& extension, Decoder decoder);
    static bool HasFormat(const std::string& extension);

    // The file exists (resources here are plain files of the pack).
    static bool Exists(const std::string& path, const std::string& typeHint = "");

    // Synchronous. With Reuse the same path gives the same object while anyone holds it; Replace
    // loads afresh and caches the new object; Ignore loads afresh and caches nothing.
    static Ref<Resource> Load(const std::string& path, const std::string& typeHint = "", CacheMode cacheMode = CacheMode::Reuse);
    template <typename T> static Ref<T> Load(const std::string& path, CacheMode cacheMode = CacheMode::Reuse) {
        return std::dynamic_pointer_cast<T>(Load(path, "", cacheMode));
    }
    static bool HasCached(const std::string& path);

    // Starts decoding on a worker thread (a second request for a path in flight joins the first).
    static Error LoadThreadedRequest(const std::string& path, const std::string& typeHint = "", bool useSubThreads = false,
                                     CacheMode cacheMode = CacheMode::Reuse);
    // InvalidResource for a path never requested (or already collected).
    static ThreadLoadStatus LoadThreadedGetStatus(const std::string& path);
    // The result, once per request; waits when still in progress. Null when it failed.
    static Ref<Resource> LoadThreadedGet(const std::string& path);

    static const char* StatusName(ThreadLoadStatus status);
    // Waits for every request in flight (tests, shutdown).
    static void WaitForAllInternal();
};

} // namespace engine
