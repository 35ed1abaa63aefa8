#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vk {

// An RGBA image, rows top first, 4 bytes a pixel.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Turns PNG bytes into images and back. The same codec serves the window and headless runs.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // False (with a reason in error) when the bytes are not a PNG it can read, or the picture is
    // implausibly large; out is then left empty.
    virtual bool decode_png(const std::string& bytes, Image& out, std::string& error) = 0;
    // The PNG bytes of the image; empty when it cannot be encoded.
    virtual std::string encode_png(const Image& img) = 0;
};

}  // namespace vk
