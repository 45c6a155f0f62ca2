// The cross-promotion cache: the rotation's rules, bringing the cache in line with a new
// answer (what is deleted, what is downloaded, spread over frames), ids that would name a
// file elsewhere, and the schedule.
#include "xpromo/XPromoScene.h"

namespace {

// The default schedule of 0 is a time long past, so a list made without one is due for an update.
ProjectsList List(std::vector<Project> projects, int64_t next = 0) {
    ProjectsList list;
    list.nextRequestDatetime = next;
    list.projects = std::move(projects);
    return list;
}

// A missing file reads as an empty string, so comparing against expected text also checks that the
// file exists.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

using CacheManagerTest = XPromoScene;

// ---------------------------------------------------------------- the rotation

struct RotationCase {
    // Creatives get their ids from their position, "c0" and "c1", and those ids are what `shown`
    // and `expected` refer to.
    const char* name;
    std::vector<std::pair<int, int>> creatives;  // priority, ipm; one project each
    std::vector<std::string> shown;              // already flagged
    std::string expected;
};

// The ipm rule is tried in both orders, so a win cannot come from position alone: {1, 40} against
// {1, 10} gives c1 and {1, 10} against {1, 40} gives c0.
TEST_F(CacheManagerTest, RotationPicksByPriorityThenTheSmallerIpmThenTheLaterPair) {
    const RotationCase cases[] = {
        {"higher priority first", {{2, 0}, {5, 0}}, {}, "c1"},
        {"then the one not yet shown", {{2, 0}, {5, 0}}, {"c1"}, "c0"},
        {"equal priority: smaller ipm", {{1, 10}, {1, 40}}, {}, "c0"},
        {"equal priority, smaller ipm later", {{1, 40}, {1, 10}}, {}, "c1"},
        {"equal priority and ipm: the later", {{3, 7}, {3, 7}}, {}, "c1"},
        {"priority beats ipm", {{1, 1}, {2, 99}}, {}, "c1"},
    };
    for (const RotationCase& c : cases) {
        // Flags from the previous case would otherwise make its creatives count as shown in this
        // one.
        settings.DeleteAll();
        std::vector<Project> projects;
        for (size_t i = 0; i < c.creatives.size(); ++i) {
            const std::string id = "c" + std::to_string(i);
            projects.push_back(MakeProject(
                "p" + std::to_string(i), id,
                {MakeCreative(id, "https://x/" + id, c.creatives[i].first, c.creatives[i].second)}));
        }
        // The flag is the key's presence; its value is 0 and carries no meaning.
        for (const std::string& id : c.shown) settings.SetInt(id + "_shown", 0);
        const CacheManager::Selection pick = CacheManager::RotationSelection(projects);
        // Stops the test here, since the indices below are usable only when something was found.
        ASSERT_TRUE(pick.found()) << c.name;
        EXPECT_EQ(projects[static_cast<size_t>(pick.project)]
                      .creatives[static_cast<size_t>(pick.creative)]
                      .creativeId,
                  c.expected)
            << c.name;
    }
}

TEST_F(CacheManagerTest, RotationStartsANewRoundWhenEveryCreativeHasBeenShown) {
    std::vector<Project> projects = {MakeProject(
        "p", "P", {MakeCreative("low", "https://x/1", 2), MakeCreative("high", "https://x/2", 5)})};
    // Picks a creative and flags it as an impression would, so each call stands for one finished
    // showing.
    auto next = [&] {
        const CacheManager::Selection s = CacheManager::RotationSelection(projects);
        const std::string id = projects[0].creatives[static_cast<size_t>(s.creative)].creativeId;
        settings.SetInt(id + "_shown", 0);
        return id;
    };
    EXPECT_EQ(next(), "high");
    EXPECT_EQ(next(), "low");
    // Both shown: the flags go and the round begins again with the higher priority.
    EXPECT_EQ(next(), "high");
    // The third pick cleared both flags and the lambda then set only "high" again, which shows
    // that the selection itself does the clearing.
    EXPECT_FALSE(settings.HasKey("low_shown"));
    EXPECT_TRUE(settings.HasKey("high_shown"));
}

// An empty list and a project without creatives are separate cases: in the second there is a
// project to look at but no pair to choose.
TEST_F(CacheManagerTest, RotationOfNothingChoosesNothing) {
    EXPECT_FALSE(CacheManager::RotationSelection({}).found());
    EXPECT_FALSE(CacheManager::RotationSelection({MakeProject("p", "P", {})}).found());
}

TEST_F(CacheManagerTest, ImpressionFlagsTheCreativeOneSecondAfterPlaybackAndNotBefore) {
    Build(1);
    // The second counts from playback, not from building the view, so the clock is read only once
    // the video plays.
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    const std::string flag = views[0]->adsData.creative.creativeId + "_shown";
    EXPECT_EQ(appsFlyer.Count("impression"), 0);
    EXPECT_FALSE(settings.HasKey(flag));
    const double started = Time::time();
    ASSERT_TRUE(PumpUntil([&] { return appsFlyer.Count("impression") == 1; }));
    EXPECT_NEAR(Time::time() - started, 1.0, 0.05);
    EXPECT_TRUE(settings.HasKey(flag));
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(settings.GetInt(flag, -1), 0);
    const RecordingAppsFlyer::Call& impression = appsFlyer.calls.back();
    EXPECT_EQ(impression.appId, "com.publisher.towerstack");
    EXPECT_EQ(impression.campaign, Device::CompanyName());
    // The site id is checked by position because it has to come first; the other parameters are
    // looked up by name.
    EXPECT_EQ(impression.parameters[0].first, "af_siteid");
    EXPECT_EQ(*FindParam(impression.parameters, "af_ad_id"), "builtin-towerstack-1");
    EXPECT_EQ(*FindParam(impression.parameters, "af_channel"), "marlo_xpromo");
    // Playback going on must not send the impression again.
    Frames(300);
    EXPECT_EQ(appsFlyer.Count("impression"), 1);
}

TEST_F(CacheManagerTest, ViewDisabledWithinTheSecondSendsNoImpressionAndSetsNoFlag) {
    Build(1);
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    const std::string flag = views[0]->adsData.creative.creativeId + "_shown";
    Frames(30);
    // Switching the view off has to cancel the pending impression; the frames that follow give it
    // time to appear if it was not cancelled.
    views[0]->gameObject().SetActive(false);
    Frames(120);
    EXPECT_EQ(appsFlyer.Count("impression"), 0);
    EXPECT_FALSE(settings.HasKey(flag));
}

// ---------------------------------------------------------------- synchronising with an answer

TEST_F(CacheManagerTest, ChangedUriDeletesAndDownloadsOnlyThatCreative) {
    // Both files start with known text, so a later read tells whether each was replaced or left
    // alone.
    std::ofstream(cache->VideoPath("a")) << "old a";
    std::ofstream(cache->VideoPath("b")) << "old b";
    Project before =
        MakeProject("p", "P", {MakeCreative("a", VideoUri("a-v1")), MakeCreative("b", VideoUri("b"))});
    before.creatives[0].pathToVideo = "file://" + cache->VideoPath("a");
    before.creatives[1].pathToVideo = "file://" + cache->VideoPath("b");
    // The list in force is what the new answer is compared with. Both lists hold the same ids, and
    // only the uri of "a" differs.
    cache->currentCacheProjectList = List({before});
    // Echoing the path in the body shows which address a file was downloaded from.
    server.SetHandler([](const TlsServer::Request& r) {
        return TlsServer::Answer{200, "new " + r.path, {}};
    });

    Project after =
        MakeProject("p", "P", {MakeCreative("a", VideoUri("a-v2")), MakeCreative("b", VideoUri("b"))});
    cache->SaveAndCacheProjects(List({after}, 12345));
    // Both conditions are needed: synchronising can end while downloads it started are still
    // running.
    ASSERT_TRUE(PumpUntil([&] { return !cache->synchronising() && WebClient::Current().pending() == 0; }));
    EXPECT_EQ(Gets(), (std::vector<std::string>{"/videos/a-v2.mp4"}));
    EXPECT_EQ(Read(cache->VideoPath("a")), "new /videos/a-v2.mp4");
    EXPECT_EQ(Read(cache->VideoPath("b")), "old b");

    const ProjectsList written = ReadCacheFile();
    ASSERT_EQ(written.projects.size(), 1u);
    // The answer carries no local path for "b", so this one has to be taken over from the old
    // list.
    EXPECT_EQ(written.projects[0].creatives[1].pathToVideo, before.creatives[1].pathToVideo);
    // The file is named after the creative's id and not its uri, so the new version lands at the
    // same path.
    EXPECT_EQ(written.projects[0].creatives[0].pathToVideo, "file://" + cache->VideoPath("a"));
    // The service's schedule is not used: three days from now.
    EXPECT_EQ(ToDateTime(written.nextRequestDatetime), now + std::chrono::days(3));
    // The cache in force stays the old one until the next start-up reads the file.
    EXPECT_EQ(cache->currentCacheProjectList.projects[0].creatives[0].uri, VideoUri("a-v1"));
}

TEST_F(CacheManagerTest, ProjectsThatLeaveAreDeletedAndNewOnesDownloadedOneFrameEach) {
    std::ofstream(cache->VideoPath("gone1")) << "x";
    std::ofstream(cache->VideoPath("gone2")) << "x";
    cache->currentCacheProjectList = List({MakeProject(
        "g", "G", {MakeCreative("gone1", VideoUri("g1")), MakeCreative("gone2", VideoUri("g2"))})});
    Answer("{}");
    cache->SaveAndCacheProjects(List({MakeProject("n1", "N1", {MakeCreative("new1", VideoUri("n1"))}),
                                      MakeProject("n2", "N2", {MakeCreative("new2", VideoUri("n2"))})}));
    // One frame for the project that left, one for each new one; then the file is written.
    int frames = 0;
    // Ticked by hand to count the frames; the limit of 20 keeps a synchronisation that never ends
    // from hanging the test.
    while (cache->synchronising() && frames < 20) {
        engine->Tick(1.f / 60.f);
        ++frames;
    }
    // The count is per project, not per creative: G loses two files in one frame, then N1 and N2
    // take one each, 1 + 2 = 3.
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(std::filesystem::exists(cache->VideoPath("gone1")));
    EXPECT_FALSE(std::filesystem::exists(cache->VideoPath("gone2")));
    ASSERT_TRUE(PumpUntil([&] { return WebClient::Current().pending() == 0; }));
    EXPECT_EQ(Read(cache->VideoPath("new1")), ClipBytes());
    EXPECT_EQ(Read(cache->VideoPath("new2")), ClipBytes());
    EXPECT_EQ(ReadCacheFile().projects.size(), 2u);
    // No temporary file may stay beside the cache file once writing is done.
    EXPECT_FALSE(std::filesystem::exists(cache->CacheFilePath() + ".tmp"));
}

TEST_F(CacheManagerTest, BuiltInCreativeThatComesBackUnchangedStaysBuiltIn) {
    cache->UpdateFromBuiltInCache();
    ProjectsList served = cache->currentCacheProjectList;
    // Strips what only the local cache knows, so the list looks like one from the service with the
    // same ids and addresses. The synchronisation has to restore both fields from the list in
    // force.
    for (Project& p : served.projects)
        for (Creative& c : p.creatives) {
            c.isResources = false;
            c.pathToVideo.clear();
        }
    Answer("{}");
    cache->SaveAndCacheProjects(served);
    ASSERT_TRUE(PumpUntil([&] { return !cache->synchronising(); }));
    // A few more frames give an unwanted download the chance to reach the server before the
    // requests are checked.
    Frames(5);
    EXPECT_TRUE(Gets().empty());
    const ProjectsList written = ReadCacheFile();
    ASSERT_EQ(written.projects.size(), 3u);
    EXPECT_TRUE(written.projects[0].creatives[0].isResources);
    EXPECT_EQ(written.projects[0].creatives[0].pathToVideo, "TowerStack");
}

TEST_F(CacheManagerTest, HostileCreativeIdsAreNeitherDownloadedNorDeleted) {
    // A file beside the data folder that a hostile id would name.
    const std::string victim = (data.path().parent_path() / "keep.mp4").string();
    std::ofstream(victim) << "keep";
    // The explicit length of 5 keeps the zero byte inside the id; a plain literal would end at
    // "nul". The list also covers an empty id, both kinds of slash and a path that climbs out only
    // after entering a folder.
    const std::vector<std::string> ids = {"../keep",       "a/b", "..", "x\\y", "", std::string("nul\0l", 5),
                                          "sub/../../keep"};
    std::vector<Creative> creatives;
    for (size_t i = 0; i < ids.size(); ++i)
        creatives.push_back(MakeCreative(ids[i], VideoUri("h" + std::to_string(i))));
    // The same ids stand in the project that leaves and in the one that arrives, so the deleting
    // and the downloading side both meet them.
    cache->currentCacheProjectList = List({MakeProject("old", "Old", creatives)});
    Answer("{}");
    cache->SaveAndCacheProjects(List({MakeProject("new", "New", creatives)}));
    ASSERT_TRUE(PumpUntil([&] { return !cache->synchronising(); }));
    Frames(10);
    EXPECT_TRUE(Gets().empty());
    EXPECT_EQ(Read(victim), "keep");
    for (const std::string& id : ids) EXPECT_FALSE(CacheManager::IsSafeCreativeId(id)) << id;
    // Dots are not banned as such: one inside a name passes, while ".." alone is refused.
    EXPECT_TRUE(CacheManager::IsSafeCreativeId("creative-42_a.b"));
    // Nothing points at a file that was never fetched.
    const ProjectsList written = ReadCacheFile();
    ASSERT_EQ(written.projects.size(), 1u);
    for (const Creative& c : written.projects[0].creatives)
        EXPECT_TRUE(c.pathToVideo.empty()) << c.creativeId;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "would name a path outside the data folder"));
    // The file lies outside the test's data folder, so the removal of that folder does not take it
    // along.
    std::error_code ec;
    std::filesystem::remove(victim, ec);
}

