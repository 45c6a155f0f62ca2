// The cross-promotion client in a screen of views: when it asks the service and what it
// sends, what it shows from an answer, from the cache and from the built-in list, and how
// it falls back.
#include "xpromo/XPromoScene.h"

namespace {

// Builds the service's record. Inside a test the plain name Answer finds the fixture's member,
// which sets the server's reply, so this one has to be called as ::Answer. With next left at 0 the
// list is already overdue: written as the cache file, it makes the client ask at its first start.
ProjectsList Answer(std::vector<Project> projects, int64_t next = 0) {
    ProjectsList list;
    list.nextRequestDatetime = next;
    list.projects = std::move(projects);
    return list;
}

}  // namespace

using XPromoClientTest = XPromoScene;

TEST_F(XPromoClientTest, FreshInstallShowsTheBuiltInVideosAndAsksNothingForThreeDays) {
    // An answer stands ready although none should be fetched, so a count of zero requests means
    // that the client did not ask.
    Answer(ObjectToJSON(::Answer({MakeProject("p1", "Served", {MakeCreative("c1", VideoUri("c1"))})})));
    Build(2);
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    EXPECT_TRUE(log.Contains("Load From Cache"));
    EXPECT_TRUE(cache->isBuiltinCache);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Tower Stack", "Road Dash"}));
    EXPECT_TRUE(views[0]->adsData.creative.isResources);
    // The built-in list is written as the cache, due in three days.
    ASSERT_TRUE(std::filesystem::exists(cache->CacheFilePath()));
    EXPECT_EQ(ToDateTime(ReadCacheFile().nextRequestDatetime), now + std::chrono::days(3));

    // The clock moves only when the test moves it. This step stops one minute short of the due
    // date, and the next adds that minute, which lands exactly on the written date: the due moment
    // itself already counts as due.
    now += std::chrono::days(3) - std::chrono::minutes(1);
    Refresh();
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    EXPECT_EQ(server.count(), 0u);
    // One line for each start: the first run and the refresh.
    EXPECT_EQ(log.Count("Load From Cache"), 2);

    now += std::chrono::minutes(1);
    Refresh();
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 1; }));
    EXPECT_TRUE(log.Contains("Load From Server"));
}

TEST_F(XPromoClientTest, DueCacheSendsOneRequestWithANewHardwareIdAndTheSavedRevision) {
    WriteCacheFile(::Answer({MakeProject("old", "Old", {MakeCreative("o1", VideoUri("o1"))})}, 0));
    // The saved number goes out as startRevision and is raised by one after a usable answer: 4 is
    // sent, 5 is saved, and the second request carries 5.
    settings.SetInt("Revision", 4);
    const ProjectsList served = ::Answer({MakeProject("p1", "Served", {MakeCreative("c1", VideoUri("c1"))})});
    Answer(ObjectToJSON(served));
    Build(1);
    // Waiting for the cache to finish synchronising as well lets the second half of the test
    // change the cache while it is at rest.
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay() && !cache->synchronising(); }));
    ASSERT_EQ(Posts().size(), 1u);
    const TlsServer::Request first = Posts()[0];
    EXPECT_EQ(first.path, "/api/advice/GetForHardware/");
    EXPECT_EQ(first.headers.at("content-type"), "application/json");
    JsonDocument body;
    std::string error;
    ASSERT_TRUE(ParseJson(first.body, body, error)) << error;
    EXPECT_EQ(body.Root().Member("startRevision").AsInt(), 4);
    EXPECT_EQ(body.Root().Member("projectId").AsString(), Device::BundleIdentifier());
    EXPECT_EQ(body.Root().Member("hardwareType").AsString(), "Android");
    const std::string firstId = body.Root().Member("hardwareId").AsString();
    // The hyphenated form has groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4 hyphens make 36
    // characters, with hyphens at 8, 13, 18 and 23. The size is asserted first because the loop
    // indexes into the text.
    ASSERT_EQ(firstId.size(), 36u);
    for (size_t at : {8u, 13u, 18u, 23u}) EXPECT_EQ(firstId[at], '-');
    // Keys in the order of the record.
    EXPECT_EQ(first.body.find("{\"startRevision\":4,\"projectId\":"), 0u) << first.body;
    // The logged address ends without the slash that the path received by the server has, so the
    // two are compared with different texts.
    EXPECT_TRUE(log.Contains("<color=yellow>POST</color> request: " + server.address() +
                             "/api/advice/GetForHardware, body: " + first.body));
    EXPECT_TRUE(log.Contains("<color=yellow>POST</color> request ended, url: " + server.address() +
                             "/api/advice/GetForHardware, status: 200, response: "));
    EXPECT_EQ(settings.GetInt("Revision"), 5);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Served"}));
    // Streamed from the answer's address.
    EXPECT_EQ(views[0]->videoPlayer->url, VideoUri("c1"));

    // Made due again: the next request carries the raised revision and an id of its own.
    cache->FindCacheFile();
    cache->UpdateButton();
    Refresh();
    ASSERT_TRUE(PumpUntil([&] { return Posts().size() == 2; }));
    ASSERT_TRUE(ParseJson(Posts()[1].body, body, error)) << error;
    EXPECT_EQ(body.Root().Member("startRevision").AsInt(), 5);
    EXPECT_NE(body.Root().Member("hardwareId").AsString(), firstId);
}

