#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/instance.hpp"
#include "runtime/renderer.hpp"

namespace vk {

// An RGBA image that sprite painters draw into at start-up.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0) {}
    int width() const { return w_; }
    int height() const { return h_; }
    uint8_t* data() { return px_.data(); }
    const uint8_t* data() const { return px_.data(); }
    // Colours are 0xAABBGGRR (red in the low byte). Coordinates are pixels; shapes are
    // anti-aliased where it helps.
    void set(int x, int y, uint32_t rgba);
    uint32_t get(int x, int y) const;
    void blend(int x, int y, uint32_t rgba, float coverage = 1);
    void fill(uint32_t rgba);
    void rect(float x0, float y0, float x1, float y1, uint32_t rgba);
    void circle(float cx, float cy, float r, uint32_t rgba);
    void ellipse(float cx, float cy, float rx, float ry, uint32_t rgba);
    void ring(float cx, float cy, float r, float width, uint32_t rgba);
    void line(float x0, float y0, float x1, float y1, float width, uint32_t rgba);
    void triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t rgba);
    void round_rect(float x0, float y0, float x1, float y1, float radius, uint32_t rgba);
    void vgradient(float x0, float y0, float x1, float y1, uint32_t top, uint32_t bottom);

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

inline constexpr uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
           (static_cast<uint32_t>(a) << 24);
}

// How a sprite's collision mask is shaped. Every shape turns and scales with its instance.
enum class MaskShape { box, ellipse, diamond, precise };

struct SpriteDef {
    std::string name;
    int width = 1, height = 1;
    double xorigin = 0, yorigin = 0;
    int frames = 1;
    MaskShape mask = MaskShape::box;
    // False: the mask keeps its axes when the instance turns (the image still turns).
    bool mask_turns = true;
    // Mask bounds in sprite pixels, inclusive; by default the whole image.
    int bbox_left = 0, bbox_top = 0, bbox_right = -1, bbox_bottom = -1;
    // Precise masks: one width x height map of 0/1 per frame (or one for all frames).
    std::vector<std::vector<uint8_t>> precise;
    // Paints one frame; empty for a sprite that is only a mask.
    std::function<void(Canvas&, int frame)> paint;
    // Each frame gets a texture of its own instead of a place in a shared atlas page, so that
    // shaders may sample it with texture repeat over the whole image.
    bool own_texture = false;
    // Filled by the drawing side: the atlas texture and the frame rectangles in it.
    struct Region { TextureId texture = 0; float u0 = 0, v0 = 0, u1 = 1, v1 = 1; };
    std::vector<Region> regions;
};

// Every sprite by name. Masks are data, so headless runs collide exactly as the game does.
class Sprites {
public:
    SpriteId add(SpriteDef def);
    SpriteId find(std::string_view name) const;  // no_sprite when unknown
    // The same for a name the caller keeps in place (a literal, most often, in a draw operation):
    // a name asked before is found by its address and checked by comparing the text, with no hash
    // of the text.
    SpriteId find(const char* name) const;
    const SpriteDef& get(SpriteId id) const { return defs_[static_cast<size_t>(id)]; }
    // Anything that may change a sprite's size, origin or mask goes through here, so instances'
    // kept boxes are computed again.
    SpriteDef& get_mut(SpriteId id) {
        bump_generation();
        return defs_[static_cast<size_t>(id)];
    }
    // For the drawing side, which writes only a sprite's atlas regions: shapes stay as they are.
    SpriteDef& get_for_regions(SpriteId id) { return defs_[static_cast<size_t>(id)]; }
    // Changes whenever a sprite is added or may have changed; never 0.
    uint32_t generation() const { return generation_; }
    const uint32_t* generation_address() const { return &generation_; }
    bool valid(SpriteId id) const { return id >= 0 && static_cast<size_t>(id) < defs_.size(); }
    size_t size() const { return defs_.size(); }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void bump_generation() {
        if (++generation_ == 0) generation_ = 1;
    }
    std::vector<SpriteDef> defs_;
    std::unordered_map<std::string, SpriteId, NameHash, std::equal_to<>> by_name_;
    // Names found before, by address; painters on workers may ask too, so each entry is checked
    // against the sprite's own name after it is read.
    struct NameCacheEntry {
        std::atomic<const char*> name{nullptr};
        std::atomic<SpriteId> id{no_sprite};
    };
    static constexpr size_t name_cache_size = 512;
    mutable std::unique_ptr<NameCacheEntry[]> name_cache_ = std::make_unique<NameCacheEntry[]>(name_cache_size);
    uint32_t generation_ = 1;
};

}  // namespace vk
