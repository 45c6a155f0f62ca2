// One on-screen cross-promotion slot: plays one promoted game's video in a loop inside a
// panel, shows the game's name and a tap target, reports the impression a second after the
// video starts (and marks the creative as shown for the rotation), and on a tap attributes
// the click and opens the game's store page.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "platform/sdk/AppsFlyerClient.h"
#include "platform/ui/Texture.h"
#include "xpromo/XPromoData.h"

class RawImage;
class Image;
class Text;
class VideoPlayer;
struct VideoClip;

// What a view shows.
struct AdsData {
    std::string projectName;
    Project project;
    Creative creative;
};

class XPromoADObject : public Component, public IAppsFlyerUserInvite {
public:
    // Seconds of game time between the start of playback and the impression.
    static constexpr int IMPRESSION_DELAY = 1;
    // The render surface is never smaller than this, either way.
    static constexpr int MinSurfaceSide = 100;

    // Scene data; the image, player and text default to the components on the view's object.
    Ref<RawImage> rawImage;
    Ref<VideoPlayer> videoPlayer;
    Ref<GameObject> adButton;
    Ref<Image> adBackground;
    Ref<Text> gameNameText;

    AdsData adsData;

    Event<> OnNoInternet;
    Event<> OnErrorLoading;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Shows `creative` of `project` from an address (an https stream, or a local file URL).
    void LoadVideo(const Project& project, const Creative& creative, const std::string& url);
    // Shows a built-in clip.
    void LoadVideo(const Project& project, const Creative& creative, std::shared_ptr<const VideoClip> clip);
    // Blank: no picture, no name, no tap target.
    void Clear();
    void OpenGameLink();
    Routine RemoteCrossPromoImpression();
    void onOpenStoreLinkGenerated(const std::string& storeLink) override;

    // The surface the video is drawn into while it plays; null while blank.
    TextureHandle surface() const { return surface_; }
    // The surface's size for a view covering `normalisedSize` of a screen of `screenWidth`
    // by `screenHeight` pixels.
    static void SurfaceSize(Vector2 normalisedSize, int screenWidth, int screenHeight, int& width,
                            int& height);

private:
    Routine PlayRoutine();
    void StartPlaying();
    void Listen();
    // The view's rectangle inside its canvas, 0 to 1 both ways.
    Rect NormalisedRect();

    bool errorReported_ = false;
    Subscription errorListener_;
    Subscription preparedListener_;
    RoutineHandle play_;
    RoutineHandle impression_;
    TextureHandle surface_;
};
