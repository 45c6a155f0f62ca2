// The video player decodes on the workers into a picture in memory, so it plays without a
// display: built-in clips and local files, prepared and error notices, looping, and
// streams fetched over https from a local server.
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/core/Resources.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "platform/web/WebTestSupport.h"

namespace {

// Runs a VideoPlayer by ticking the engine and watches the notices it raises. MakePlayer adds a
// player and records its prepared and error notices in the fixture; a test then chooses a clip or
// an address, calls Play or Prepare, and pumps until the state or notice it waits for appears.
// Decoding goes on beside the main thread, so results are awaited with PumpUntil and not read
// straight after the call.
class VideoPlayerTest : public WebFixture {
protected:
    // The listeners write to the fixture's fields. A second call overwrites both subscriptions
    // with those of the new player, while the count and the last error stay shared and are not
    // cleared.
    VideoPlayer* MakePlayer() {
        GameObject* obj = GameObject::Create("Video");
        auto* player = obj->AddComponent<VideoPlayer>();
        prepared = player->prepareCompleted.Subscribe([this](VideoPlayer&) { ++preparedCount; });
        errors =
            player->errorReceived.Subscribe([this](VideoPlayer&, const std::string& e) { lastError = e; });
        return player;
    }
    // A clip that fails to load marks the test as failed with the loader's message but does not
    // stop it; the caller then gets null.
    std::shared_ptr<const VideoClip> Clip(const std::string& name) {
        std::string error;
        auto clip = VideoClip::Load(name, error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }

    int preparedCount = 0;
    std::optional<std::string> lastError;
    // Declared after the fields their listeners write to, so they are destroyed first.
    Subscription prepared, errors;
};

// How far the picture is from one colour: the mean of each channel.
Color MeanColour(const TexturePixels& px) {
    double r = 0, g = 0, b = 0;
    // Four bytes make a pixel, so a 120 x 160 surface gives 19200. The sums are divided by n, so
    // the picture must not be empty.
    const size_t n = px.rgba.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        r += px.rgba[i * 4];
        g += px.rgba[i * 4 + 1];
        b += px.rgba[i * 4 + 2];
    }
    // Dividing by 255 as well brings byte values to the 0 to 1 range: an all-white picture gives 1
    // for each channel.
    return Color(static_cast<float>(r / n / 255.0), static_cast<float>(g / n / 255.0),
                 static_cast<float>(b / n / 255.0), 1.f);
}

}  // namespace

TEST_F(VideoPlayerTest, BuiltInClipPlaysIntoItsSurfaceAndLoopsPastItsEnd) {
    VideoPlayer* player = MakePlayer();
    player->clip = Clip("XPromoCacheVideos/RoadDash");
    player->isLooping = true;
    // The surface differs in size from the 256 x 256 clip, so the width and height checked below
    // are the video's own and not the target's.
    TextureHandle surface = Texture2D::Create("surface", 120, 160);
    Texture2D::PixelsOf(surface)->Fill(Color::White());
    player->targetTexture = surface;
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return player->isPlaying(); })) << lastError.value_or("");
    EXPECT_EQ(preparedCount, 1);
    EXPECT_EQ(player->width(), 256);
    EXPECT_EQ(player->height(), 256);
    EXPECT_NEAR(player->frameRate(), 24.0, 0.01);
    // Past the clip's three seconds the frames keep coming.
    ASSERT_TRUE(PumpUntil([&] { return player->time() > 4.0; }, 30.0));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(lastError);
    // The road is grey and green, not the white the surface started as.
    const Color mean = MeanColour(*Texture2D::PixelsOf(surface));
    // The white start would give a sum of 3, so a value below 2 shows that frames were really
    // written to the surface.
    EXPECT_LT(mean.r + mean.g + mean.b, 2.0f);
    EXPECT_GT(mean.g, mean.r);
}

// Each test runs in a process of its own, so this one starts as the game does.
TEST_F(VideoPlayerTest, FFmpegIsOpenedByTheFirstVideoAndNotBefore) {
    VideoPlayer* player = MakePlayer();
    player->clip = Clip("XPromoCacheVideos/RoadDash");
    player->targetTexture = Texture2D::Create("surface", 64, 64);
    // Loading the clip and setting the target must not open the libraries. The check holds only if
    // nothing in this process has played a video before.
    EXPECT_FALSE(VideoDecoder::LibrariesOpened());
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return player->isPlaying(); })) << lastError.value_or("");
    EXPECT_TRUE(VideoDecoder::LibrariesOpened());
}

