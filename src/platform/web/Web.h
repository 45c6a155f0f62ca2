// The engine's web access: a JSON POST, file downloads and the network's reachability.
// Transfers run on one thread of their own (libcurl's multi interface), so a slow server
// never holds the frame; each result comes back on the main thread, at the start of a
// later frame, to the callback given with the request.
//
//     WebClient& web = WebClient::Current();
//     web.PostJson(url, body, [self = Ref<Foo>(this)](WebResponse r) { if (self) self->Got(r); });
//     web.Download(uri, folder + "/vid_7.mp4");
//
// Only https addresses are fetched, and a redirect may only lead to another https
// address: the answers come from outside, and so do the addresses in them. The peer's
// certificate and host name are always checked, against the system's certificates or
// the ones named by SetCaFile (tests trust their own server that way, and only that way).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

struct WebResponse {
    // The HTTP status; 0 when no answer came.
    std::int64_t responseCode = 0;
    // The request did not reach the service, or its answer did not come back whole
    // (refused address, no connection, a certificate that is not trusted, a timeout, an
    // answer over the size limit).
    bool isNetworkError = false;
    std::string body;
    // Why, for the log, when isNetworkError is set.
    std::string error;
};

struct DownloadResult {
    // The file is in place, whole: the server answered 2xx and everything arrived.
    bool ok = false;
    std::int64_t responseCode = 0;
    std::string path;
    std::string error;
    std::int64_t bytes = 0;
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct WebLimits {
    // The body of a POST's answer; a longer one is cut off and counts as a network error.
    std::size_t maxResponseBytes = 1u << 20;
    // One downloaded file.
    std::int64_t maxDownloadBytes = 64ll << 20;
    double connectTimeoutSeconds = 10.0;
    // A POST from start to answer.
    double requestTimeoutSeconds = 30.0;
    // A download is given up when it moves slower than 1 KiB/s for this long.
    double stallSeconds = 30.0;
    int maxRedirects = 5;
};

struct CurlLibrary;

class WebClient final : public EngineSystem {
public:
    WebClient();
    ~WebClient() override;

    // The running engine's client (made on first use). Main thread.
    static WebClient& Current();

    // Whether `url` is an address this client fetches: https, with a host, no blanks or
    // control characters. False with `why`.
    static bool IsFetchable(std::string_view url, std::string& why);

    // Checks the servers against the certificates of this PEM file instead of the system's;
    // empty goes back to the system's. For the transfers started from now on.
    void SetCaFile(std::string caFile);
    const std::string& caFile() const { return caFile_; }
    void SetLimits(const WebLimits& limits) { limits_ = limits; }
    const WebLimits& limits() const { return limits_; }

    // POSTs `body` with "Content-Type: application/json". `done` runs on the main thread
    // with the answer; a refused address answers with a network error at once (next frame).
    void PostJson(const std::string& url, std::string body, std::function<void(WebResponse)> done);

    // Fetches `url` into `path`: written as "<path>.part" and renamed over `path` once it has
    // arrived whole, so `path` is never a partial file, and an old file there stays until
    // the new one is complete. `done` (may be empty) runs on the main thread.
    void Download(const std::string& url, const std::string& path,
                  std::function<void(DownloadResult)> done = {});

    // Whether any network is there: on the desktop, any interface that is up and not the
    // loopback with an address.
    NetworkReachability Reachability() const;
    // Tests (and ports that know better) decide the answer; nullopt asks the system again.
    void SetReachabilityOverride(std::optional<NetworkReachability> value) { reachability_ = value; }

    // Whether the HTTP library has been opened in this run: it is by the first transfer, on
    // the transfer thread, not when the game starts.
    static bool LibraryOpened();

    // Transfers handed over and not yet answered on the main thread.
    std::size_t pending() const { return pending_.load(); }

    // One request on its way; the transfer thread's business.
    struct Transfer;

private:
    void Submit(std::unique_ptr<Transfer> transfer);
    void Loop();
    void Finish(Transfer& t, int curlCode);

    MainThreadQueue& mainThread_;
    std::string caFile_;
    WebLimits limits_;
    std::optional<NetworkReachability> reachability_;

    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    std::condition_variable wake_;
    bool stop_ = false;
    // Set by the transfer thread once the library is open.
    const CurlLibrary* curl_ = nullptr;
    void* multi_ = nullptr;
    std::thread thread_;
    std::atomic<std::size_t> pending_{0};
};