TEST_F(CacheManagerTest, PlainHttpVideoAddressIsNotFetched) {
    Answer("{}");
    const std::string plain = "http://127.0.0.1:" + std::to_string(server.port()) + "/videos/p.mp4";
    cache->currentCacheProjectList = List({});
    cache->SaveAndCacheProjects(List({MakeProject("p", "P", {MakeCreative("p1", plain)})}));
    ASSERT_TRUE(PumpUntil([&] { return !cache->synchronising() && WebClient::Current().pending() == 0; }));
    // The port is that of the HTTPS server, so a download that switched the scheme to https would
    // succeed and be counted here.
    EXPECT_EQ(server.count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(cache->VideoPath("p1")));
}

TEST_F(CacheManagerTest, StreamedHttpAddressIsPlayedOverHttps) {
    // An empty cache with schedule 0 leaves nothing to play and is due at once, so the view
    // depends on the service's answer.
    WriteCacheFile(List({}, 0));
    const std::string plain = "http://127.0.0.1:" + std::to_string(server.port()) + "/videos/s.mp4";
    Answer(ObjectToJSON(List({MakeProject("s", "Streamed", {MakeCreative("s1", plain)})})));
    Build(1);
    ASSERT_TRUE(PumpUntil([&] { return ShownViewsPlay(); }));
    // Only the scheme changes; host, port and path stay as they were served. Streaming thus
    // differs from downloading, where a plain address is skipped.
    EXPECT_EQ(views[0]->videoPlayer->url, server.address() + "/videos/s.mp4");
}

