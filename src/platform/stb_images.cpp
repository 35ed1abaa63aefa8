/*
 * Converts between PNG bytes in memory and RGBA pixels with stb, whose implementation is compiled
 * here through the two IMPLEMENTATION defines. Both stb headers are built without stdio, so the
 * codec deals only in memory and write_png_file does the disk work itself: encode, write a
 * temporary file, then rename.
 */
#include "platform/stb_images.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace vk {

namespace {

// Pictures past these sizes are refused before any pixel memory is taken for them.
constexpr int max_side_px = 16384;
// 67,108,864 pixels, or 256 MiB at 4 bytes each: 16384 by 4096 just passes, while 16384 by 4097 is
// refused although both sides are within max_side_px.
constexpr int64_t max_pixels = 64LL * 1024 * 1024;

void append(void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

class StbImageCodec final : public ImageCodec {
public:
    bool decode_png(const std::string& bytes, Image& out, std::string& error) override {
        out = Image{};
        // stb takes the length as an int, so a larger size would not survive the cast below.
        if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
            error = "empty or oversized file";
            return false;
        }
        const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
        int len = static_cast<int>(bytes.size());
        int w = 0, h = 0, n = 0;
        // Reads the header alone, which gives the size before any pixels are decoded.
        if (!stbi_info_from_memory(data, len, &w, &h, &n)) {
            error = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
            return false;
        }
        if (w <= 0 || h <= 0 || w > max_side_px || h > max_side_px || static_cast<int64_t>(w) * h > max_pixels) {
            error = "picture too large: " + std::to_string(w) + "x" + std::to_string(h);
            return false;
        }
        // The 4 asks for RGBA whatever the file holds, so the copy below can count on 4 bytes a
        // pixel; n still reports the file's own channel count.
        stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &n, 4);
        if (!px) {
            error = std::string("cannot decode PNG (") + stbi_failure_reason() + ")";
            return false;
        }
        out.width = w;
        out.height = h;
        out.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
        stbi_image_free(px);
        return true;
    }

    std::string encode_png(const Image& img) override {
        std::string out;
        if (img.width <= 0 || img.height <= 0 || img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4)
            return out;
        // An empty string is how failure is told, so output that append gathered before an error
        // is cleared.
        if (!stbi_write_png_to_func(append, &out, img.width, img.height, 4, img.rgba.data(), img.width * 4)) out.clear();
        return out;
    }
};

}  // namespace

std::shared_ptr<ImageCodec> make_stb_image_codec() { return std::make_shared<StbImageCodec>(); }

bool write_png_file(const std::string& path, const Image& img) {
    StbImageCodec codec;
    std::string png = codec.encode_png(img);
    if (png.empty()) return false;
    // A temporary file renamed over the old one, so a reader never sees half a picture.
    std::string tmp = path + ".tmp";
    {
        // The inner scope closes the file before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

}  // namespace vk