TEST_F(XPromoClientTest, RevisionStartsAtOneAfterTheFirstSuccessfulAnswer) {
    WriteCacheFile(::Answer({}, 0));
    Answer(ObjectToJSON(::Answer({MakeProject("p1", "Served", {MakeCreative("c1", VideoUri("c1"))})})));
    Build(1);
    // No frame has run since Build, so no answer can have been handled yet and the key must still
    // be absent.
    ASSERT_FALSE(settings.HasKey("Revision"));
    ASSERT_TRUE(PumpUntil([&] { return settings.HasKey("Revision"); }));
    EXPECT_EQ(settings.GetInt("Revision"), 1);
    JsonDocument body;
    std::string error;
    ASSERT_TRUE(ParseJson(Posts()[0].body, body, error));
    // A missing revision is sent as 0, and the successful answer then saves 0 + 1 = 1.
    EXPECT_EQ(body.Root().Member("startRevision").AsInt(), 0);
}

TEST_F(XPromoClientTest, AnswerWithEverythingWithdrawnLogsNoVideoAndShowsTheCache) {
    cache->UpdateFromBuiltInCache();
    // The built-in list alone would not be due for three days. UpdateButton makes it due now, so
    // that the start asks the service and the list remains as the fallback.
    cache->UpdateButton();
    Project gone = MakeProject("p1", "Gone", {MakeCreative("c1", VideoUri("c1"))});
    gone.isDeleted = true;
    // Each entry fails for a different reason: the first project is withdrawn as a whole, c2 is
    // withdrawn as a video, and c3 has no address. Nothing playable is left, although the answer
    // itself is well formed.
    Project empty = MakeProject("p2", "Empty", {MakeCreative("c2", VideoUri("c2")), MakeCreative("c3", "")});
    empty.creatives[0].isDeleted = true;
    Answer(ObjectToJSON(::Answer({gone, empty})));
    Build(2);
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("No video") && ShownViewsPlay(); }));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Tower Stack", "Road Dash"}));
    // A successful transfer is not enough to raise the revision; the answer must also hold
    // something to show.
    EXPECT_FALSE(settings.HasKey("Revision"));
}

TEST_F(XPromoClientTest, ThreeViewsAndTwoProjectsShowTwoDifferentGamesAndHideTheThird) {
    WriteCacheFile(::Answer({}, 0));
    // Both of Beta's videos, at 5 and 4, rank above Alpha's at 1. Filling the views by video
    // priority alone would show Beta twice, so this data tells one game a view from one video a
    // view.
    Answer(ObjectToJSON(::Answer(
        {MakeProject("a", "Alpha", {MakeCreative("a1", VideoUri("a1"), 1)}),
         MakeProject("b", "Beta",
                     {MakeCreative("b1", VideoUri("b1"), 5), MakeCreative("b2", VideoUri("b2"), 4)})})));
    Build(3);
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    // The higher priority first; one game a view.
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_FALSE(views[2]->gameObject().activeSelf());
    EXPECT_EQ(views[0]->adsData.creative.creativeId, "b1");
}

TEST_F(XPromoClientTest, NetworkErrorShowsTheCacheAndLogsTheResponse) {
    cache->UpdateFromBuiltInCache();
    cache->UpdateButton();
    Build(2);
    // Build points the manager at the local server, and the request waits for the first frame, so
    // the address can still be replaced here. Nothing listens on the chosen port, which gives a
    // network error with response code 0.
    manager->serviceAddress = "https://127.0.0.1:" + std::to_string(UnusedLocalPort());
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    EXPECT_TRUE(log.Contains("Network LoadProjectsCallback  True"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Response error while fetching <color=red>Video data</color> data: "
                             "{\"responseCode\":0,\"isNetworkError\":true,\"body\":\"\"}"));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Tower Stack", "Road Dash"}));
}

