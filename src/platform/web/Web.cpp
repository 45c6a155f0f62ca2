/*
 * Runs HTTPS posts and file downloads on one background thread through libcurl's multi interface.
 * PostJson and Download fill a Transfer, and Submit puts it in incoming_ and wakes the thread,
 * starting it on first use. Loop moves requests into curl, drives them, and passes each that ends
 * to Finish, which turns the outcome into a result and posts the callback to the main thread.
 * mutex_ guards what the threads share: incoming_, stop_, curl_ and multi_. Refused addresses take
 * the same path, so their callers are answered later too, not from inside the call.
 */
#include "platform/web/Web.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/web/CurlLibrary.h"

namespace {

// Longest sleep of the loop when nothing arrives; new requests and shutdown cut it short by a
// wakeup.
constexpr long kPollMs = 1000;

// What a transfer does with the bytes that arrive.
size_t KeepBody(char* data, size_t size, size_t count, void* user);
size_t WriteFile(char* data, size_t size, size_t count, void* user);

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// One request with everything it needs until it is answered. curl keeps raw pointers into it, so
// it lives on the heap behind a unique_ptr and must not be freed while its handle is in use.
struct WebClient::Transfer {
    enum class Kind { Post, Download } kind = Kind::Post;
    std::string url;
    std::string body;
    std::string path;
    std::string partPath;
    std::string caFile;
    WebLimits limits;
    std::function<void(WebResponse)> postDone;
    std::function<void(DownloadResult)> downloadDone;

    // The library that made `easy` and `headers`.
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::FILE* file = nullptr;
    std::string received;
    std::int64_t bytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    // A refusal found before anything was sent.
    std::string refused;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (file) std::fclose(file);
        if (headers && curl) curl->slist_free_all(headers);
        if (easy && curl) curl->easy_cleanup(easy);
    }
};

namespace {

size_t KeepBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<WebClient::Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so the stored body never passes the limit; exactly the limit is
    // still taken. The error return makes curl end the transfer, and tooLarge tells Finish the
    // real cause.
    if (t.received.size() + n > t.limits.maxResponseBytes) {
        t.tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t.received.append(data, n);
    return n;
}

size_t WriteFile(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<WebClient::Transfer*>(user);
    const size_t n = size * count;
    if (t.bytes + static_cast<std::int64_t>(n) > t.limits.maxDownloadBytes) {
        t.tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (std::fwrite(data, 1, n, t.file) != n) {
        t.writeFailed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t.bytes += static_cast<std::int64_t>(n);
    return n;
}

void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

}  // namespace

WebClient::WebClient() : mainThread_(Engine::Current()->mainThread()) {}

bool WebClient::LibraryOpened() {
    return CurlLibrary::Opened();
}

WebClient::~WebClient() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // The thread may sleep in curl's poll or, when curl could not be used, on wake_; both are
        // woken.
        if (multi_) curl_->multi_wakeup(static_cast<CURLM*>(multi_));
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // The loop ends by removing its handles from multi and freeing them, so cleaning up multi must
    // wait for the join.
    if (multi_) curl_->multi_cleanup(static_cast<CURLM*>(multi_));
    // Never handed to the loop: nothing was written for them.
    incoming_.clear();
}

WebClient& WebClient::Current() {
    return Engine::Current()->GetSystem<WebClient>();
}

bool WebClient::IsFetchable(std::string_view url, std::string& why) {
    if (!StartsWith(url, "https://")) {
        why = "only https addresses are fetched";
        return false;
    }
    for (const char c : url) {
        // The cast matters where char is signed: bytes above 0x7f would be negative and count as
        // blanks.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            why = "the address holds a blank or a control character";
            return false;
        }
    }
    const std::string_view rest = url.substr(8);
    const size_t hostEnd = rest.find_first_of("/?#");
    // For a rest of "host:443/a?b" hostEnd is 8 and the authority is "host:443"; without a
    // delimiter it is the whole rest. An @ further along, in a path or query, is accepted.
    const std::string_view authority = rest.substr(0, hostEnd);
    if (authority.empty() || authority.front() == ':' || authority.find('@') != std::string_view::npos) {
        why = "the address names no host (or carries a user name)";
        return false;
    }
    return true;
}

void WebClient::SetCaFile(std::string caFile) {
    caFile_ = std::move(caFile);
}

