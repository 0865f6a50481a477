/*
 * Turns a path into a resource by picking a decoder from its extension, either in the calling
 * thread or in a worker pool task. Both routes run Decode and share one State, whose mutex guards
 * the decoders, the cache and the requests. The cache holds weak references, so a resource stays
 * cached only while someone else holds it, whereas a finished request keeps a strong one until it
 * is collected. A threaded load is requested, optionally polled, then fetched once per request.
 */
#include "engine/scene/ResourceLoader.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/WorkerThreadPool.h"
#include "engine/scene/ImageTexture.h"

namespace engine {

namespace {

struct Request {
    ResourceLoader::ThreadLoadStatus Status = ResourceLoader::ThreadLoadStatus::InProgress;
    Ref<Resource> Result;
    // Stays 0 when the cache answered the request, so LoadThreadedGet has no task to wait for.
    WorkerThreadPool::TaskId Task = 0;
    // Requests not yet collected. Two requests for a path make it 2; the first get lowers it to 1,
    // the second to 0, which erases the entry.
    int Users = 0;
};

struct State {
    std::mutex Lock;
    std::condition_variable Done;
    std::unordered_map<std::string, ResourceLoader::Decoder> Decoders;
    std::map<std::string, std::weak_ptr<Resource>> Cache;
    std::map<std::string, Request> Requests;
};

// Built on first use, so the PNG registration below can run during static initialisation without
// depending on the order of other globals.
State& S() {
    static State state;
    return state;
}

std::string ExtensionOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Any thread; no lock held while decoding.
Ref<Resource> Decode(const std::string& path) {
    // Copied out under the lock so that it can run after the lock is released. The mutex is not
    // recursive, so a decoder that itself calls Load would otherwise deadlock.
    ResourceLoader::Decoder decoder;
    {
        std::lock_guard lock(S().Lock);
        auto it = S().Decoders.find(ExtensionOf(path));
        if (it != S().Decoders.end()) decoder = it->second;
    }
    if (!decoder) {
        GD::PushError("[res] no loader for \"" + path + "\"");
        return nullptr;
    }
    if (!FileAccess::FileExists(path)) {
        GD::PushError("[res] \"" + path + "\" does not exist");
        return nullptr;
    }
    Ref<Resource> resource = decoder(path);
    // A path already set by the decoder is kept.
    if (resource && resource->ResourcePath().empty()) resource->SetResourcePath(path);
    return resource;
}

Ref<Resource> DecodePng(const std::string& path) {
    std::vector<uint8_t> bytes = FileAccess::GetFileAsBytes(path);
    auto image = MakeRef<Image>();
    if (bytes.empty() || image->LoadPngFromBuffer(bytes) != Error::Ok) {
        GD::PushError("[res] \"" + path + "\" is not a readable PNG");
        return nullptr;
    }
    return ImageTexture::CreateFromImageNoCopyInternal(std::move(image));
}

// .png is the canvas's own format; others register theirs from their areas.
const bool gPngRegistered = [] {
    ResourceLoader::RegisterFormat("png", DecodePng);
    return true;
}();

} // namespace

void ResourceLoader::RegisterFormat(const std::string& extension, Decoder decoder) {
    std::lock_guard lock(S().Lock);
    // The key is stored as given, but Decode looks up lower-cased extensions, so a key with
    // capitals would not be matched.
    S().Decoders[extension] = std::move(decoder);
}

bool ResourceLoader::HasFormat(const std::string& extension) {
    std::lock_guard lock(S().Lock);
    return S().Decoders.count(extension) != 0;
}

bool ResourceLoader::Exists(const std::string& path, const std::string&) { return !path.empty() && FileAccess::FileExists(path); }

bool ResourceLoader::HasCached(const std::string& path) {
    std::lock_guard lock(S().Lock);
    auto it = S().Cache.find(path);
    // Entries are not removed when their resource dies, so finding the key is not enough.
    return it != S().Cache.end() && !it->second.expired();
}

Ref<Resource> ResourceLoader::Load(const std::string& path, const std::string&, CacheMode cacheMode) {
    if (cacheMode == CacheMode::Reuse) {
        std::lock_guard lock(S().Lock);
        auto it = S().Cache.find(path);
        if (it != S().Cache.end())
            if (Ref<Resource> cached = it->second.lock()) return cached;
    }
    Ref<Resource> resource = Decode(path);
    // A failure is not cached, so the next Load tries the file again. Replacing an entry leaves
    // existing holders with their old object.
    if (resource && cacheMode != CacheMode::Ignore) {
        std::lock_guard lock(S().Lock);
        S().Cache[path] = resource;
    }
    return resource;
}

Error ResourceLoader::LoadThreadedRequest(const std::string& path, const std::string&, bool, CacheMode cacheMode) {
    if (path.empty()) return Error::InvalidParameter;
    std::unique_lock lock(S().Lock);
    auto existing = S().Requests.find(path);
    if (existing != S().Requests.end()) {
        // Joins any uncollected request, finished or not; the cache mode of the first one stands.
        existing->second.Users++;
        return Error::Ok;
    }
    Request& request = S().Requests[path];
    request.Users = 1;
    if (cacheMode == CacheMode::Reuse) {
        auto it = S().Cache.find(path);
        if (it != S().Cache.end())
            if (Ref<Resource> cached = it->second.lock()) {
                request.Status = ThreadLoadStatus::Loaded;
                request.Result = cached;
                return Error::Ok;
            }
    }
    // The task takes this same lock to publish its result, so it is released before the pool gets
    // the task.
    lock.unlock();
    WorkerThreadPool::TaskId task = WorkerThreadPool::Singleton().AddTask(
        [path, cacheMode] {
            Ref<Resource> resource = Decode(path);
            std::lock_guard lock(S().Lock);
            if (resource && cacheMode != CacheMode::Ignore) S().Cache[path] = resource;
            auto it = S().Requests.find(path);
            if (it != S().Requests.end()) {
                it->second.Result = resource;
                it->second.Status = resource ? ThreadLoadStatus::Loaded : ThreadLoadStatus::Failed;
            }
            // Waiters for different paths share this condition variable, so all are woken and each
            // checks its own state.
            S().Done.notify_all();
        },
        "load " + path);
    lock.lock();
    // Searched again because the entry may have been collected while the lock was released.
    auto it = S().Requests.find(path);
    if (it != S().Requests.end()) it->second.Task = task;
    return Error::Ok;
}

ResourceLoader::ThreadLoadStatus ResourceLoader::LoadThreadedGetStatus(const std::string& path) {
    std::lock_guard lock(S().Lock);
    auto it = S().Requests.find(path);
    return it == S().Requests.end() ? ThreadLoadStatus::InvalidResource : it->second.Status;
}

Ref<Resource> ResourceLoader::LoadThreadedGet(const std::string& path) {
    std::unique_lock lock(S().Lock);
    auto it = S().Requests.find(path);
    if (it == S().Requests.end()) {
        GD::PushError("[res] \"" + path + "\" was not requested");
        return nullptr;
    }
    // Waiting releases the lock, so another caller may collect the last use meanwhile; a vanished
    // entry must end the wait too.
    S().Done.wait(lock, [&] {
        auto found = S().Requests.find(path);
        return found == S().Requests.end() || found->second.Status != ThreadLoadStatus::InProgress;
    });
    it = S().Requests.find(path);
    if (it == S().Requests.end()) return nullptr;
    // Result and task are copied first, since the erase below destroys the entry.
    Ref<Resource> result = it->second.Result;
    WorkerThreadPool::TaskId task = it->second.Task;
    if (--it->second.Users <= 0) S().Requests.erase(it);
    lock.unlock();
    // The task has finished; this only lets the pool forget it.
    if (task) WorkerThreadPool::Singleton().WaitForTaskCompletion(task);
    return result;
}

const char* ResourceLoader::StatusName(ThreadLoadStatus status) {
    switch (status) {
    case ThreadLoadStatus::InvalidResource: return "InvalidResource";
    case ThreadLoadStatus::InProgress: return "InProgress";
    case ThreadLoadStatus::Failed: return "Failed";
    case ThreadLoadStatus::Loaded: return "Loaded";
    }
    return "?";
}

void ResourceLoader::WaitForAllInternal() {
    std::unique_lock lock(S().Lock);
    // Finished but uncollected requests do not hold this up, and with no requests it returns at
    // once.
    S().Done.wait(lock, [] {
        for (auto& [path, request] : S().Requests)
            if (request.Status == ThreadLoadStatus::InProgress) return false;
        return true;
    });
}

} // namespace engine
