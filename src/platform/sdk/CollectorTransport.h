// How a batch of analytics events reaches the collector: one JSON POST, run on a worker.
// The HTTP one is libcurl's; tests give their own.
#pragma once

#include <functional>
#include <memory>
#include <string>

struct CollectorRequest {
    std::string url;
    std::string body;
    // Certificates to check the collector against instead of the system's (PEM); empty: the system's.
    std::string caFile;
    double timeoutSeconds = 10.0;
};

struct CollectorResponse {
    // The HTTP status; 0 when no answer came (no connection, a timeout, a refused certificate).
    long status = 0;
    // Why no answer came, for the log.
    std::string error;

    bool Delivered() const { return status >= 200 && status < 300; }
    // A refusal that sending again will not change (a malformed batch): every other 4xx.
    bool Refused() const { return status >= 400 && status < 500 && status != 408 && status != 429; }
};

class ICollectorTransport {
public:
    virtual ~ICollectorTransport() = default;
    // On a worker, several at once possibly. `cancelled` turns true when the engine is
    // shutting down: a long transfer should end early then.
    virtual CollectorResponse Post(const CollectorRequest& request,
                                   const std::function<bool()>& cancelled) = 0;
};

// HTTPS (or HTTP) with libcurl: the peer's certificate and host name are always checked.
std::shared_ptr<ICollectorTransport> MakeHttpCollectorTransport();
