/*
 * Makes a short-lived self-signed certificate and runs an HTTPS listener on the loopback address
 * that records the event batches posted to it. Start() loads the PEM files, opens the socket and
 * launches a thread; Serve() waits there for connections and passes them one at a time to
 * Handle(), which reads a request, notes its event ids and answers. Tests read the results from
 * their own thread, so batches_ and requests_ are touched under mutex_, while the stop flag and
 * the answer status are atomics.
 */
#include "support/TlsCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "platform/json/Json.h"

namespace {

// Takes the oldest entry off this thread's OpenSSL error queue, so a second call reports the next
// error, not the same one.
std::string OpenSslError() {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return text;
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension made here is freed whether or not adding it worked.
bool AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

bool WritePem(const std::string& path, bool key, EVP_PKEY* pkey, X509* cert) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    // The null cipher leaves the key unencrypted, so loading it needs no passphrase.
    const bool ok = key ? PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr) == 1
                        : PEM_write_X509(f, cert) == 1;
    // fclose comes first in the condition: the file is closed even after a failed write, and a
    // failed flush counts as a failure too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool MakeTestCertificate(const std::string& folder, std::string& certFile, std::string& keyFile,
                         std::string& why) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = pkey && cert;
    if (ok) {
        // X.509 versions count from zero, so 2 means version 3, the one that allows extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago to two days ahead, so a small clock difference does not make it
        // "not yet valid".
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 2 * 86400);
        X509_set_pubkey(cert, pkey);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        // Signing comes last because the signature covers the extensions. CA:TRUE lets a client
        // use this same file as its trust root, and the alternative name is what a client matches
        // against the IP address it connected to.
        ok = AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
             AddExtension(cert, NID_ext_key_usage, "serverAuth") &&
             AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1") &&
             X509_sign(cert, pkey, EVP_sha256()) > 0;
    }
    if (ok) {
        certFile = (std::filesystem::path(folder) / "collector-cert.pem").string();
        keyFile = (std::filesystem::path(folder) / "collector-key.pem").string();
        ok = WritePem(certFile, false, pkey, cert) && WritePem(keyFile, true, pkey, cert);
        if (!ok) why = "the certificate cannot be written into " + folder;
    } else {
        why = "no test certificate: " + OpenSslError();
    }
    // Both frees accept null, so this path also serves a failed key or certificate creation.
    X509_free(cert);
    EVP_PKEY_free(pkey);
    return ok;
}

// Defined here so that the header needs no OpenSSL; the constructor and destructor are in this
// file because unique_ptr needs the complete type.
struct TlsCollector::Tls {
    SSL_CTX* ctx = nullptr;
    ~Tls() { SSL_CTX_free(ctx); }
};

TlsCollector::TlsCollector() = default;

TlsCollector::~TlsCollector() {
    Stop();
}

// Needs a collector that is not running, since assigning over a joinable std::thread terminates
// the process. Batches from an earlier run are kept.
bool TlsCollector::Start(const std::string& certFile, const std::string& keyFile, std::string& why,
                         int port) {
    // A game killed while the answer is on its way must not end the test process with it.
    std::signal(SIGPIPE, SIG_IGN);
    tls_ = std::make_unique<Tls>();
    tls_->ctx = SSL_CTX_new(TLS_server_method());
    if (!tls_->ctx || SSL_CTX_use_certificate_file(tls_->ctx, certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_->ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        why = "the collector's certificate: " + OpenSslError();
        return false;
    }
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // Lets a collector be started again on a port whose old connections are still winding down.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof addr;
    // getsockname overwrites addr with the bound address, which is how port 0 turns into the real
    // port number.
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 16) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        why = "the collector cannot listen on 127.0.0.1";
        return false;
    }
    port_ = ntohs(addr.sin_port);
    // Cleared before the thread starts; after an earlier Stop() the new thread would otherwise
    // leave its loop at once.
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

// Joins before closing, so Serve() never polls a descriptor that is closed or reused. A repeated
// call does nothing more. The join can wait for a connection in progress.
void TlsCollector::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
}

void TlsCollector::Serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms limit bounds how long an idle thread takes to notice stop_.
        if (poll(&p, 1, 50) <= 0) continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // A client that goes silent for 5 seconds makes the read or write fail instead of blocking
        // the thread and Stop().
        timeval timeout{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        Handle(fd);
        close(fd);
    }
}

void TlsCollector::Handle(int fd) {
    SSL* ssl = SSL_new(tls_->ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
        // A client that refused the certificate, or went away.
        SSL_free(ssl);
        return;
    }
    std::string data;
    char buffer[16384];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    while (true) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd == std::string::npos) continue;
            const std::string headers = data.substr(0, headerEnd);
            for (const char* field : {"Content-Length:", "content-length:"}) {
                // Both spellings are 15 characters long, so at + 15 is the start of the number;
                // stoul skips the space before it. Without the field the length stays 0.
                const size_t at = headers.find(field);
                if (at != std::string::npos) contentLength = std::stoul(headers.substr(at + 15));
            }
        }
        // The 4 is the blank line's "\r\n\r\n". With headers ending at 100 and a length of 50,
        // reading stops at 154 bytes.
        if (data.size() >= headerEnd + 4 + contentLength) break;
    }
    Batch batch;
    if (headerEnd != std::string::npos) {
        const size_t space = data.find(' ');
        // The path lies between the first two spaces: in "POST /batch HTTP/1.1" they are at 4 and
        // 11, giving 6 characters, "/batch".
        batch.path = data.substr(space + 1, data.find(' ', space + 1) - space - 1);
        batch.body = data.substr(headerEnd + 4, contentLength);
        JsonDocument doc;
        std::string error;
        if (ParseJson(batch.body, doc, error)) {
            JsonValue events = doc.Root().Member("events");
            for (size_t i = 0; i < events.Size(); ++i) batch.ids.push_back(events[i].Member("id").AsString());
        }
    }
    // Read once, so that the batch is recorded and answered under the same status even if
    // AnswerWith() is called meanwhile.
    const int status = status_;
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        // Refused batches raise only the request count, so a client's retry does not count an id
        // twice. Recording before answering means a client that has its answer can already find
        // its batch.
        if (status >= 200 && status < 300 && headerEnd != std::string::npos) batches_.push_back(batch);
    }
    const std::string answer = "HTTP/1.1 " + std::to_string(status) +
                               (status < 300 ? " OK" : " Unavailable") +
                               "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
    SSL_shutdown(ssl);
    SSL_free(ssl);
}

std::vector<TlsCollector::Batch> TlsCollector::batches() const {
    std::lock_guard lock(mutex_);
    return batches_;
}

std::map<std::string, int> TlsCollector::idCounts() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, int> counts;
    for (const Batch& b : batches_)
        for (const std::string& id : b.ids) ++counts[id];
    return counts;
}

size_t TlsCollector::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Binds to port 0 to learn a free port and closes it without listening. Returns 0 on failure;
// nothing reserves the port afterwards.
int UnusedLocalPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) close(fd);
    return port;
}
