// Pictures of the screen as PNG files: what --screenshot writes and the screenshot
// tests read back. Pixels are 4 bytes each (red, green, blue, alpha), top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Screenshot {

// Writes an opaque PNG (alpha dropped). False, with `error` naming the file, when it fails.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);
// Reads a PNG of any common kind into RGBA pixels.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
             std::string& error);

// Saves the screen into `path` once the frame has been drawn (at the end of this frame's
// drawing). With nothing drawing the screen (headless), says so in the log and saves nothing.
void CaptureScreenshot(const std::string& path);

}  // namespace Screenshot
