// The web layer against a local HTTPS server: JSON POSTs and downloads come back on the
// main thread; only https is fetched, also across redirects; answers are size-limited;
// a download never leaves a partial file under its name.
#include <filesystem>
#include <fstream>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/web/WebTestSupport.h"

namespace {

// A plain TCP port on 127.0.0.1 that only counts who knocked: a refused address must never
// be connected to, whatever answer it would have had.
class PlainListener {
public:
    // The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads it
    // back. port_ stays 0 if a step fails.
    PlainListener() {
        // Non-blocking, so that accept4 in Knocks returns at once when nobody is waiting. A
        // blocking socket would hang the tests that expect no connection.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(fd_, 8) == 0 && getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
    }
    ~PlainListener() {
        if (fd_ >= 0) close(fd_);
    }
    int port() const { return port_; }
    // Takes and closes the waiting connections until accept4 fails, which it does once the queue
    // is empty. A second call therefore counts only those who came after the first.
    int Knocks() {
        int n = 0;
        for (int c; (c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++n) close(c);
        return n;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A file that cannot be opened reads as an empty string, so tests that care whether a file is
// there ask the file system instead.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text can be read back at once.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

using WebClientTest = WebFixture;

TEST_F(WebClientTest, JsonPostReachesTheServerAndTheAnswerComesBackOnTheMainThread) {
    server.SetHandler([](const TlsServer::Request&) { return TlsServer::Answer{200, "{\"ok\":true}", {}}; });
    std::optional<WebResponse> answer;
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id deliveredOn;
    // The callback writes to locals by reference. That works because the test stays in this
    // function, pumping, until the answer is there.
    WebClient::Current().PostJson(server.address() + "/api/x/", "{\"a\":1}", [&](WebResponse r) {
        deliveredOn = std::this_thread::get_id();
        answer = std::move(r);
    });
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(deliveredOn, main);
    EXPECT_FALSE(answer->isNetworkError) << answer->error;
    EXPECT_EQ(answer->responseCode, 200);
    EXPECT_EQ(answer->body, "{\"ok\":true}");
    // Stops the test here if no request was recorded, since front() on an empty list is undefined.
    ASSERT_EQ(server.count(), 1u);
    const TlsServer::Request sent = server.requests().front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/x/");
    // Header names are looked up in lower case; at() throws if the header was not sent.
    EXPECT_EQ(sent.headers.at("content-type"), "application/json");
    EXPECT_EQ(sent.body, "{\"a\":1}");
}

// Each test runs in a process of its own, so this one starts as the game does.
TEST_F(WebClientTest, TheHttpLibraryIsOpenedByTheFirstRequestNotBefore) {
    server.SetHandler([](const TlsServer::Request&) { return TlsServer::Answer{200, "{}", {}}; });
    WebClient& client = WebClient::Current();
    // Getting the client must not open the library; only the request below may. This relies on no
    // earlier request in the same process.
    EXPECT_FALSE(WebClient::LibraryOpened());
    std::optional<WebResponse> answer;
    client.PostJson(server.address() + "/first", "{}", [&](WebResponse r) { answer = std::move(r); });
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->isNetworkError) << answer->error;
    EXPECT_TRUE(WebClient::LibraryOpened());
}

TEST_F(WebClientTest, ErrorStatusIsAnAnswerNotANetworkError) {
    server.SetHandler([](const TlsServer::Request&) { return TlsServer::Answer{503, "busy", {}}; });
    std::optional<WebResponse> answer;
    WebClient::Current().PostJson(server.address() + "/", "{}",
                                  [&](WebResponse r) { answer = std::move(r); });
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
    // The server did reply, so a 503 counts as a delivered answer with its code and body.
    // isNetworkError is kept for exchanges that gave no usable answer.
    EXPECT_FALSE(answer->isNetworkError);
    EXPECT_EQ(answer->responseCode, 503);
    EXPECT_EQ(answer->body, "busy");
}

TEST_F(WebClientTest, ServerWhoseCertificateIsNotTrustedIsANetworkError) {
    // Replaces the CA file in use, so the local server's certificate no longer has anything to
    // vouch for it.
    WebClient::Current().SetCaFile("");
    std::optional<WebResponse> answer;
    WebClient::Current().PostJson(server.address() + "/", "{}",
                                  [&](WebResponse r) { answer = std::move(r); });
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->isNetworkError);
    // The TLS handshake fails before any HTTP is spoken, so there is no status to report and the
    // reason is found in the error text alone.
    EXPECT_EQ(answer->responseCode, 0);
    EXPECT_FALSE(answer->error.empty());
}

TEST_F(WebClientTest, AddressesOtherThanHttpsAreRefusedWithoutAConnection) {
    // Two of the addresses below name this listener's port, so an attempt to connect to them would
    // be counted.
    PlainListener plain;
    const std::string port = std::to_string(plain.port());
    // Other schemes, https without a host, a space inside the path, and an address with no scheme
    // at all.
    const std::vector<std::string> urls = {
        "http://127.0.0.1:" + port + "/", "ftp://127.0.0.1/x", "file:///etc/passwd", "https://",
        "https://127.0.0.1/a b",          "127.0.0.1:" + port};
    for (const std::string& url : urls) {
        std::optional<WebResponse> answer;
        WebClient::Current().PostJson(url, "{}", [&](WebResponse r) { answer = std::move(r); });
        // A refusal also comes through the callback, so the caller handles it like any other
        // failed request.
        ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); })) << url;
        EXPECT_TRUE(answer->isNetworkError) << url;
        // The wording tells a refused address from a connection that was tried and failed, which
        // would be a network error too.
        EXPECT_NE(answer->error.find("address"), std::string::npos) << answer->error;
    }
    EXPECT_EQ(plain.Knocks(), 0);
}

