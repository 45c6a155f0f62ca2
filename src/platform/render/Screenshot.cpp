/*
 * Converts between RGBA bytes and PNG files through libpng's simplified API. Both functions report
 * failure by returning false with error filled in; ReadPng sets width and height only on success,
 * though rgba may have been resized by then.
 */
#include "platform/render/Screenshot.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace Screenshot {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    // The size is multiplied as size_t, not int. A longer buffer is accepted and its surplus
    // ignored.
    if (width < 1 || height < 1 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write to " + path;
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Screens are opaque: the alpha left in the buffer by blending says nothing.
    std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // i steps by four source bytes and j by three, so pixel 2 moves from bytes 8-10 to bytes 6-8.
    for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    // Must match the three-byte pixels in rgb, because libpng reads the buffer by this format.
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = "the picture cannot be written to " + path + ": " + image.message;
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
             std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + " is not a readable PNG: " + image.message;
        return false;
    }
    // Set between the two read calls: libpng then converts whatever the file holds to RGBA, and
    // PNG_IMAGE_SIZE counts four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = path + " is not a readable PNG: " + image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

}  // namespace Screenshot
