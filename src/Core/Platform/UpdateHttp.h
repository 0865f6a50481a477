#pragma once
// The updater's HTTPS client over libcurl: https only (redirects too), the system's certificate store, and a
// time limit on every request. Safe to use from several threads at once.
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Core/Platform/Updater.h"

namespace Morvek::Core::Update {

class UpdateHttp {
public:
    static constexpr double RequestTimeoutSeconds = 300;
    // Takes each piece of a body as it arrives; a failure stops the transfer and is what the request answers.
    using Sink = std::function<std::optional<UpdateFailure>(std::string_view piece)>;

    UpdateHttp();

    // A GET of `url` answered with status 200 within min(timeoutSeconds, RequestTimeoutSeconds); any other
    // outcome fails with Io (or the sink's own failure). Raising `stop` ends the request soon after, also
    // while the site sends nothing.
    UpdateResult<void> Get(const std::string& url, double timeoutSeconds, const Sink& sink,
                           const std::atomic<bool>* stop = nullptr) const;
    // The whole body, at most `maxBytes` long (a longer one fails with Invalid).
    UpdateResult<std::string> GetText(const std::string& url, double timeoutSeconds, size_t maxBytes,
                                      const std::atomic<bool>* stop = nullptr) const;

    // Trusts only this PEM certificate instead of the system store (a local site made by a test); empty
    // goes back to the system store.
    void SetTrustedCertificateForTests(std::string pem);

private:
    mutable std::mutex _lock;
    std::string _trustedPem;
};

} // namespace Morvek::Core::Update