TEST_F(XPromoClientTest, NoServiceAddressBehavesAsOffline) {
    cache->UpdateFromBuiltInCache();
    cache->UpdateButton();
    Build(1);
    manager->serviceAddress.clear();
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    EXPECT_TRUE(log.Contains("Response error while fetching"));
    // With an empty address the failure is reported without the local server being contacted.
    EXPECT_EQ(server.count(), 0u);
}

TEST_F(XPromoClientTest, UnparsableAnswerIsLoggedAndTheViewsKeepTheirState) {
    cache->UpdateFromBuiltInCache();
    cache->UpdateButton();
    struct Case {
        const char* body;
        int status;
        const char* error;
    };
    // Each row is a reply, its status and a piece of the expected error. The 503 page is parsed
    // like the others, so its error comes from the JSON reader. 4294967296 is 2 to the power 32,
    // which would become 0 if it were cut to 32 bits, so it has to be refused by range.
    const Case cases[] = {
        {"<html>busy</html>", 503, "line 1"},
        {"{\"projects\": {}}", 200, "projects: a list is expected"},
        {"{\"projects\": [{\"creatives\": [{\"ipm\": \"ten\"}]}]}", 200, "projects[0].creatives[0].ipm"},
        {"{\"projects\": [{\"creatives\": [{\"priority\": 4294967296}]}]}", 200,
         "priority: 4294967296 is outside"},
        {"[1, 2]", 200, "a record is expected"},
    };
    for (const Case& c : cases) {
        // Cleared so that the wait below cannot be satisfied by the message of the round before.
        log.Clear();
        Answer(c.body, c.status);
        Build(1);
        ASSERT_TRUE(PumpUntil([&] { return log.Contains("Exception while parsing"); })) << c.body;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.body;
        // Unlike a network error, an unreadable answer does not bring up the cached list: the view
        // gets no surface.
        EXPECT_FALSE(views[0]->surface()) << c.body;
        EXPECT_FALSE(settings.HasKey("Revision"));
        // Removes the screen with its manager and views, and the frame after it lets the engine
        // finish that before the next Build. The cache object is a root of its own and stays. It
        // is made due once, before the loop, so each round also shows that a failed answer leaves
        // it due.
        Destroy(&manager->gameObject().transform().root().gameObject());
        Frames(1);
    }
}

TEST_F(XPromoClientTest, FailingVideoSwitchesEveryViewToTheBuiltInList) {
    // A synchronised cache whose first video file is broken.
    const std::string broken = data.file("vid_d1.mp4"), fine = data.file("vid_d2.mp4");
    std::ofstream(broken) << "no video here";
    std::ofstream(fine, std::ios::binary) << ClipBytes();
    // Due in two days, so the cache is used without a request. The broken video has the higher
    // priority, 9 against 8, and is therefore among those shown.
    ProjectsList downloaded = ::Answer({MakeProject("d1", "Broken", {MakeCreative("d1", VideoUri("d1"), 9)}),
                                        MakeProject("d2", "Fine", {MakeCreative("d2", VideoUri("d2"), 8)})},
                                       ToLong(now + std::chrono::days(2)));
    downloaded.projects[0].creatives[0].pathToVideo = "file://" + broken;
    downloaded.projects[1].creatives[0].pathToVideo = "file://" + fine;
    WriteCacheFile(downloaded);
    Build(2);
    ASSERT_TRUE(PumpUntil([&] { return cache->isBuiltinCache && ShownViewsPlay(); }));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Tower Stack", "Road Dash"}));
    // The view whose own video was fine has to switch too, since the list is replaced as a whole.
    for (XPromoADObject* v : views) EXPECT_TRUE(v->adsData.creative.isResources);
    // The switch holds for the next runs: the file is the built-in list now, due in three days.
    const ProjectsList written = ReadCacheFile();
    ASSERT_EQ(written.projects.size(), 3u);
    EXPECT_EQ(written.projects[0].projectName, "Tower Stack");
    EXPECT_EQ(ToDateTime(written.nextRequestDatetime), now + std::chrono::days(3));
}

