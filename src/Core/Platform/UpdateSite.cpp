/*
 * Builds the addresses of the update site, fetches its signed manifest and compares versions.
 * FetchManifest downloads the text and the signature under one shared deadline, verifies them, and
 * only then parses.
 */
#include "Core/Platform/UpdateSite.h"

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <vector>

#include "engine/core/StringUtil.h"

namespace Morvek::Core::Update {

namespace {

// Reads a dotted version into numbers, or nothing if a part isn't made of digits. At most nine
// digits per part keeps stoull from overflowing.
std::optional<std::vector<uint64_t>> VersionParts(std::string_view text) {
    std::string trimmed = engine::Str::Trim(std::string(text));
    if (trimmed.empty()) return std::nullopt;
    std::vector<uint64_t> parts;
    for (const auto& part : engine::Str::Split(trimmed, ".")) {
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        parts.push_back(std::stoull(std::string(part)));
    }
    while (parts.size() > 1 && parts.back() == 0) parts.pop_back();
    // Trailing zeros are gone by now, because vector comparison ranks {1, 2, 0} above {1, 2}. One
    // part is always kept, so "0.0" gives {0}.
    return parts;
}

} // namespace

// The client and the stop flag are borrowed and must outlive this object.
UpdateSite::UpdateSite(const UpdateHttp& http, std::string site, const std::atomic<bool>* stop)
    : _http(http), _site(engine::Str::Trim(site)), _stop(stop) {
    while (!_site.empty() && _site.back() == '/') _site.pop_back();
}

UpdateResult<SignedManifest> UpdateSite::FetchManifest(const std::string& publicKeyBase64, double timeoutSeconds) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    auto left = [&] { return std::chrono::duration<double>(deadline - Clock::now()).count(); };
    auto text = _http.GetText(_site + "/manifest.json", timeoutSeconds, MaxManifestBytes, _stop);
    if (!text) return text.Fault();
    // Get would raise a spent time limit to 1 ms, so the deadline is enforced here. If the
    // manifest takes 3 of 8 seconds, the signature gets the remaining 5.
    if (left() <= 0) return UpdateFailure{UpdateFailure::Kind::Io, "el sitio de actualizaciones tardó demasiado"};
    auto signature = _http.GetText(_site + "/manifest.sig", left(), MaxSignatureBytes, _stop);
    if (!signature) return signature.Fault();
    if (!VerifySignature(text.Value(), signature.Value(), publicKeyBase64))
        return UpdateFailure{UpdateFailure::Kind::Invalid, "la firma del manifiesto no es válida"};
    auto parsed = ParseManifest(text.Value());
    if (!parsed) return parsed.Fault();
    return SignedManifest{std::move(parsed).Value(), std::move(text).Value(), std::move(signature).Value()};
}

std::string UpdateSite::FileUrl(const std::string& path) const {
    std::string url = _site + "/files";
    // Parts are escaped one by one so that the slashes between them survive: "datos/mapa 1.pak"
    // ends in /files/datos/mapa%201.pak.
    for (const auto& part : engine::Str::Split(path, "/")) {
        char* escaped = curl_easy_escape(nullptr, std::string(part).c_str(), int(part.size()));
        url += "/";
        url += escaped ? escaped : "";
        curl_free(escaped);
    }
    return url;
}

bool NeedsUpdate(std::string_view running, std::string_view published) {
    auto next = VersionParts(published);
    if (!next) return false;
    auto now = VersionParts(running);
    if (!now) return false;
    // Compares part by part as numbers, so {1, 10} is above {1, 9, 2}.
    return *next > *now;
}

} // namespace Morvek::Core::Update
