#pragma once
// The catalogue's images: the tool previews and placed images of the 72 entries, the wall styles,
// decals, property icons, icon marks and the tool button. Painted by code in white and greys, so
// that the record's palette colour tints them; registered once at setup.
#include <string>
#include <vector>

#include "editor_catalogue/properties.hpp"
#include "runtime/game.hpp"

namespace vk {

void register_catalogue_sprites(Game& g);

SpriteId catalogue_named_sprite(Game& g, const std::string& name);
// "spr_lvled_<id>", the tool preview of an entry.
SpriteId catalogue_preview_sprite(Game& g, const std::string& id);
// The image a placeholder takes once placed: its own where the entry has one, else the preview.
SpriteId catalogue_placed_sprite(Game& g, const std::string& id);
// The gun pickup's preview for a gun type 0..3 (any other value: the first gun).
SpriteId catalogue_gun_preview(Game& g, double guntype);

// The wall styles of the "tex" property: the normal collection (six styles) and the brain one (four).
std::vector<SpritePicker> wallspr_collection_normal(Game& g);
std::vector<SpritePicker> wallspr_collection_brain(Game& g);

}  // namespace vk