TEST_F(VideoPlayerTest, ClipThatDoesNotLoopEndsAndSaysSo) {
    VideoPlayer* player = MakePlayer();
    player->clip = Clip("XPromoCacheVideos/TowerStack");
    bool ended = false;
    // The subscription is kept in a local declared after `ended`, so it is gone before the flag
    // its listener writes to.
    Subscription end = player->loopPointReached.Subscribe([&](VideoPlayer&) { ended = true; });
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return ended; }, 30.0));
    EXPECT_FALSE(player->isPlaying());
    // More than ten frames rule out a player that reports the end without having played; the time
    // must also stay within the clip's three seconds.
    EXPECT_GT(player->frame(), 10);
    EXPECT_LE(player->time(), 3.0);
}

TEST_F(VideoPlayerTest, FileThatIsNoVideoRaisesTheErrorNotice) {
    const std::string path = dir.file("vid_broken.mp4");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // player opens the file.
    std::ofstream(path) << "this is not a video";
    VideoPlayer* player = MakePlayer();
    player->source = VideoSource::Url;
    player->url = "file://" + path;
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return lastError.has_value(); }));
    // The message has to name the file, so that a log shows which video failed.
    EXPECT_NE(lastError->find(path), std::string::npos) << *lastError;
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(preparedCount, 0);
}

TEST_F(VideoPlayerTest, MissingFileAndUnknownClipAreErrors) {
    VideoPlayer* player = MakePlayer();
    player->source = VideoSource::Url;
    player->url = "file://" + dir.file("none.mp4");
    // Preparing is enough to raise the error; no Play is needed.
    player->Prepare();
    ASSERT_TRUE(PumpUntil([&] { return lastError.has_value(); }));

    std::string error;
    EXPECT_FALSE(VideoClip::Load("XPromoCacheVideos/Nothing", error));
    EXPECT_NE(error.find("Nothing"), std::string::npos);
    // A name that climbs out of the folder with dots, or an absolute path, must give no clip, even
    // where such a file exists.
    EXPECT_FALSE(VideoClip::Load("../levels/Level_1", error));
    EXPECT_FALSE(VideoClip::Load("/etc/passwd", error));
}

TEST_F(VideoPlayerTest, HttpsStreamIsFetchedThenPlayedAndPlainHttpIsRefused) {
    std::ifstream in(Resources::Path("XPromoCacheVideos/TowerStack.mp4"), std::ios::binary);
    // The whole file is held in memory, and the handler refers to this string, so it must live as
    // long as requests are being answered.
    const std::string video((std::istreambuf_iterator<char>(in)), {});
    server.SetHandler([&](const TlsServer::Request&) { return TlsServer::Answer{200, video, {}}; });
    VideoPlayer* player = MakePlayer();
    player->source = VideoSource::Url;
    player->url = server.address() + "/clip.mp4";
    player->isLooping = true;
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return player->isPlaying(); })) << lastError.value_or("");
    EXPECT_EQ(server.count(), 1u);

    // No error has come so far, so the one awaited below is this player's. The first player keeps
    // looping meanwhile.
    VideoPlayer* plain = MakePlayer();
    plain->source = VideoSource::Url;
    plain->url = "http://127.0.0.1:" + std::to_string(server.port()) + "/clip.mp4";
    plain->Play();
    ASSERT_TRUE(PumpUntil([&] { return lastError.has_value(); }));
    EXPECT_NE(lastError->find("https"), std::string::npos) << *lastError;
    // The plain address uses the same server's port, so an unchanged count shows that no second
    // request arrived, neither from the refused player nor from the looping one.
    EXPECT_EQ(server.count(), 1u);
}

TEST_F(VideoPlayerTest, StopDropsThePreparationAndAnotherSourcePlaysAfterIt) {
    VideoPlayer* player = MakePlayer();
    player->clip = Clip("XPromoCacheVideos/TowerStack");
    player->Prepare();
    // Stopped before a single tick has run, so the first clip's result, if the workers finish it,
    // arrives for a preparation that no longer counts.
    player->Stop();
    player->clip = Clip("XPromoCacheVideos/CellColony");
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return player->isPlaying(); }));
    // The dropped preparation never reported.
    EXPECT_EQ(preparedCount, 1);
}

TEST_F(VideoPlayerTest, PlayerDestroyedWhileDecodingLeavesNothingBehind) {
    VideoPlayer* player = MakePlayer();
    player->clip = Clip("XPromoCacheVideos/TowerStack");
    player->Play();
    // Destroyed straight after Play, before any tick could deliver the first result.
    Destroy(&player->gameObject());
    // Half a second of game time, in which a late result would reach the listener and raise the
    // count.
    for (int i = 0; i < 30; ++i) engine->Tick(1.f / 60.f);
    EXPECT_EQ(preparedCount, 0);
}
