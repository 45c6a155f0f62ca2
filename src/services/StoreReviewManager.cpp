/*
 * Runs the in-app review as a routine in two waits: first for the review info, then for the
 * launched dialog. The info from the first step is the input of the second, so an error in the
 * first ends the routine before anything is launched. Numbered console lines mark how far a
 * request came.
 */
#include "services/StoreReviewManager.h"

#include "core/GameData.h"

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

void Console(const std::string& line) {
    // Dereferenced without a test, so the game controller must exist before a review is asked for.
    GameData::ins->Console(line);
}

}  // namespace

void StoreReviewManager::Awake() {
    ins = this;
    if (!transform().parent()) DontDestroyOnLoad(&gameObject());
}

void StoreReviewManager::OnDestroy() {
    ins.Release(this);
}

// Returns without waiting for the store; the rest happens in the routine over later frames.
void StoreReviewManager::ShowReviewPopup(std::function<void()> _action) {
    doAction = std::move(_action);
    StartRoutine(RequestReviewRoutine());
    Debug::Log("RequestReviewRoutine");
}

Routine StoreReviewManager::RequestReviewRoutine() {
    Console("0 Start");
    // A client of its own for every request: a second call runs beside the first.
    std::shared_ptr<IReviewManager> client = MakeReviewManager();
    // The member follows the newest request, while the local `client` keeps this routine's own
    // client alive across the waits even when another call replaces the member.
    _reviewManager = client;
    Console("1 ReviewManager");
    std::shared_ptr<ReviewFlowRequest> request = client->RequestReviewFlow();
    Console("2 requestFlowOperation");
    // Named, not a temporary in the co_await: the compiler keeps named awaitables whole.
    WaitUntil requested([request] { return request->IsDone(); });
    co_await requested;

    const std::string requestError = ToString(request->Error());
    Console("3 requestFlowOperation " + requestError);
    Debug::Log("requestFlowOperation " + requestError);
    if (request->Error() != ReviewErrorCode::NoError) {
        ReviewPopupClosed();
        co_return;
    }

    _playReviewInfo = request->GetResult();
    std::shared_ptr<ReviewFlowLaunch> launch = client->LaunchReviewFlow(*_playReviewInfo);
    Console("4 launchFlowOperation Start");
    WaitUntil launched([launch] { return launch->IsDone(); });
    co_await launched;

    // The info belongs to this one launch and is dropped whether the launch went well or not; the
    // next request fetches its own.
    _playReviewInfo.reset();
    const std::string launchError = ToString(launch->Error());
    Console("5 requestFlowOperation " + launchError);
    Debug::Log("requestFlowOperation " + launchError);
    if (launch->Error() != ReviewErrorCode::NoError) {
        ReviewPopupClosed();
        co_return;
    }

    // Reached only when the launch finished without an error, which still does not tell whether
    // the player saw a dialog or left a review.
    Console("6 Window open");
    Console(std::string("7 IsDone ") + TrueFalse(launch->IsDone()));
    Console(std::string("8 IsSuccessful ") + TrueFalse(launch->IsSuccessful()));
    Console(std::string("9 keepWaiting ") + TrueFalse(launch->keepWaiting()));
    Console("10 Current " + launch->Current());
    while (!launch->IsDone()) co_await NextFrame();
    ReviewPopupClosed();
}
