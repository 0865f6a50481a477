#pragma once
// The update site: <site>/manifest.json, its signature <site>/manifest.sig, and each listed file at
// <site>/files/<path>. A manifest counts only once its signature is verified.
#include <atomic>
#include <string>
#include <string_view>

#include "Core/Platform/UpdateHttp.h"
#include "Core/Platform/Updater.h"

namespace Morvek::Core::Update {

struct SignedManifest {
    Manifest Parsed;
    std::string Text;      // the exact signed bytes
    std::string Signature; // base64
};

class UpdateSite {
public:
    static constexpr double ManifestTimeoutSeconds = 8;
    static constexpr size_t MaxSignatureBytes = 4096;

    // Raising `stop` (when given) ends every request of this site soon after.
    UpdateSite(const UpdateHttp& http, std::string site, const std::atomic<bool>* stop = nullptr);

    // Both texts within `timeoutSeconds` all told, the signature checked against the key, then the manifest
    // read; a bad signature or manifest fails with Invalid.
    UpdateResult<SignedManifest> FetchManifest(const std::string& publicKeyBase64,
                                               double timeoutSeconds = ManifestTimeoutSeconds) const;
    std::string FileUrl(const std::string& path) const;
    const UpdateHttp& Http() const { return _http; }
    const std::atomic<bool>* Stop() const { return _stop; }

private:
    const UpdateHttp& _http;
    std::string _site; // without a trailing '/'
    const std::atomic<bool>* _stop;
};

// True when `published` is a newer version than `running` (dotted numbers, "1.10.0" after "1.9.2"; missing
// parts count as 0). When either is not such a number nothing calls for an update: a build that cannot say what
// it is cannot tell an older update from a newer one.
bool NeedsUpdate(std::string_view running, std::string_view published);

} // namespace Morvek::Core::Update
