/*
 * Runs a one-thread HTTPS listener on the loopback address that parses each request, stores it and
 * sends back what the test's handler returns. Start() opens the socket and launches Serve(), which
 * hands accepted connections in turn to Handle(). The handler and the stored requests are shared
 * with the test's thread under mutex_, and the accessors return copies, so a test can inspect them
 * while the server runs. Stop() joins the thread before the socket is closed.
 */
#include "support/TlsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <sstream>

struct TlsServer::Tls {
    SSL_CTX* ctx = nullptr;
    ~Tls() { SSL_CTX_free(ctx); }
};

TlsServer::TlsServer() = default;

TlsServer::~TlsServer() {
    Stop();
}

// The port in addr stays 0, so the system picks one and getsockname reports it. Stop() must come
// before a second Start(), since assigning over a joinable thread terminates the process.
bool TlsServer::Start(const std::string& certFile, const std::string& keyFile, std::string& why) {
    // A client that hangs up while the answer is on its way must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    tls_ = std::make_unique<Tls>();
    tls_->ctx = SSL_CTX_new(TLS_server_method());
    if (!tls_->ctx || SSL_CTX_use_certificate_file(tls_->ctx, certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_->ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        why = "the server's certificate does not load";
        return false;
    }
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 16) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        why = "the server cannot listen on 127.0.0.1";
        return false;
    }
    port_ = ntohs(addr.sin_port);
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void TlsServer::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
}

// May be called while the server runs; a request already past its copy of the handler finishes
// with the old one.
void TlsServer::SetHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<TlsServer::Request> TlsServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t TlsServer::count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

// Filters the copy from requests() and takes no lock itself, because std::mutex cannot be locked
// twice by one thread. The path must match exactly, query included.
std::vector<TlsServer::Request> TlsServer::requestsFor(const std::string& path) const {
    std::vector<Request> found;
    for (const Request& r : requests())
        if (r.path == path) found.push_back(r);
    return found;
}

void TlsServer::Serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // Wakes every 20 ms so that Stop() is noticed without a connection arriving.
        if (poll(&p, 1, 20) <= 0) continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        timeval timeout{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        // The descriptor stays owned by this loop: SSL_set_fd does not hand it over, so it is
        // closed here and not by SSL_free.
        Handle(fd);
        close(fd);
    }
}

void TlsServer::Handle(int fd) {
    SSL* ssl = SSL_new(tls_->ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
        // A client that refused the certificate, or went away.
        SSL_free(ssl);
        // The error queue belongs to the thread, so a leftover handshake error could be mistaken
        // for one of the next connection.
        ERR_clear_error();
        return;
    }
    std::string data;
    char buffer[16384];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    Request request;
    while (true) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd == std::string::npos) continue;
            std::istringstream head(data.substr(0, headerEnd));
            std::string line, version;
            std::getline(head, line);
            std::istringstream first(line);
            first >> request.method >> request.path >> version;
            while (std::getline(head, line)) {
                // getline splits at '\n' and leaves the '\r'. The last header has none, as the
                // text was cut before the blank line.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                const size_t colon = line.find(':');
                if (colon == std::string::npos) continue;
                std::string name = line.substr(0, colon);
                // "Content-Length: 12" is stored as "content-length" with "12", so lookups need
                // one spelling. A repeated header keeps its last value.
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                request.headers[name] = value;
            }
            auto it = request.headers.find("content-length");
            if (it != request.headers.end()) contentLength = std::stoul(it->second);
        }
        if (data.size() >= headerEnd + 4 + contentLength) break;
    }
    // Without complete headers there is nothing to record or answer.
    if (headerEnd == std::string::npos) {
        SSL_free(ssl);
        return;
    }
    request.body = data.substr(headerEnd + 4, contentLength);
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        // Copied so that it runs outside the lock: a handler may call requests() or SetHandler()
        // without a deadlock. It runs on the server's thread and finds its own request already
        // stored.
        handler = handler_;
    }
    Answer answer = handler ? handler(request) : Answer{404, "not found", {}};
    std::string out = "HTTP/1.1 " + std::to_string(answer.status) +
                      " Answer\r\nContent-Length: " + std::to_string(answer.body.size()) +
                      "\r\nConnection: close\r\n";
    for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
    out += "\r\n" + answer.body;
    size_t sent = 0;
    while (sent < out.size()) {
        // SSL_write takes an int length, so larger answers go in pieces: 2.5 MiB is sent as 1, 1
        // and 0.5 MiB. A result of 0 or less means the client left or timed out.
        const int n =
            SSL_write(ssl, out.data() + sent, static_cast<int>(std::min<size_t>(out.size() - sent, 1 << 20)));
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
}