// ---------------------------------------------------------------- the schedule

TEST_F(CacheManagerTest, ScheduleButtonsAndFileTimes) {
    cache->UpdateFromBuiltInCache();
    EXPECT_FALSE(cache->TimeToUpdate());
    cache->UpdateButton();
    // Setting the schedule to 0 makes the update due, and the next check shows that the change
    // also reaches the file.
    EXPECT_TRUE(cache->TimeToUpdate());
    EXPECT_EQ(ReadCacheFile().nextRequestDatetime, 0);
    cache->UpdateButtonToFuture();
    EXPECT_FALSE(cache->TimeToUpdate());
    // About ten years on, so the "future" that the button sets lies no further ahead than that.
    now += std::chrono::days(3652);
    EXPECT_TRUE(cache->TimeToUpdate());

    // 2024-01-01 00:00 UTC as a file time.
    const int64_t newYear = 133485408000000000LL;
    // File times count 100 ns steps from 1601. Here that is 13348540800 seconds, and taking away
    // the 11644473600 up to 1970 leaves the Unix time 1704067200.
    EXPECT_EQ(CacheManager::ToLong(CacheManager::ToDateTime(newYear)), newYear);
    EXPECT_EQ(CacheManager::ToDateTime(newYear).time_since_epoch(), std::chrono::seconds(1704067200));
    // A negative file time comes back as 0, so a damaged value reads as long overdue.
    EXPECT_EQ(CacheManager::ToLong(CacheManager::ToDateTime(-5)), 0);
}

