#include "runtime/sprites.hpp"

namespace vk {

SpriteId Sprites::add(SpriteDef def) {
    if (def.bbox_right < 0) def.bbox_right = def.width - 1;
    if (def.bbox_bottom < 0) def.bbox_bottom = def.height - 1;
    auto id = static_cast<SpriteId>(defs_.size());
    by_name_[def.name] = id;
    defs_.push_back(std::move(def));
    return id;
}

SpriteId Sprites::find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? no_sprite : it->second;
}

}  // namespace vk
