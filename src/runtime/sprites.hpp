#pragma once
#include <cstdint>
#include <functional>
#include <string>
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
    SpriteId find(const std::string& name) const;  // no_sprite when unknown
    const SpriteDef& get(SpriteId id) const { return defs_[static_cast<size_t>(id)]; }
    SpriteDef& get_mut(SpriteId id) { return defs_[static_cast<size_t>(id)]; }
    bool valid(SpriteId id) const { return id >= 0 && static_cast<size_t>(id) < defs_.size(); }
    size_t size() const { return defs_.size(); }

private:
    std::vector<SpriteDef> defs_;
    std::unordered_map<std::string, SpriteId> by_name_;
};

}  // namespace vk
