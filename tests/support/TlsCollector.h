// An analytics collector for tests: an HTTPS server on 127.0.0.1 with a certificate made
// for the test at run time (self-signed, for IP 127.0.0.1), which takes the batches the
// analytics stand-ins post and counts every event id it is sent.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A self-signed certificate and its key for 127.0.0.1, written as PEM files into `folder`
// ("collector-cert.pem", "collector-key.pem"). The certificate file is also the CA file a
// client checks the server against. False with `why`.
bool MakeTestCertificate(const std::string& folder, std::string& certFile, std::string& keyFile,
                         std::string& why);

class TlsCollector {
public:
    struct Batch {
        std::string path;
        std::string body;
        std::vector<std::string> ids;
    };

    TlsCollector();
    ~TlsCollector();
    TlsCollector(const TlsCollector&) = delete;
    TlsCollector& operator=(const TlsCollector&) = delete;

    // Listens on 127.0.0.1, on `port` or one the system picks (0). False with `why`.
    bool Start(const std::string& certFile, const std::string& keyFile, std::string& why, int port = 0);
    void Stop();
    int port() const { return port_; }
    std::string address() const { return "https://127.0.0.1:" + std::to_string(port_); }

    // The status every later batch is answered with (200 by default).
    void AnswerWith(int status) { status_ = status; }

    std::vector<Batch> batches() const;
    // How often each event id came, over every batch answered with a 2xx status.
    std::map<std::string, int> idCounts() const;
    size_t requests() const;

private:
    void Serve();
    void Handle(int fd);

    struct Tls;
    std::unique_ptr<Tls> tls_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> status_{200};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Batch> batches_;
    size_t requests_ = 0;
};

// A port on 127.0.0.1 where nothing listens (taken from the system, then let go).
int UnusedLocalPort();
