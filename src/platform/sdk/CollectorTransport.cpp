/*
 * One batch is posted with libcurl, blocking the calling worker until an answer, an error, the
 * timeout or a cancellation. Each Post makes and frees its own curl handle, and the transport
 * holds no state of its own. The outcome is either an HTTP status or an error text with the status
 * left at 0.
 */
#include "platform/sdk/CollectorTransport.h"

#include <string>

#include "platform/web/CurlLibrary.h"

namespace {

// curl takes any return other than the full byte count as a write error and aborts; without a
// callback it would print the answer to stdout.
size_t KeepNothing(char*, size_t size, size_t count, void*) {
    return size * count;
}

// A non-zero return makes curl abort the transfer. An empty function means that nothing can
// cancel.
int Progress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& fn = *static_cast<const std::function<bool()>*>(cancelled);
    return fn && fn() ? 1 : 0;
}

class HttpCollectorTransport final : public ICollectorTransport {
public:
    CollectorResponse Post(const CollectorRequest& request, const std::function<bool()>& cancelled) override {
        CollectorResponse response;
        // Opened by the first batch sent, on the sender's thread.
        const CurlLibrary* lib = CurlLibrary::Get(response.error);
        if (!lib) return response;
        CURL* curl = lib->easy_init();
        if (!curl) {
            response.error = "no HTTP client";
            return response;
        }
        char errorText[CURL_ERROR_SIZE] = {};
        curl_slist* headers = lib->slist_append(nullptr, "Content-Type: application/json");
        lib->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // curl keeps only the pointer, so the body must stay alive until easy_perform returns. The
        // explicit size spares it from measuring the text up to a null byte.
        lib->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is not followed: its 3xx status comes back as it is, neither Delivered nor
        // Refused.
        lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.caFile.empty()) lib->easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
        const long timeoutMs = static_cast<long>(request.timeoutSeconds * 1000.0);
        lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // Without this curl may use signals for timeouts, which does not suit worker threads.
        lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepNothing);
        lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        // curl calls the progress function, and with it the cancel check, only when this is 0.
        lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
        lib->easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::function<bool()>*>(&cancelled));
        const CURLcode rc = lib->easy_perform(curl);
        // An HTTP error such as 500 is still CURLE_OK here; other codes mean that the transfer
        // itself failed.
        if (rc == CURLE_OK) {
            lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        } else {
            response.error = errorText[0] ? errorText : lib->easy_strerror(rc);
        }
        lib->slist_free_all(headers);
        lib->easy_cleanup(curl);
        return response;
    }
};

}  // namespace

std::shared_ptr<ICollectorTransport> MakeHttpCollectorTransport() {
    return std::make_shared<HttpCollectorTransport>();
}
