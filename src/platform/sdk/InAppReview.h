// The app store's in-app review service as its client package gives it: a client, a request
// for a review flow that yields a ticket, and the launch of the flow with that ticket. Both
// are operations that complete later; the game polls them frame by frame.
//
// The desktop stand-in (DesktopReviewService) has no store: it logs each request and launch
// and answers after a few frames with the results it is set to (tests set them; a run reads
// them from "review.json" in the data folder: {"requestResult": "NoError",
// "launchResult": "NoError", "latencyFrames": 2}).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

enum class ReviewErrorCode {
    NoError,
    ErrorUnknown,
    ErrorRequestingFlow,
    ErrorLaunchingFlow,
    PlayStoreNotFound
};

// The code's member name ("NoError", "ErrorRequestingFlow", ...).
const char* ToString(ReviewErrorCode code);
// By member name; false for anything else.
bool ParseReviewErrorCode(const std::string& name, ReviewErrorCode& out);

// The ticket a review-flow request yields.
struct PlayReviewInfo {
    std::string ticket;
};

class ReviewOperationBase {
public:
    virtual ~ReviewOperationBase() = default;
    bool IsDone() const { return done_; }
    bool IsSuccessful() const { return done_ && error_ == ReviewErrorCode::NoError; }
    // Still running.
    bool keepWaiting() const { return !done_; }
    ReviewErrorCode Error() const { return error_; }
    // The operation's current value as text; nothing while it has none.
    std::string Current() const { return {}; }

protected:
    void Finish(ReviewErrorCode error) {
        done_ = true;
        error_ = error;
    }

private:
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
};

class ReviewFlowRequest final : public ReviewOperationBase {
public:
    const PlayReviewInfo& GetResult() const { return result_; }
    void Complete(ReviewErrorCode error, PlayReviewInfo result) {
        result_ = std::move(result);
        Finish(error);
    }

private:
    PlayReviewInfo result_;
};

class ReviewFlowLaunch final : public ReviewOperationBase {
public:
    void Complete(ReviewErrorCode error) { Finish(error); }
};

class IReviewManager {
public:
    virtual ~IReviewManager() = default;
    virtual std::shared_ptr<ReviewFlowRequest> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewFlowLaunch> LaunchReviewFlow(const PlayReviewInfo& info) = 0;
};

// A new client of the running engine's review service: the desktop stand-in's.
std::unique_ptr<IReviewManager> MakeReviewManager();

class DesktopReviewService final : public EngineSystem {
public:
    struct Options {
        ReviewErrorCode requestResult = ReviewErrorCode::NoError;
        ReviewErrorCode launchResult = ReviewErrorCode::NoError;
        // Frames from a request or launch to its answer (0 answers in the next frame).
        int latencyFrames = 2;
    };

    // The options from "review.json" in `folder`, if there is one; a broken file is named in
    // an error line and the defaults stay.
    void LoadSettings(const std::string& folder);
    void SetOptions(const Options& options) { options_ = options; }
    const Options& options() const { return options_; }

    int requests() const { return requests_; }
    int launches() const { return launches_; }

    std::shared_ptr<ReviewFlowRequest> Request();
    std::shared_ptr<ReviewFlowLaunch> Launch(const PlayReviewInfo& info);
    void Update(float dt) override;

private:
    struct Pending {
        int framesLeft;
        std::shared_ptr<ReviewFlowRequest> request;
        std::shared_ptr<ReviewFlowLaunch> launch;
    };
    Options options_;
    std::vector<Pending> pending_;
    int requests_ = 0;
    int launches_ = 0;
};
