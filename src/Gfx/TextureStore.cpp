/*
 * Moves page numbers between containers: Ensure puts a new page in _pending or _missing, and Poll
 * later moves it from _pending to _loaded or, on failure, to _missing. A load counts as done only
 * once Poll has collected it, so callers keep asking Ensure. Uses of continuous pages stamp
 * _touched; Poll drops those both unheld and idle, and the next Ensure loads them again.
 */
#include "Gfx/TextureStore.h"

#include "engine/core/Error.h"
#include "engine/core/GD.h"
#include "engine/core/Time.h"
#include "engine/scene/ResourceLoader.h"

namespace Morvek::Gfx {

std::string TextureStore::PathOf(int32_t page) {
    // Widened before negating, because the negative of the lowest 32-bit value does not fit in 32
    // bits. Page -3000 gives terrain/3000.png.
    if (page < 0) return "res://assets/terrain/" + std::to_string(-int64_t(page)) + ".png";
    return "res://assets/atlas/" + std::to_string(page) + ".png";
}

Ref<Texture2D> TextureStore::Get(int32_t page) {
    Touch(page);
    auto it = _loaded.find(page);
    return it == _loaded.end() ? nullptr : it->second;
}

bool TextureStore::Ensure(int32_t page) {
    if (page == 0) return true;
    Touch(page);
    if (_loaded.count(page) || _missing.count(page)) return true;
    if (_pending.count(page)) return false;
    std::string path = PathOf(page);
    if (!ResourceLoader::Exists(path)) {
        _missing.insert(page);
        GD::PushWarning("[gfx] missing texture " + path + " (run: morvek-pack import-map ...)");
        return true;
    }
    Error err = ResourceLoader::LoadThreadedRequest(path, "Texture2D", false, ResourceLoader::CacheMode::Reuse);
    if (err != Error::Ok) {
        // A request the loader refuses never finishes: ready-but-empty, like a failed load.
        _missing.insert(page);
        GD::PushWarning("[gfx] atlas page " + path + " failed to load (" + ResourceLoader::StatusName(ResourceLoader::ThreadLoadStatus::Failed) +
                        "); regenerate it with morvek-pack import-map");
        return true;
    }
    _pending.insert(page);
    return false;
}

void TextureStore::Retain(int32_t page) {
    ++_users[page];
    Touch(page);
}

// The entry goes with its last holder, since Poll takes mere presence in _users as held. A release
// without a holder changes no count.
void TextureStore::Release(int32_t page) {
    auto it = _users.find(page);
    if (it != _users.end() && it->second > 1) --it->second;
    else if (it != _users.end()) _users.erase(it);
    // Idle time starts at the release, so a page just let go stays for at least IdleMs more.
    Touch(page);
}

void TextureStore::Touch(int32_t page) {
    if (IsContinuous(page)) _touched[page] = Time::GetTicksMsec();
}

int TextureStore::UsersOf(int32_t page) {
    auto it = _users.find(page);
    return it == _users.end() ? 0 : it->second;
}

void TextureStore::Poll() {
    const uint64_t now = Time::GetTicksMsec();
    if (now >= _nextTrim) {
        _nextTrim = now + TrimEveryMs;
        // Pages are collected first and erased afterwards; erasing from _touched inside its own
        // loop would invalidate the iterator.
        _scratch.clear();
        // Pending pages keep their stamp: without it the finished texture would land in _loaded
        // unseen by this scan, which walks _touched, until its next use.
        for (auto [page, at] : _touched)
            if (!_users.count(page) && now - at > IdleMs && !_pending.count(page)) _scratch.push_back(page);
        for (int32_t page : _scratch) {
            _loaded.erase(page);
            _touched.erase(page);
        }
    }
    if (_pending.empty()) return;

    _scratch.clear();  // pages whose load ended
    for (int32_t page : _pending) {
        std::string path = PathOf(page);
        auto status = ResourceLoader::LoadThreadedGetStatus(path);
        if (status == ResourceLoader::ThreadLoadStatus::InProgress) continue;
        _scratch.push_back(page);
        Ref<Texture2D> tex;
        if (status == ResourceLoader::ThreadLoadStatus::Loaded) tex = std::dynamic_pointer_cast<Texture2D>(ResourceLoader::LoadThreadedGet(path));
        if (tex) {
            _loaded[page] = tex;
            continue;
        }
        // A loaded resource that is not a texture counts as a failed load.
        if (status == ResourceLoader::ThreadLoadStatus::Loaded) status = ResourceLoader::ThreadLoadStatus::Failed;
        GD::PushWarning("[gfx] atlas page " + path + " failed to load (" + ResourceLoader::StatusName(status) +
                        "); regenerate it with morvek-pack import-map");
        _missing.insert(page);
    }
    for (int32_t page : _scratch) _pending.erase(page);
}

void TextureStore::ResetForTests() {
    ResourceLoader::WaitForAllInternal();
    for (int32_t page : _pending) ResourceLoader::LoadThreadedGet(PathOf(page));
    _loaded.clear();
    _pending.clear();
    _missing.clear();
    _users.clear();
    _touched.clear();
    _nextTrim = 0;
    _scratch.clear();
}

} // namespace Morvek::Gfx
