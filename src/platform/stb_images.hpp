#pragma once
#include <memory>
#include <string>

#include "runtime/image.hpp"

namespace vk {

// PNG reading and writing through stb_image and stb_image_write.
std::shared_ptr<ImageCodec> make_stb_image_codec();

// Writes RGBA rows (top first) to a PNG file, atomically; false when it cannot.
bool write_png_file(const std::string& path, const Image& img);

}  // namespace vk
