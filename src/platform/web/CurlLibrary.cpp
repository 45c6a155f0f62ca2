/*
 * Opens libcurl by its soname, looks up each function the web client uses, runs libcurl's global
 * setup, and keeps the resulting table in a run-once holder that Get and Opened ask.
 */
#include "platform/web/CurlLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace {

// The soname libcurl has kept since its 7.16 interface.
constexpr const char* kLibrary = "libcurl.so.4";

SharedLibrary::Opening<CurlLibrary> Open() {
    auto out = SharedLibrary::OpenTable<CurlLibrary>(kLibrary, "web", [](CurlLibrary& c, auto find) {
        find("curl_global_init", c.global_init);
        find("curl_easy_init", c.easy_init);
        find("curl_easy_setopt", c.easy_setopt);
        find("curl_easy_getinfo", c.easy_getinfo);
        find("curl_easy_perform", c.easy_perform);
        find("curl_easy_cleanup", c.easy_cleanup);
        find("curl_easy_strerror", c.easy_strerror);
        find("curl_slist_append", c.slist_append);
        find("curl_slist_free_all", c.slist_free_all);
        find("curl_multi_init", c.multi_init);
        find("curl_multi_add_handle", c.multi_add_handle);
        find("curl_multi_remove_handle", c.multi_remove_handle);
        find("curl_multi_perform", c.multi_perform);
        find("curl_multi_poll", c.multi_poll);
        find("curl_multi_wakeup", c.multi_wakeup);
        find("curl_multi_info_read", c.multi_info_read);
        find("curl_multi_cleanup", c.multi_cleanup);
    });
    // global_init is itself one of the pointers just looked up, so it is called only once the
    // table is complete.
    if (!out.ok) return out;
    // Thread-safe in the libcurl versions the game builds against (7.84 and later), and once.
    if (const CURLcode rc = out.api.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        out.error = std::string("web: libcurl does not start: ") + out.api.easy_strerror(rc);
        // A failed setup counts like a missing library: callers of Get receive no table, only the
        // text.
        out.ok = false;
    }
    return out;
}

using Loaded = SharedLibrary::Once<CurlLibrary, Open>;

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    return Loaded::Get(error);
}

bool CurlLibrary::Opened() {
    return Loaded::Opened();
}
