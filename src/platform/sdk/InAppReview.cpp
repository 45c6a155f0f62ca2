/*
 * Answers in-app review calls on the desktop, where no store is present. A manager from
 * MakeReviewManager passes each call to the engine's DesktopReviewService, which hands back an
 * unfinished operation at once and queues it. Update counts the queued entries down and completes
 * them with the configured results, while the caller polls the same shared operation.
 */
#include "platform/sdk/InAppReview.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/json/Json.h"

namespace {

struct CodeName {
    ReviewErrorCode code;
    const char* name;
};
constexpr CodeName kCodes[] = {
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::ErrorUnknown, "ErrorUnknown"},
    {ReviewErrorCode::ErrorRequestingFlow, "ErrorRequestingFlow"},
    {ReviewErrorCode::ErrorLaunchingFlow, "ErrorLaunchingFlow"},
    {ReviewErrorCode::PlayStoreNotFound, "PlayStoreNotFound"},
};

class DesktopReviewManager final : public IReviewManager {
public:
    // Holds a reference, so the manager must not be used after the engine's service is gone.
    explicit DesktopReviewManager(DesktopReviewService& service) : service_(service) {}
    std::shared_ptr<ReviewFlowRequest> RequestReviewFlow() override { return service_.Request(); }
    std::shared_ptr<ReviewFlowLaunch> LaunchReviewFlow(const PlayReviewInfo& info) override {
        return service_.Launch(info);
    }

private:
    DesktopReviewService& service_;
};

}  // namespace

const char* ToString(ReviewErrorCode code) {
    for (const CodeName& c : kCodes)
        if (c.code == code) return c.name;
    // A value outside the table still gets a printable name.
    return "ErrorUnknown";
}

// On an unknown name `out` keeps its old value.
bool ParseReviewErrorCode(const std::string& name, ReviewErrorCode& out) {
    for (const CodeName& c : kCodes)
        if (name == c.name) {
            out = c.code;
            return true;
        }
    return false;
}

std::unique_ptr<IReviewManager> MakeReviewManager() {
    // Needs a running engine, as the current one is dereferenced directly.
    return std::make_unique<DesktopReviewManager>(Engine::Current()->GetSystem<DesktopReviewService>());
}

void DesktopReviewService::LoadSettings(const std::string& folder) {
    const std::string path = (std::filesystem::path(folder) / "review.json").string();
    std::error_code ec;
    // A missing file is normal and leaves the options as they are, without an error line.
    if (folder.empty() || !std::filesystem::exists(path, ec)) return;
    JsonDocument doc;
    std::string error;
    // Values are read into a copy that replaces the options at the very end, so a file with one
    // good and one bad key changes nothing.
    Options read = options_;
    if (ReadJsonFile(path, doc, error, JsonLimits{64u << 10, 4})) {
        JsonReader r(doc.Root(), "", error);
        for (const char* key : {"requestResult", "launchResult"}) {
            std::string name;
            if (!r.Text(key, name, false)) continue;
            ReviewErrorCode& target =
                std::string(key) == "requestResult" ? read.requestResult : read.launchResult;
            if (!ParseReviewErrorCode(name, target)) r.Fail(key, "\"" + name + "\" is no review error code");
        }
        if (r.ok()) r.Int("latencyFrames", read.latencyFrames, false, 0, 600);
    }
    if (!error.empty()) {
        Debug::LogError("review.json is refused, the review stand-in keeps its defaults: " + error);
        return;
    }
    options_ = read;
}

std::shared_ptr<ReviewFlowRequest> DesktopReviewService::Request() {
    ++requests_;
    Debug::Log(std::string("In-app review: a review flow is requested; the stand-in answers ") +
               ToString(options_.requestResult));
    auto op = std::make_shared<ReviewFlowRequest>();
    pending_.push_back({options_.latencyFrames, op, nullptr});
    return op;
}

std::shared_ptr<ReviewFlowLaunch> DesktopReviewService::Launch(const PlayReviewInfo& info) {
    ++launches_;
    Debug::Log("In-app review: the review flow " + info.ticket +
               " is launched; the store would show its dialog" + " (the stand-in answers " +
               ToString(options_.launchResult) + ")");
    auto op = std::make_shared<ReviewFlowLaunch>();
    pending_.push_back({options_.latencyFrames, nullptr, op});
    return op;
}

void DesktopReviewService::Update(float) {
    for (Pending& p : pending_) {
        // The count is tested before it drops: a latency of 2 passes two updates and answers in
        // the third, and 0 answers in the first.
        if (p.framesLeft-- > 0) continue;
        if (p.request) {
            // The result is looked up now, so options changed while a request waits still apply to
            // it.
            const bool ok = options_.requestResult == ReviewErrorCode::NoError;
            p.request->Complete(options_.requestResult,
                                PlayReviewInfo{ok ? "review-" + std::to_string(requests_) : std::string()});
        } else if (p.launch) {
            p.launch->Complete(options_.launchResult);
        }
    }
    // Just the answered entries have gone below 0; removing them after the loop keeps its
    // iteration valid.
    std::erase_if(pending_, [](const Pending& p) { return p.framesLeft < 0; });
}
