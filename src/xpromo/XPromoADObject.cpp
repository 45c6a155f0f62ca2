/*
 * Shows one promoted game's video in the interface, counts the impression after a delay, and opens
 * the store page on request. LoadVideo stores the project and creative, resets the view and starts
 * a routine that prepares the player, waits until it plays, and only then creates the texture and
 * reveals the parts. The impression and the store link both read adsData, so they concern the
 * video loaded last. A load replaces the routines of the one before it.
 */
#include "xpromo/XPromoADObject.h"

#include <algorithm>
#include <cmath>

#include "analytics/AttributionParameters.h"
#include "platform/device/Device.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"
#include "platform/web/Web.h"
#include "xpromo/CacheManager.h"

namespace {

// An empty range gives 0 instead of a division by zero. The result is not clamped: a value outside
// the range gives less than 0 or more than 1.
float InverseLerp(float a, float b, float v) {
    return a == b ? 0.f : (v - a) / (b - a);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, or the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

void XPromoADObject::Awake() {
    // Parts set in the scene are kept; the empty ones are looked up on this object.
    if (!gameNameText) gameNameText = GetComponent<Text>();
    if (!videoPlayer) videoPlayer = GetComponent<VideoPlayer>();
    if (!rawImage) rawImage = GetComponent<RawImage>();
    if (videoPlayer) videoPlayer->isLooping = true;
}

void XPromoADObject::OnEnable() {
    Clear();
    errorReported_ = false;
    Listen();
}

// May be called repeatedly: a subscription that is active is not made twice. It runs from OnEnable
// and again before each video, since the player may be assigned in between.
void XPromoADObject::Listen() {
    if (!videoPlayer) return;
    // This listener starts playback once preparing is done, which is what PlayRoutine waits for.
    if (!preparedListener_.active())
        preparedListener_ =
            videoPlayer->prepareCompleted.Subscribe([](VideoPlayer& player) { player.Play(); });
    if (errorReported_ || errorListener_.active()) return;
    errorListener_ = videoPlayer->errorReceived.Subscribe([this](VideoPlayer&, const std::string&) {
        // Only the first error after enabling is reported: one failing video is enough to fall back.
        errorReported_ = true;
        errorListener_ = {};
        OnErrorLoading.Raise();
    });
}

void XPromoADObject::OnDisable() {
    Clear();
    // The error callback holds a plain `this`, so it is dropped while the view is disabled;
    // OnEnable subscribes again.
    errorListener_ = {};
    preparedListener_ = {};
}

// Hides the view by alpha and lets go of the texture in the image, the player and surface_, so no
// frame of the previous video shows up when the next one starts.
void XPromoADObject::Clear() {
    if (adBackground) adBackground->color.a = 0.f;
    if (rawImage) {
        rawImage->color.a = 0.f;
        rawImage->texture = nullptr;
    }
    if (videoPlayer) videoPlayer->targetTexture = nullptr;
    surface_ = nullptr;
    if (adButton) adButton->SetActive(false);
}

void XPromoADObject::LoadVideo(const Project& project, const Creative& creative, const std::string& url) {
    adsData.project = project;
    adsData.creative = creative;
    if (!videoPlayer) {
        Debug::LogError("XPromoADObject " + gameObject().name + ": no video player to show \"" + url + "\"");
        return;
    }
    std::string address = url;
    // An address that is already "https:" does not contain "http:" and stays as it is.
    ReplaceAll(address, "http:", "https:");
    Clear();
    videoPlayer->Stop();
    videoPlayer->source = VideoSource::Url;
    videoPlayer->url = address;
    StartPlaying();
}

void XPromoADObject::LoadVideo(const Project& project, const Creative& creative,
                               std::shared_ptr<const VideoClip> clip) {
    adsData.project = project;
    adsData.creative = creative;
    if (!videoPlayer || !clip) {
        Debug::LogError(std::string("XPromoADObject ") + gameObject().name + ": " +
                        (videoPlayer ? "no clip to show" : "no video player"));
        return;
    }
    // The tests above come first, so a refused call leaves the picture that is showing in place,
    // though adsData already names the new creative.
    Clear();
    videoPlayer->Stop();
    videoPlayer->source = VideoSource::VideoClip;
    videoPlayer->clip = std::move(clip);
    StartPlaying();
}

void XPromoADObject::StartPlaying() {
    // A view given its parts after it woke listens from its first video on.
    Listen();
    if (play_) StopRoutine(play_);
    // The delayed impression of the previous video is cancelled, otherwise it would fire during
    // the new one and be counted for the new creative.
    if (impression_) StopRoutine(impression_);
    play_ = StartRoutine(PlayRoutine());
}

// The view's rectangle as shares of the root canvas, from corner 0 (lowest x and y) and corner 2
// (highest). On a canvas from 0 to 1080, a view from 270 to 810 runs from 0.25 to 0.75. Without a
// rectangle or canvas the result is zero, which SurfaceSize turns into the smallest surface.
Rect XPromoADObject::NormalisedRect() {
    auto* own = GetComponent<RectTransform>();
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    if (!own || !canvas) return {0.f, 0.f, 0.f, 0.f};
    const auto view = own->GetWorldCorners();
    const auto whole = canvas->rectTransform().GetWorldCorners();
    const Vector3 lo = whole[0], hi = whole[2];
    const float x0 = InverseLerp(lo.x, hi.x, view[0].x), y0 = InverseLerp(lo.y, hi.y, view[0].y);
    const float x1 = InverseLerp(lo.x, hi.x, view[2].x), y1 = InverseLerp(lo.y, hi.y, view[2].y);
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

void XPromoADObject::SurfaceSize(Vector2 normalisedSize, int screenWidth, int screenHeight, int& width,
                                 int& height) {
    const auto side = [](float share, int pixels) {
        // A share worked out from corners lands a hair under a whole pixel as often as on it.
        const float size = std::floor(share * static_cast<float>(pixels) + 1e-3f);
        // Half of 1080 that comes out as 539.9995 still gives 540 thanks to the added 0.001. A
        // side is held between MinSurfaceSide and 4096, and a share that is not finite counts as
        // 0.
        return std::max(MinSurfaceSide, std::isfinite(size) ? static_cast<int>(std::min(size, 4096.f)) : 0);
    };
    width = side(normalisedSize.x, screenWidth);
    height = side(normalisedSize.y, screenHeight);
}

Routine XPromoADObject::PlayRoutine() {
    // The player is tested again after each wait because it may be destroyed in the meantime.
    videoPlayer->Prepare();
    while (videoPlayer && !videoPlayer->isPlaying()) co_await WaitForFixedUpdate();
    if (!videoPlayer) co_return;

    const Rect area = NormalisedRect();
    int w = 0, h = 0;
    SurfaceSize({area.width, area.height}, Screen::width, Screen::height, w, h);
    surface_ = Texture2D::Create("XPromo " + adsData.creative.creativeId, w, h);
    // White until the player draws its first frame into the texture.
    if (TexturePixels* px = Texture2D::PixelsOf(surface_)) px->Fill(Color::White());
    if (rawImage) {
        rawImage->color = Color::White();
        rawImage->texture = surface_;
    }
    videoPlayer->targetTexture = surface_;

    if (gameNameText) gameNameText->text = adsData.projectName;
    if (adButton) adButton->SetActive(true);
    if (adBackground) adBackground->color.a = 1.f;
    // Started only once the video plays and is visible, so loading time does not count towards the
    // delay.
    impression_ = StartRoutine(RemoteCrossPromoImpression());
}

Routine XPromoADObject::RemoteCrossPromoImpression() {
    co_await WaitForSeconds(static_cast<float>(IMPRESSION_DELAY));
    // Marks the creative as shown for CacheManager::RotationSelection, which looks for the key and
    // ignores the value. A video replaced before the delay is over is not marked.
    PlayerPrefs::SetInt(adsData.creative.creativeId + CacheManager::ShownSuffix, 0);
    AppsFlyer::Current().RecordCrossPromoteImpression(
        adsData.project.AppId(), Device::CompanyName(),
        AttributionParameters::Build(adsData.creative.creativeId));
}

// Offline, only the event is raised and no click is attributed. Otherwise this object is passed
// along to receive the store link in onOpenStoreLinkGenerated, which opens it.
void XPromoADObject::OpenGameLink() {
    if (WebClient::Current().Reachability() == NetworkReachability::NotReachable) {
        OnNoInternet.Raise();
        return;
    }
    AppsFlyer::Current().AttributeAndOpenStore(adsData.project.AppId(), Device::CompanyName(),
                                               AttributionParameters::Build(adsData.creative.creativeId),
                                               this);
}

void XPromoADObject::onOpenStoreLinkGenerated(const std::string& storeLink) {
    Device::OpenURL(storeLink);
}
