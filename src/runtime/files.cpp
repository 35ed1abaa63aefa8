#include "runtime/files.hpp"

namespace vk {

FileSystem::FileSystem(std::string data_dir, std::string user_dir)
    : data_dir_(std::move(data_dir)), user_dir_(std::move(user_dir)) {}

}  // namespace vk