TEST_F(XPromoClientTest, CachedVideoOutsideTheDataFolderIsNotPlayedAndTheBuiltInListTakesOver) {
    ProjectsList tampered = ::Answer({MakeProject("t", "Tampered", {MakeCreative("t1", VideoUri("t1"))})},
                                     ToLong(now + std::chrono::days(2)));
    // The list is well formed and not due, so the path outside the cache's data folder is the one
    // thing that can stop it from playing.
    tampered.projects[0].creatives[0].pathToVideo = "file:///etc/passwd";
    WriteCacheFile(tampered);
    Build(1);
    ASSERT_TRUE(PumpUntil([&] { return cache->isBuiltinCache && ShownViewsPlay(); }));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Exception while parsing <color=red>Video Data</color> data; error: "));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Tower Stack"}));
}

TEST_F(XPromoClientTest, BrokenCacheFileFallsBackToTheBuiltInList) {
    std::ofstream(cache->CacheFilePath()) << "{\"projects\": [";
    Build(1);
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    EXPECT_TRUE(cache->isBuiltinCache);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the cache file"));
    // ReadCacheFile parses what it reads, so this also shows that the cut-off text was replaced by
    // a complete list.
    EXPECT_EQ(ReadCacheFile().projects.size(), 3u);
}

TEST_F(XPromoClientTest, OfflineTapShowsTheAlertAndTellsAppsFlyerNothing) {
    Build(1);
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    // Changed after the views play, so that just the tap meets the missing connection.
    WebClient::Current().SetReachabilityOverride(NetworkReachability::NotReachable);
    Button* tap = views[0]->adButton->GetComponent<Button>();
    ASSERT_TRUE(tap->Press());
    EXPECT_EQ(alerts, (std::vector<std::string>{"No Internet Connection|The link could not be opened because "
                                                "internet connection is unavailable.|OK"}));
    EXPECT_EQ(appsFlyer.Count("click"), 0);
    EXPECT_TRUE(opened.empty());

    // Online again: the click is attributed and the store link it generated opens.
    WebClient::Current().SetReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    // The recorder hands back the store link inside the call, so the results can be checked
    // without running a frame.
    ASSERT_TRUE(tap->Press());
    ASSERT_EQ(appsFlyer.Count("click"), 1);
    const RecordingAppsFlyer::Call& click = appsFlyer.calls.back();
    EXPECT_EQ(click.appId, "com.publisher.towerstack");
    EXPECT_EQ(click.campaign, Device::CompanyName());
    ASSERT_FALSE(click.parameters.empty());
    EXPECT_EQ(click.parameters[1], (std::pair<std::string, std::string>{"af_ad_id", "builtin-towerstack-1"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.test/details?id=com.publisher.towerstack"}));
    // Still the one alert from the offline tap.
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(XPromoClientTest, ViewIsBlankWithoutItsButtonUntilTheVideoPlays) {
    Build(1);
    XPromoADObject* view = views[0];
    // These frames run without pauses: the view has started, but its video is not playing yet.
    Frames(2);
    EXPECT_FALSE(view->adButton->activeSelf());
    EXPECT_FLOAT_EQ(view->adBackground->color.a, 0.f);
    EXPECT_FALSE(view->rawImage->texture);
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    EXPECT_TRUE(view->adButton->activeSelf());
    EXPECT_FLOAT_EQ(view->adBackground->color.a, 1.f);
    // One surface joins the two: the player draws into it and the image shows it.
    EXPECT_EQ(view->rawImage->texture, view->surface());
    EXPECT_EQ(view->videoPlayer->targetTexture, view->surface());
    EXPECT_EQ(view->gameNameText->text, "Tower Stack");
    // No frame follows, so the view must be blanked within the disable and enable calls
    // themselves.
    Refresh();
    EXPECT_FALSE(view->adButton->activeSelf());
    EXPECT_FALSE(view->rawImage->texture);
}

TEST_F(XPromoClientTest, ViewHiddenByAShortAnswerComesBackWhenTheNextAnswerHasMoreGames) {
    WriteCacheFile(::Answer({}, 0));
    Answer(ObjectToJSON(::Answer({MakeProject("a", "Alpha", {MakeCreative("a1", VideoUri("a1"))})})));
    Build(2);
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay() && !cache->synchronising(); }));
    ASSERT_FALSE(views[1]->gameObject().activeSelf());
    // The fall-back list has three games: both views show again.
    cache->UpdateFromBuiltInCache();
    Refresh();
    // ShownViewsPlay skips hidden views and would be true with one view playing, so the number of
    // names is what proves that the second came back.
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay() && ShownNames().size() == 2; }));
}