TEST_F(WebClientTest, AnswerOverTheSizeLimitIsCutOffAsANetworkError) {
    WebLimits limits;
    // The server sends 5000 bytes against this limit of 1000.
    limits.maxResponseBytes = 1000;
    WebClient::Current().SetLimits(limits);
    server.SetHandler([](const TlsServer::Request&) {
        return TlsServer::Answer{200, std::string(5000, 'x'), {}};
    });
    std::optional<WebResponse> answer;
    WebClient::Current().PostJson(server.address() + "/", "{}",
                                  [&](WebResponse r) { answer = std::move(r); });
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->isNetworkError);
    // What arrived before the cut is thrown away, so a caller cannot take a shortened body for a
    // whole one.
    EXPECT_TRUE(answer->body.empty());
    EXPECT_NE(answer->error.find("size limit"), std::string::npos) << answer->error;
}

TEST_F(WebClientTest, DownloadArrivesWholeUnderItsNameAndLeavesNoPartialFile) {
    // The handler and the checks below share this string, so both the byte count and the content
    // are compared with what was really sent.
    const std::string content(200000, 'v');
    server.SetHandler([&](const TlsServer::Request&) { return TlsServer::Answer{200, content, {}}; });
    const std::string path = dir.file("videos/vid_1.mp4");
    std::optional<DownloadResult> result;
    WebClient::Current().Download(server.address() + "/v.mp4", path, [&](DownloadResult r) { result = r; });
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok) << result->error;
    EXPECT_EQ(result->bytes, static_cast<int64_t>(content.size()));
    EXPECT_EQ(ReadFile(path), content);
    // Data is gathered under the name with .part added. Once the download is complete only the
    // final name may remain.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    EXPECT_EQ(server.requests().front().method, "GET");
}

