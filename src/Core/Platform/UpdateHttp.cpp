/*
 * Runs one blocking HTTPS GET per call and hands the body to a sink piece by piece. Get sets up a
 * fresh curl handle and a Transfer record that both callbacks share; whichever callback ends the
 * transfer leaves its reason there, and Get reads it once curl returns. GetText is Get with a sink
 * that gathers the pieces up to a size limit.
 */
#include "Core/Platform/UpdateHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "engine/core/LogExcerpt.h"

namespace Morvek::Core::Update {

namespace {

struct Transfer {
    // Borrowed pointers that must last for the whole transfer; stop may be null.
    const UpdateHttp::Sink* sink;
    const std::atomic<bool>* stop;
    std::optional<UpdateFailure> stopped;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (auto failure = (*t->sink)(std::string_view(data, n))) {
        t->stopped = std::move(failure);
        return 0; // stops the transfer
    }
    return n;
}

// Called at least once a second while a transfer runs, so a stop is seen even when no byte arrives.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (!t->stop || !t->stop->load()) return 0;
    t->stopped = UpdateFailure{UpdateFailure::Kind::Io, "descarga cancelada"};
    return 1;
}

// curl's global set-up must not run twice at once, so clients built on several threads share one
// flag.
void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

UpdateHttp::UpdateHttp() { InitOnce(); }

void UpdateHttp::SetTrustedCertificateForTests(std::string pem) {
    std::lock_guard g(_lock);
    _trustedPem = std::move(pem);
}

UpdateResult<void> UpdateHttp::Get(const std::string& url, double timeoutSeconds, const Sink& sink,
                                   const std::atomic<bool>* stop) const {
    std::string trusted;
    {
        // The lock covers just this copy, so a long transfer never blocks other requests or a
        // change of certificate.
        std::lock_guard g(_lock);
        trusted = _trustedPem;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return UpdateFailure{UpdateFailure::Kind::Unexpected, "no se pudo preparar la conexión"};
    CURL* c = curl.get();
    Transfer transfer{&sink, stop, std::nullopt};
    char errorText[CURL_ERROR_SIZE] = {0};
    // The lower bound matters because curl reads a timeout of 0 as no limit: 0 or less becomes 1
    // ms, and 1000 s becomes 300000 ms.
    const long timeoutMs = long(std::clamp(timeoutSeconds, 0.001, RequestTimeoutSeconds) * 1000);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // worker threads: no SIGALRM for name look-ups
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Statuses of 400 and above become curl errors, so their error pages don't reach the sink.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Morvek-actualizador");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    // Without this curl never calls OnProgress, and a stop would go unseen.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    if (!trusted.empty()) {
        curl_blob blob{trusted.data(), trusted.size(), CURL_BLOB_COPY};
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    const CURLcode code = curl_easy_perform(c);
    // Looked at before the curl code, which would only say that a callback aborted.
    if (transfer.stopped) return *transfer.stopped;
    if (code != CURLE_OK) {
        std::string detail = errorText[0] ? errorText : curl_easy_strerror(code);
        return UpdateFailure{UpdateFailure::Kind::Io, engine::LogExcerpt(url) + ": " + detail};
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Catches answers such as 204 or 206. Their body may already have gone to the sink, so callers
    // may rely on what it took only after Get succeeds.
    if (status != 200)
        return UpdateFailure{UpdateFailure::Kind::Io, engine::LogExcerpt(url) + ": respuesta " + std::to_string(status)};
    return {};
}

UpdateResult<std::string> UpdateHttp::GetText(const std::string& url, double timeoutSeconds, size_t maxBytes,
                                              const std::atomic<bool>* stop) const {
    std::string body;
    auto done = Get(url, timeoutSeconds, [&](std::string_view piece) -> std::optional<UpdateFailure> {
        // Tested before appending: with a limit of 4096 and 4000 bytes held, a piece of 200 fails,
        // while one of 96 still fits.
        if (body.size() + piece.size() > maxBytes)
            return UpdateFailure{UpdateFailure::Kind::Invalid, engine::LogExcerpt(url) + ": respuesta demasiado grande"};
        body.append(piece);
        return std::nullopt;
    }, stop);
    if (!done) return done.Fault();
    return body;
}

} // namespace Morvek::Core::Update
