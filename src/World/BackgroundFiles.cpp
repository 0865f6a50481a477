/*
 * Tracks each path through three static collections: requested, then either loaded or failed.
 * Callers repeat Finished until it returns true and then read Get, which never starts a load
 * itself.
 */
#include "World/BackgroundFiles.h"

#include "engine/core/Error.h"
#include "engine/core/GD.h"
#include "engine/scene/ResourceLoader.h"

namespace Morvek::World {

bool BackgroundFiles::Finished(const std::string& path, const std::string& failure) {
    if (_loaded.count(path) || _failed.count(path)) return true;
    using Status = ResourceLoader::ThreadLoadStatus;
    Status status = Status::InvalidResource;
    // insert reports true only for a new path, so one request is made per file; if it is refused,
    // the status stays InvalidResource and the file is recorded as failed.
    if (_requested.insert(path).second) {
        if (ResourceLoader::LoadThreadedRequest(path, "", false, ResourceLoader::CacheMode::Reuse) == Error::Ok)
            status = ResourceLoader::LoadThreadedGetStatus(path);
    } else {
        status = ResourceLoader::LoadThreadedGetStatus(path);
    }
    if (status == Status::InProgress) return false;
    Ref<Resource> resource;
    if (status != Status::InvalidResource) resource = ResourceLoader::LoadThreadedGet(path);  // also ends a failed request
    if (resource) {
        _loaded[path] = resource;
    } else {
        _failed.insert(path);
        GD::PushError(failure + path);
    }
    return false;  // finished only now: callers complete on a later call
}

Ref<Resource> BackgroundFiles::Get(const std::string& path) {
    auto it = _loaded.find(path);
    return it == _loaded.end() ? nullptr : it->second;
}

void BackgroundFiles::ResetForTests() {
    ResourceLoader::WaitForAllInternal();
    // A request still open is ended by collecting it, which needs the paths, so this runs before
    // the sets are cleared.
    for (const std::string& path : _requested)
        if (!_loaded.count(path) && !_failed.count(path) &&
            ResourceLoader::LoadThreadedGetStatus(path) != ResourceLoader::ThreadLoadStatus::InvalidResource)
            ResourceLoader::LoadThreadedGet(path);
    _loaded.clear();
    _requested.clear();
    _failed.clear();
}

} // namespace Morvek::World