void WebClient::PostJson(const std::string& url, std::string body, std::function<void(WebResponse)> done) {
    auto t = std::make_unique<Transfer>();
    t->kind = Transfer::Kind::Post;
    t->url = url;
    t->body = std::move(body);
    t->postDone = std::move(done);
    Submit(std::move(t));
}

void WebClient::Download(const std::string& url, const std::string& path,
                         std::function<void(DownloadResult)> done) {
    auto t = std::make_unique<Transfer>();
    t->kind = Transfer::Kind::Download;
    t->url = url;
    t->path = path;
    t->partPath = path + ".part";
    t->downloadDone = std::move(done);
    Submit(std::move(t));
}

void WebClient::Submit(std::unique_ptr<Transfer> t) {
    t->caFile = caFile_;
    t->limits = limits_;
    std::string why;
    if (!IsFetchable(t->url, why)) t->refused = why + ": \"" + t->url + "\"";
    ++pending_;
    std::lock_guard lock(mutex_);
    if (stop_) return;
    // The transfer thread opens the library: the first request does not wait for it.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    incoming_.push_back(std::move(t));
    // multi_ is still null while the thread is opening the library; the request then waits in
    // incoming_, which the loop empties before its first poll.
    if (multi_) curl_->multi_wakeup(static_cast<CURLM*>(multi_));
    wake_.notify_all();
}

void WebClient::Loop() {
    std::string unusable;
    const CurlLibrary* curl = CurlLibrary::Get(unusable);
    CURLM* multi = curl ? curl->multi_init() : nullptr;
    if (curl && !multi) unusable = "web: no HTTP client could be made";
    if (!multi) {
        Debug::LogError(unusable + "; nothing is fetched in this run");
        // Every request is answered with why, as a refused address is.
        std::unique_lock lock(mutex_);
        while (!stop_) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            fresh.swap(incoming_);
            // Requests are answered without the lock, so Submit is not held up; one added
            // meanwhile is caught by the wait's condition.
            lock.unlock();
            for (auto& t : fresh) {
                if (t->refused.empty()) t->refused = unusable;
                Finish(*t, CURLE_FAILED_INIT);
            }
            lock.lock();
            wake_.wait(lock, [this] { return stop_ || !incoming_.empty(); });
        }
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Set together under the lock: other threads test only multi_ and then call through curl_.
        curl_ = curl;
        multi_ = multi;
    }
    std::vector<std::unique_ptr<Transfer>> running;
    while (true) {
        std::vector<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            fresh.swap(incoming_);
        }
        for (auto& t : fresh) {
            if (!t->refused.empty()) {
                Finish(*t, CURLE_UNSUPPORTED_PROTOCOL);
                continue;
            }
            CURL* easy = curl->easy_init();
            if (!easy) {
                t->refused = "no HTTP client";
                Finish(*t, CURLE_FAILED_INIT);
                continue;
            }
            t->curl = curl;
            t->easy = easy;
            curl->easy_setopt(easy, CURLOPT_URL, t->url.c_str());
            curl->easy_setopt(easy, CURLOPT_PRIVATE, t.get());
            curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
            curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
            curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!t->caFile.empty()) curl->easy_setopt(easy, CURLOPT_CAINFO, t->caFile.c_str());
            curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
            curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                              static_cast<long>(t->limits.connectTimeoutSeconds * 1000.0));
            curl->easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
            if (t->kind == Transfer::Kind::Post) {
                t->headers = curl->slist_append(nullptr, "Content-Type: application/json");
                curl->easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
                // curl keeps this pointer and does not copy the body, so t->body must stay
                // unchanged until the transfer is over.
                curl->easy_setopt(easy, CURLOPT_POSTFIELDS, t->body.data());
                curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
                // A POST is not carried over to another address.
                curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
                curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                                  static_cast<long>(t->limits.requestTimeoutSeconds * 1000.0));
                curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepBody);
            } else {
                std::error_code ec;
                std::filesystem::create_directories(std::filesystem::path(t->path).parent_path(), ec);
                t->file = std::fopen(t->partPath.c_str(), "wb");
                if (!t->file) {
                    t->refused = "cannot write " + t->partPath;
                    Finish(*t, CURLE_WRITE_ERROR);
                    continue;
                }
                curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
                curl->easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(t->limits.maxRedirects));
                curl->easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1024L);
                // A download has no overall time limit, so a large file on a slow line can finish;
                // what ends a stalled one is staying under 1024 bytes a second for stallSeconds.
                curl->easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(t->limits.stallSeconds));
                // Turns down a file whose announced size is too large before its body arrives;
                // WriteFile counts the ones that announce none.
                curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                                  static_cast<curl_off_t>(t->limits.maxDownloadBytes));
                curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteFile);
            }
            curl->multi_add_handle(multi, easy);
            running.push_back(std::move(t));
        }

        int stillRunning = 0;
        curl->multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* done = nullptr;
            curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &done);
            // Read before the handle is removed, since removal makes msg invalid.
            const CURLcode code = msg->data.result;
            curl->multi_remove_handle(multi, msg->easy_handle);
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->get() != done) continue;
                Finish(**it, code);
                // Destroys the Transfer and with it the easy handle, which is why the handle had
                // to leave multi first.
                running.erase(it);
                break;
            }
        }
        // Returns early on network activity or a wakeup. curl remembers a wakeup sent before the
        // poll begins, so a request queued in between is not left for the full second.
        curl->multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    // Shutting down: nobody will read what is half done.
    for (auto& t : running) {
        curl->multi_remove_handle(multi, t->easy);
        if (t->file) {
            std::fclose(t->file);
            t->file = nullptr;
            RemoveQuietly(t->partPath);
        }
    }
}

