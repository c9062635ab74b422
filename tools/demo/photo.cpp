/*
 * Renders a product image that depends only on the SKU. Bit fields of the SKU's hash pick a hue
 * and the proportions of a rounded rectangle, which is drawn pixel by pixel over a vertical
 * gradient into an RGB buffer. libjpeg then compresses that buffer in memory. Its fatal-error
 * callback throws, so productPhoto can destroy the compressor and free the output before
 * rethrowing.
 */
#include "demo/photo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>

namespace brovix::demo {
namespace {

// Each byte is XORed in and then multiplied, with uint32 wraparound doing the modulo 2^32. An
// empty SKU returns the starting value.
std::uint32_t fnv1a(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

// HSV with saturation and value fixed for a calm palette.
void hueToRgb(double hue, double saturation, double value, unsigned char* rgb) {
    const double c = value * saturation;
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (int(h)) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    const double m = value - c;
    rgb[0] = static_cast<unsigned char>(std::lround((r + m) * 255));
    rgb[1] = static_cast<unsigned char>(std::lround((g + m) * 255));
    rgb[2] = static_cast<unsigned char>(std::lround((b + m) * 255));
}

// libjpeg reports fatal errors through a callback that must not return.
[[noreturn]] void throwJpegError(j_common_ptr) {
    throw std::runtime_error("JPEG encoding failed");
}

} // namespace

std::vector<unsigned char> productPhoto(std::string_view sku, int size) {
    const std::uint32_t hash = fnv1a(sku);
    // Separate hash bits set each trait: hue 0..359, half-width 0.25..0.44, half-height
    // 0.20..0.44, corner radius 0.05..0.14.
    const double hue = hash % 360;
    const double width = 0.25 + double((hash >> 9) % 20) / 100.0;   // half-width of the shape
    const double height = 0.20 + double((hash >> 14) % 25) / 100.0; // half-height
    const double corner = 0.05 + double((hash >> 19) % 10) / 100.0;

    std::vector<unsigned char> pixels(std::size_t(size) * std::size_t(size) * 3);
    unsigned char shape[3], background[3];
    hueToRgb(hue, 0.55, 0.80, shape);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &pixels[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 3];
            // Pixel centres map to -0.5..0.5. A pixel is inside when its distance from the
            // rectangle shrunk by corner is at most corner, so the centre (0,0) is always inside.
            const double u = (x + 0.5) / size - 0.5, v = (y + 0.5) / size - 0.5;
            const double dx = std::fmax(std::fabs(u) - (width - corner), 0.0);
            const double dy = std::fmax(std::fabs(v) - (height - corner), 0.0);
            const bool inside = std::hypot(dx, dy) <= corner;
            // The background takes the complementary hue and darkens from about 0.97 at the top to
            // 0.82 at the bottom.
            hueToRgb(hue + 180, 0.10, 0.97 - 0.15 * (v + 0.5), background);
            const unsigned char* colour = inside ? shape : background;
            for (int k = 0; k < 3; ++k)
                p[k] = colour[k];
        }
    }

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    // Set before jpeg_create_compress so creation errors also throw.
    errors.error_exit = throwJpegError;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_create_compress(&info);
    std::vector<unsigned char> out;
    try {
        // libjpeg allocates buffer and sets length by the finish call, which is why it is released
        // with std::free on both paths.
        jpeg_mem_dest(&info, &buffer, &length);
        info.image_width = JDIMENSION(size);
        info.image_height = JDIMENSION(size);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 70, TRUE);
        info.optimize_coding = TRUE;
        jpeg_start_compress(&info, TRUE);
        // Feeds one row of size*3 bytes per call, straight out of pixels.
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = &pixels[std::size_t(info.next_scanline) * std::size_t(size) * 3];
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        out.assign(buffer, buffer + length);
    } catch (...) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw;
    }
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

} // namespace brovix::demo
