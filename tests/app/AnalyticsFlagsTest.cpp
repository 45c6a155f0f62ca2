// The analytics flags: the collector's address and certificates checked at parse time (a bad
// one named, exit 2), and --analytics-report alone (the store as it is, no run) or after a run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "support/TestSupport.h"

namespace {

// Checks the analytics flags twice over: as command lines through ParseAppOptions, and as
// filled-in options through RunApp. The parse test walks a table and compares the exit code, the
// presence of options and the flag named on stderr. The run tests capture stdout for the report
// and look at which databases the data folder holds afterwards.
struct FlagCase {
    std::vector<std::string> args;
    int exitCode;
    // In the error, for a refused line.
    const char* names;
};

TEST(AnalyticsFlagsTest, TheCollectorAddressAndCertificatesAreCheckedWhenParsed) {
    TempDir dir;
    { std::ofstream(dir.file("ca.pem")) << "certificates"; }
    const FlagCase cases[] = {
        {{"--analytics-report"}, 0, ""},
        {{"--analytics-collector", "https://collector.example:8443/in"}, 0, ""},
        {{"--analytics-collector", "http://127.0.0.1:9000"}, 0, ""},
        {{"--analytics-collector", "http://collector.example"}, 2, "--analytics-collector"},
        {{"--analytics-collector", "collector.example"}, 2, "--analytics-collector"},
        {{"--analytics-collector", "https://a:b@collector.example"}, 2, "--analytics-collector"},
        {{"--analytics-collector"}, 2, "--analytics-collector"},
        {{"--analytics-ca", dir.file("ca.pem")}, 0, ""},
        {{"--analytics-ca", dir.file("missing.pem")}, 2, "--analytics-ca"},
    };
    for (const FlagCase& c : cases) {
        std::vector<const char*> argv{"monster-game"};
        // argv only borrows the texts of c.args, which outlive the call.
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        SCOPED_TRACE(c.args.back());
        // Neither 0 nor 2, so a parse that leaves the code unset fails.
        int code = -1;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto options = ParseAppOptions(static_cast<int>(argv.size()), argv.data(), code);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.exitCode) << err;
        EXPECT_EQ(options.has_value(), c.exitCode == 0);
        if (c.exitCode) {
            EXPECT_NE(err.find(c.names), std::string::npos) << err;
        }
    }
}

TEST(AnalyticsFlagsTest, TheReportAloneReadsTheStoreAndRunsNothing) {
    TempDir dir;
    AppOptions options;
    options.dataDir = dir.file("data");
    // With neither frames, seconds nor headless set, the flag stands alone and RunApp prints the
    // report without starting the game.
    options.analyticsReport = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunApp(options), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("No analytics events received"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/settings.db"))) << "no run, no save";
}

TEST(AnalyticsFlagsTest, AfterARunTheReportListsWhatTheRunSent) {
    TempDir dir;
    AppOptions options;
    options.headless = true;
    options.frames = 30;
    options.dataDir = dir.file("data");
    options.seedGiven = true;
    // A fixed seed makes the 30 frames repeatable.
    options.seed = 5;
    options.analyticsReport = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunApp(options), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // The number in front is a count: one Game Started, and indented below it one Days since
    // install=D0. For GameAnalytics the kind, design, comes before the name.
    for (const char* line : {"AppsFlyer: ", "     1  Game Started\n           1  Days since install=D0\n",
                             "GameAnalytics: ", "     1  design Game Started\n", "Firebase: "})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // The received events have a database of their own, apart from settings.db.
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/analytics.db")));
}

}  // namespace