void WebClient::Finish(Transfer& t, int curlCode) {
    long status = 0;
    if (t.easy && t.curl) t.curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    // The order matters: both write callbacks stop a transfer with the same curl error, so the
    // flags are asked before curlCode to name the real cause.
    if (!t.refused.empty()) {
        error = t.refused;
    } else if (t.tooLarge) {
        error = "the answer from " + t.url + " is over the size limit";
    } else if (t.writeFailed) {
        error = "cannot write " + t.partPath;
    } else if (curlCode != CURLE_OK) {
        error = t.url + ": " +
                (t.errorText[0] ? std::string(t.errorText)
                 : t.curl       ? std::string(t.curl->easy_strerror(static_cast<CURLcode>(curlCode)))
                                : "code " + std::to_string(curlCode));
    }

    if (t.kind == Transfer::Kind::Post) {
        WebResponse r;
        r.responseCode = status;
        // An answer such as 404 or 500 is not a network error here: its status and body go to the
        // caller.
        r.isNetworkError = !error.empty();
        r.error = error;
        if (!r.isNetworkError) r.body = std::move(t.received);
        mainThread_.Post([this, done = std::move(t.postDone), r = std::move(r)]() mutable {
            // Lowered before done runs, so a callback that looks at the count no longer finds
            // itself in it.
            --pending_;
            if (done) done(std::move(r));
        });
        return;
    }

    DownloadResult r;
    r.responseCode = status;
    r.path = t.path;
    r.bytes = t.bytes;
    // Unlike a post, a download needs a 2xx status; the body of a 404 must not be taken for the
    // file.
    bool ok = error.empty() && status >= 200 && status < 300;
    if (error.empty() && !ok) error = t.url + ": answered " + std::to_string(status);
    if (t.file) {
        // Flushed to the disk before it takes the final name: a crash leaves the old file or the new, whole.
        ok = std::fflush(t.file) == 0 && ok;
        // The call stands left of && so that the file is closed even when an earlier step failed.
        ok = std::fclose(t.file) == 0 && ok;
        t.file = nullptr;
    }
    if (ok) {
        std::error_code ec;
        // The part file lies beside the final one, so the rename stays within one folder and
        // replaces an older file in one step.
        std::filesystem::rename(t.partPath, t.path, ec);
        if (ec) {
            ok = false;
            error = "cannot rename " + t.partPath + " to " + t.path + ": " + ec.message();
        }
    }
    if (!ok && !t.partPath.empty()) RemoveQuietly(t.partPath);
    r.ok = ok;
    r.error = error;
    mainThread_.Post([this, done = std::move(t.downloadDone), r = std::move(r)]() mutable {
        --pending_;
        if (done) done(std::move(r));
    });
}

NetworkReachability WebClient::Reachability() const {
    if (reachability_) return *reachability_;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool any = false;
    for (ifaddrs* a = list; a && !any; a = a->ifa_next) {
        // One interface that is up, not loopback and has an IPv4 or IPv6 address is enough; it
        // shows a network, not that a server can be reached.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        const int family = a->ifa_addr->sa_family;
        any = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return any ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