TEST_F(WebClientTest, FailedDownloadKeepsTheOldFileAndLeavesNoPartialOne) {
    const std::string path = dir.file("vid_2.mp4");
    // An earlier good file stands under the target name. The 404 answer has a body too, and that
    // text must not take its place.
    WriteFile(path, "old video");
    server.SetHandler([](const TlsServer::Request&) { return TlsServer::Answer{404, "gone", {}}; });
    std::optional<DownloadResult> result;
    WebClient::Current().Download(server.address() + "/missing.mp4", path,
                                  [&](DownloadResult r) { result = r; });
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->responseCode, 404);
    EXPECT_EQ(ReadFile(path), "old video");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(WebClientTest, DownloadFollowsARedirectToHttpsButNotToHttp) {
    PlainListener plain;
    const std::string port = std::to_string(plain.port());
    // One server plays three parts: a redirect to itself over https, a redirect to the plain
    // listener, and the file that the first redirect leads to.
    server.SetHandler([&](const TlsServer::Request& r) {
        if (r.path == "/to-https")
            return TlsServer::Answer{302, "", {{"Location", server.address() + "/real.mp4"}}};
        if (r.path == "/to-http")
            return TlsServer::Answer{302, "", {{"Location", "http://127.0.0.1:" + port + "/real.mp4"}}};
        return TlsServer::Answer{200, "the video", {}};
    });
    // Kept apart so that the second wait cannot be satisfied by the first download's result.
    std::optional<DownloadResult> followed, refused;
    WebClient::Current().Download(server.address() + "/to-https", dir.file("a.mp4"),
                                  [&](DownloadResult r) { followed = r; });
    ASSERT_TRUE(PumpUntil([&] { return followed.has_value(); }));
    EXPECT_TRUE(followed->ok) << followed->error;
    EXPECT_EQ(ReadFile(dir.file("a.mp4")), "the video");

    WebClient::Current().Download(server.address() + "/to-http", dir.file("b.mp4"),
                                  [&](DownloadResult r) { refused = r; });
    ASSERT_TRUE(PumpUntil([&] { return refused.has_value(); }));
    // The first hop was a valid https address, so the refusal shows that the redirect's target is
    // checked as well.
    EXPECT_FALSE(refused->ok);
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.mp4")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.mp4.part")));
    // The plain-http address was never asked.
    EXPECT_EQ(plain.Knocks(), 0);
    // The three requests are /to-https, /real.mp4 and /to-http. Following the last one would have
    // shown up at the listener instead.
    EXPECT_EQ(server.count(), 3u);
}

TEST_F(WebClientTest, DownloadOverTheSizeLimitIsDroppedWhole) {
    WebLimits limits;
    // Downloads have a limit of their own, apart from maxResponseBytes for answers held in memory.
    // Here 50000 bytes are sent against 1000.
    limits.maxDownloadBytes = 1000;
    WebClient::Current().SetLimits(limits);
    server.SetHandler([](const TlsServer::Request&) {
        return TlsServer::Answer{200, std::string(50000, 'z'), {}};
    });
    std::optional<DownloadResult> result;
    WebClient::Current().Download(server.address() + "/big.mp4", dir.file("big.mp4"),
                                  [&](DownloadResult r) { result = r; });
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->ok);
    // Neither name may exist: a video cut off at the limit must not look like a finished one, nor
    // stay behind as a partial file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("big.mp4")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("big.mp4.part")));
}

TEST_F(WebClientTest, ReachabilityCanBeDecidedByTheTest) {
    WebClient& web = WebClient::Current();
    web.SetReachabilityOverride(NetworkReachability::NotReachable);
    EXPECT_EQ(web.Reachability(), NetworkReachability::NotReachable);
    // A later override replaces the earlier one, so a test can switch the network state as it goes
    // along.
    web.SetReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(web.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST_F(WebClientTest, EngineGoingAwayWithATransferUnderWayDeliversNothingAndRemovesThePartialFile) {
    server.SetHandler([](const TlsServer::Request&) {
        // Holds the answer back long enough for the single tick and the engine's end below to come
        // first.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return TlsServer::Answer{200, "late", {}};
    });
    bool delivered = false;
    WebClient::Current().Download(server.address() + "/slow.mp4", dir.file("slow.mp4"),
                                  [&](DownloadResult) { delivered = true; });
    // One tick gives the engine a turn with the transfer pending before it is taken down.
    engine->Tick(1.f / 60.f);
    // Destroys the engine in the middle of the test. The checks come after it because ending the
    // transfer and removing its partial file must be done by the time this returns.
    engine.reset();
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(std::filesystem::exists(dir.file("slow.mp4")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("slow.mp4.part")));
}
