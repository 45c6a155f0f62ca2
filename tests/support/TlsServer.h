// A small HTTPS server for tests on 127.0.0.1, with a certificate made for the test at run
// time (MakeTestCertificate): it answers every request through a handler the test gives
// and keeps what it was sent. One connection at a time, one request a connection.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TlsServer {
public:
    struct Request {
        std::string method;
        std::string path;
        // Header names in lower case.
        std::map<std::string, std::string> headers;
        std::string body;
    };
    struct Answer {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    using Handler = std::function<Answer(const Request&)>;

    TlsServer();
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    // Listens on 127.0.0.1 on a port the system picks. False with `why`.
    bool Start(const std::string& certFile, const std::string& keyFile, std::string& why);
    void Stop();
    int port() const { return port_; }
    std::string address() const { return "https://127.0.0.1:" + std::to_string(port_); }

    // Replaces the handler (404 for everything until one is set).
    void SetHandler(Handler handler);
    std::vector<Request> requests() const;
    size_t count() const;
    // The requests for `path`.
    std::vector<Request> requestsFor(const std::string& path) const;

private:
    void Serve();
    void Handle(int fd);

    struct Tls;
    std::unique_ptr<Tls> tls_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    Handler handler_;
    std::vector<Request> requests_;
};
