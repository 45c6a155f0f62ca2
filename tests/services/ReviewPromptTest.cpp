// The store-review prompt: the console lines of its routine for each outcome of the store,
// and the caller's action, which is kept but never run.
#include <fstream>
#include <sstream>

#include "level/RoomControll.h"
#include "platform/sdk/InAppReview.h"
#include "platform/ui/Text.h"
#include "services/StoreReviewManager.h"
#include "support/GameFixture.h"
#include "support/TestSupport.h"

namespace {

// The review routine writes its progress to a Text that GameData holds, so each test can read how
// far the routine came from the lines on that console.
class ReviewPromptTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameData* data = MakeGameData();
        console = GameObject::Create("Console")->AddComponent<Text>();
        data->console = console;
        // Start of GameData runs at this tick, so the controller is ready before the review
        // manager is made.
        Frame();
        review = GameObject::Create("GameReviewManager")->AddComponent<StoreReviewManager>();
    }
    std::vector<std::string> ConsoleLines() const {
        std::vector<std::string> lines;
        std::istringstream in(console->text);
        // getline gives no extra empty line after a final line break, so the number of lines
        // equals the number of steps written.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    DesktopReviewService& Store() { return engine->GetSystem<DesktopReviewService>(); }

    Text* console = nullptr;
    StoreReviewManager* review = nullptr;
    LogCapture log;
};

}  // namespace

TEST_F(ReviewPromptTest, RequestErrorWritesLinesZeroToThreeAndNothingMore) {
    // The options are the result of the request, the result of the launch and the delay of each
    // answer in frames.
    Store().SetOptions({ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError, 2});
    bool ran = false;
    GameReviewManager::ins->ShowReviewPopup([&] { ran = true; });
    EXPECT_TRUE(log.Contains("RequestReviewRoutine"));
    Run(1.0);
    EXPECT_EQ(ConsoleLines(),
              (std::vector<std::string>{"0 Start", "1 ReviewManager", "2 requestFlowOperation",
                                        "3 requestFlowOperation ErrorRequestingFlow"}));
    EXPECT_TRUE(log.Contains("requestFlowOperation ErrorRequestingFlow"));
    // A failed request ends the routine before the launch step, so the store is never asked to
    // show anything.
    EXPECT_EQ(Store().launches(), 0);
    EXPECT_FALSE(ran);
}

TEST_F(ReviewPromptTest, SuccessfulFlowWritesLinesZeroToTenInOrder) {
    bool ran = false;
    review->ShowReviewPopup([&] { ran = true; });
    Run(1.0);
    EXPECT_EQ(ConsoleLines(),
              (std::vector<std::string>{"0 Start", "1 ReviewManager", "2 requestFlowOperation",
                                        "3 requestFlowOperation NoError", "4 launchFlowOperation Start",
                                        "5 requestFlowOperation NoError", "6 Window open", "7 IsDone True",
                                        "8 IsSuccessful True", "9 keepWaiting False", "10 Current "}));
    EXPECT_EQ(log.Count("requestFlowOperation NoError"), 2);
    EXPECT_EQ(Store().requests(), 1);
    EXPECT_EQ(Store().launches(), 1);
    // The review info is dropped after use, while the manager object is kept.
    EXPECT_FALSE(review->_playReviewInfo);
    EXPECT_TRUE(review->_reviewManager);
    EXPECT_FALSE(ran);
}

TEST_F(ReviewPromptTest, LaunchErrorEndsAfterLineFive) {
    Store().SetOptions({ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow, 0});
    review->ShowReviewPopup({});
    Run(0.5);
    const std::vector<std::string> lines = ConsoleLines();
    // Six lines are numbers 0 to 5: the launch was tried and answered with an error, and the lines
    // from "6 Window open" on are left out.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.back(), "5 requestFlowOperation ErrorLaunchingFlow");
}

TEST_F(ReviewPromptTest, TheStoreAnswersLaterAndTheRoutineWaitsForIt) {
    // Thirty frames at 60 Hz are half a second for each answer. After one frame and 0.4 s the
    // request is still open, at 3 lines. Another 0.2 s passes its answer and leaves the launch
    // waiting, at 5 lines. The last second completes all 11.
    Store().SetOptions({ReviewErrorCode::NoError, ReviewErrorCode::NoError, 30});
    review->ShowReviewPopup({});
    Frame();
    EXPECT_EQ(ConsoleLines().size(), 3u);
    Run(0.4);
    EXPECT_EQ(ConsoleLines().size(), 3u);
    Run(0.2);
    EXPECT_EQ(ConsoleLines().size(), 5u);
    Run(1.0);
    EXPECT_EQ(ConsoleLines().size(), 11u);
}

// Each call starts a routine of its own, so neither request replaces the other and the store
// counts two of both steps.
TEST_F(ReviewPromptTest, TwoRequestsRunSideBySideAndTheNewestManagerTakesTheEntryPoint) {
    review->ShowReviewPopup({});
    review->ShowReviewPopup({});
    Run(1.0);
    EXPECT_EQ(Store().requests(), 2);
    EXPECT_EQ(Store().launches(), 2);
    auto* newer = GameObject::Create("Another")->AddComponent<StoreReviewManager>();
    EXPECT_EQ(GameReviewManager::ins.get(), newer);
}

TEST_F(ReviewPromptTest, StandInSettingsComeFromTheDataFolderAndABrokenFileKeepsTheDefaults) {
    TempDir dir;
    std::ofstream(dir.file("review.json")) << R"({"requestResult": "PlayStoreNotFound", "latencyFrames": 0})";
    Store().LoadSettings(dir.path().string());
    EXPECT_EQ(Store().options().requestResult, ReviewErrorCode::PlayStoreNotFound);
    EXPECT_EQ(Store().options().latencyFrames, 0);

    // A service of its own still has its defaults; the engine's one already carries the values
    // loaded above and could not show that a bad file changes nothing.
    DesktopReviewService fresh;
    std::ofstream(dir.file("review.json")) << R"({"requestResult": "Maybe"})";
    fresh.LoadSettings(dir.path().string());
    EXPECT_EQ(fresh.options().requestResult, ReviewErrorCode::NoError);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "review.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Maybe"));
}

TEST_F(ReviewPromptTest, FifthWonLevelAsksTheStoreAndTheWinSequenceGoesOnByItself) {
    struct Case {
        int32_t closedLevels;
        int requests;
    };
    // The count is the one set before the win: with 4 levels closed the win asks the store, with 3
    // or 5 it does not.
    for (const Case c : {Case{3, 0}, Case{4, 1}, Case{5, 0}}) {
        // The store's counter runs on through all three rounds, so each round looks at the
        // difference.
        const int before = Store().requests();
        GameData::ins->countCloseLevels = c.closedLevels;
        auto* room = GameObject::Create("RoomControll")->AddComponent<RoomControll>();
        room->EndRoom();
        Run(1.5);
        EXPECT_EQ(Store().requests() - before, c.requests) << c.closedLevels;
        // The store never says whether it showed its dialog; the win goes on regardless.
        EXPECT_TRUE(room->isGameOver) << c.closedLevels;
        // The finished room is removed, with a frame for it to go, so that the next round has only
        // its own room.
        Destroy(&room->gameObject());
        Frame();
    }
    // The one prompt of the three rounds ran through to its last line.
    EXPECT_NE(console->text.find("10 Current"), std::string::npos);
}