TEST_F(CacheManagerTest, SecondCacheManagerRemovesItself) {
    GameObject* second = GameObject::Create("Another");
    Ref<CacheManager> other(second->AddComponent<CacheManager>());
    // The second manager needs a frame to remove itself; the Ref then turns empty while the first
    // stays in `self`.
    Frames(1);
    EXPECT_EQ(CacheManager::self.get(), cache);
    EXPECT_FALSE(other);
}

// ---------------------------------------------------------------- the surfaces

TEST_F(CacheManagerTest, RenderSurfaceFollowsTheViewsShareOfTheScreenButNeverUnder100) {
    int w = 0, h = 0;
    // 0.1 of 1080 x 1920 is 108 x 192. In the second call 0.05 gives 54 and 0.02 gives 38.4, and
    // each side is raised to 100 on its own.
    XPromoADObject::SurfaceSize({0.1f, 0.1f}, 1080, 1920, w, h);
    EXPECT_EQ(w, 108);
    EXPECT_EQ(h, 192);
    XPromoADObject::SurfaceSize({0.05f, 0.02f}, 1080, 1920, w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);

    // In a scene: a view a tenth of the width of a 1080-pixel-wide screen.
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    RectTransform::Of(*canvasObj);
    XPromoADObject* tenth =
        XPromoScreens::BuildView(canvasObj->transform(), "Tenth", XPromoScreens::Layout::Cards, {0.5f, 0.5f},
                                 {0.f, 0.f}, {108.f, 480.f});
    XPromoADObject* twentieth =
        XPromoScreens::BuildView(canvasObj->transform(), "Twentieth", XPromoScreens::Layout::Cards,
                                 {0.5f, 0.5f}, {0.f, 0.f}, {54.f, 54.f});
    Frames(1);
    std::string error;
    // An empty project and creative are enough, since only the size of the surface matters and the
    // clip is built in.
    tenth->LoadVideo(Project{}, Creative{}, VideoClip::Load("XPromoCacheVideos/TowerStack", error));
    twentieth->LoadVideo(Project{}, Creative{}, VideoClip::Load("XPromoCacheVideos/TowerStack", error));
    // The surfaces are not there right after LoadVideo(), so reading their size without this wait
    // could dereference null.
    ASSERT_TRUE(PumpUntil([&] { return tenth->surface() && twentieth->surface(); }));
    EXPECT_EQ(tenth->surface()->width, 108);
    EXPECT_EQ(tenth->surface()->height, 480);
    // The 54 x 54 view is under the minimum on both sides, so its surface is larger than the view
    // itself.
    EXPECT_EQ(twentieth->surface()->width, 100);
    EXPECT_EQ(twentieth->surface()->height, 100);
}
