// Screenshots asked for during a frame, saved once that frame has been drawn.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Screenshot.h"

namespace {

// Holds the queued paths until Render(), then reads the screen once and writes those same pixels
// to each path.
class ScreenCapture final : public EngineSystem {
public:
    // Right after the renderer has drawn.
    int order() const override { return 10001; }
    void Render() override {
        if (paths_.empty()) return;
        std::vector<std::string> paths;
        // Swapping empties the queue before anything can fail, so a request is tried once and not
        // repeated every frame.
        paths.swap(paths_);
        GLRenderer* renderer = Engine::Current()->FindSystem<GLRenderer>();
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        // Tested left to right, so ReadPixels is called only on a renderer that exists and is
        // ready.
        if (!renderer || !renderer->ready() || !renderer->ReadPixels(rgba, w, h)) {
            for (const std::string& p : paths)
                Debug::LogWarning("Screenshot " + p + ": nothing draws the screen");
            return;
        }
        for (const std::string& p : paths) {
            std::string error;
            // A failed write is logged and the remaining paths are still tried.
            if (Screenshot::WritePng(p, w, h, rgba, error))
                Debug::Log("Screenshot saved: " + p);
            else
                Debug::LogError("Screenshot: " + error);
        }
    }
    void Queue(const std::string& path) { paths_.push_back(path); }

private:
    std::vector<std::string> paths_;
};

}  // namespace

namespace Screenshot {

// Without a running engine the request is dropped without a log line.
void CaptureScreenshot(const std::string& path) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    engine->GetSystem<ScreenCapture>().Queue(path);
}

}  // namespace Screenshot
