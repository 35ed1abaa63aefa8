#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "runtime/renderer.hpp"
#include "runtime/sprites.hpp"

namespace vk {

// Shelves of rectangles in square texture pages, with a small white block at each page's corner so
// that untextured shapes can share a batch with whatever the page holds. Used by the sprite atlas
// and by the glyph pages of fonts.
class PagePacker {
public:
    PagePacker(Renderer& r, int page_size) : r_(r), page_size_(page_size) {}
    // Pages that start at `first_page` pixels a side and grow, doubling, up to page_size as they
    // fill. Their pixels are also kept here (uploads go through upload()), so that a grown page
    // is made with them; `grown` hears of it before the smaller texture is destroyed.
    struct Growth {
        TextureId from = 0, to = 0;
        int from_w = 0, from_h = 0, to_w = 0, to_h = 0;
    };
    PagePacker(Renderer& r, int page_size, int first_page, std::function<void(const Growth&)> grown)
        : r_(r), page_size_(page_size), first_page_(std::min(first_page, page_size)), grown_(std::move(grown)) {}
    ~PagePacker();
    PagePacker(const PagePacker&) = delete;
    PagePacker& operator=(const PagePacker&) = delete;

    // Finds room for a w x h rectangle (padding is the caller's) and returns its page texture and
    // top-left corner. A rectangle larger than a page gets a page of its own size.
    TextureId place(int w, int h, int& x, int& y);
    void texture_size(TextureId t, int& w, int& h) const;
    // The texture coordinates of a white texel on t, when t is one of these pages.
    bool white_uv(TextureId t, float& u, float& v) const;
    // Writes a placed rectangle's pixels (once: a placed rectangle is filled before it is drawn).
    void upload(TextureId t, int x, int y, int w, int h, const uint8_t* rgba);
    // Destroys every page.
    void clear();
    int page_size() const { return page_size_; }
    void set_page_size(int px) { page_size_ = px; }
    size_t pages() const { return pages_.size(); }

private:
    struct Page {
        TextureId tex = 0;
        int w = 0, h = 0;
        int shelf_x = 0, shelf_y = 0, shelf_h = 0;
        bool shared = false;          // takes many rectangles
        std::vector<uint8_t> pixels;  // kept for growing pages only
    };
    Page& new_page(int w, int h, bool growing = false);
    bool fits(const Page& p, int w, int h) const;
    void grow(Page& p);

    Renderer& r_;
    int page_size_;
    int first_page_ = 0;  // 0: pages are made at their full size
    std::function<void(const Growth&)> grown_;
    std::vector<Page> pages_;
    std::unordered_map<TextureId, size_t> by_texture_;
};

// Paints sprites into atlas pages and fills their regions. Painting runs once per sprite: for every
// sprite at build(), or for one sprite the first time it is drawn.
class SpriteAtlas {
public:
    explicit SpriteAtlas(Renderer& r, int page_size = 2048) : r_(r), packer_(r, page_size) {}
    ~SpriteAtlas();

    // Paints every sprite that has a painter and no regions yet, tallest first for tight shelves.
    void build(Sprites& sprites);
    // The same for the given sprites only (repeats and sprites already painted are skipped).
    void build(const std::vector<SpriteDef*>& sprites);
    // Paints one sprite when it has a painter and no regions yet; false when it cannot be drawn.
    bool ensure(SpriteDef& s);
    // Paints the given sprites' frames on a worker thread, from copies of their painters, so the
    // sprite list may change meanwhile. Sprites already painted, or painted before the worker is
    // done, are left as they are. One batch at a time: a call while one is under way is ignored.
    void paint_ahead(const Sprites& sprites, const std::vector<SpriteId>& ids);
    // Once the worker is done, packs and uploads what it painted (in the order given) and returns
    // true; false while it is still painting or nothing was asked for.
    bool store_painted_ahead(Sprites& sprites);
    bool painting_ahead() const { return ahead_.worker.joinable(); }
    // Starts painting the given sprites' frames on worker threads, from copies of their painters
    // (the sprite list may change meanwhile), and returns at once; finish_building() packs and
    // uploads them, in the order build() would. A batch still under way is finished first.
    void start_building(Sprites& sprites, const std::vector<SpriteId>& ids);
    // Waits for the batch start_building began and stores it: sprites painted meanwhile, or no
    // longer the sprite that was painted, are left as they are. Nothing when no batch is under way.
    void finish_building(Sprites& sprites);
    bool building() const { return !building_.pool.empty(); }
    // A sprite made from an image at run time: frames side by side, each its own texture.
    void add_image(SpriteDef& s, const uint8_t* rgba, int w, int h);
    // Forgets the textures that belong to s alone (images and own textures).
    void release(SpriteDef& s);
    bool white_uv(TextureId t, float& u, float& v) const { return packer_.white_uv(t, u, v); }
    void set_page_size(int px) { packer_.set_page_size(px); }
    size_t pages() const { return packer_.pages(); }
    int64_t frames_painted() const { return frames_painted_; }

private:
    void paint_frame(SpriteDef& s, int frame, SpriteDef::Region& out);
    // A frame painted and framed for its page (touches nothing but the canvas it returns).
    static Canvas painted(const SpriteDef& s, int frame);
    // Packs and uploads a painted frame.
    void store(SpriteDef& s, const Canvas& c, SpriteDef::Region& out);

    Renderer& r_;
    PagePacker packer_;
    std::vector<TextureId> own_;  // textures of single sprites
    int64_t frames_painted_ = 0;

    // Sprites painted on a worker: what each was when asked for (a copy the worker reads alone)
    // and its painted frames, written by the worker until it sets done.
    struct AheadSprite {
        SpriteId id = no_sprite;
        SpriteDef def;  // size, frames and painter only
        std::vector<Canvas> frames;
    };
    struct Ahead {
        std::vector<AheadSprite> sprites;
        std::thread worker;
        std::atomic<bool> done{false}, stop{false};
    };
    Ahead ahead_;

    // A batch of start_building: its sprites (in build()'s order), one job a frame, and the
    // workers taking jobs in turn.
    struct Building {
        std::vector<AheadSprite> sprites;
        std::vector<std::pair<size_t, int>> jobs;  // sprite, frame
        std::vector<std::optional<Canvas>> canvases;  // one a job, written by the workers
        std::atomic<size_t> next{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> pool;
    };
    Building building_;
    static AheadSprite copy_for_painting(SpriteId id, const SpriteDef& d);
    static bool still_as_painted(const SpriteDef& d, const AheadSprite& a);
};

// Makes transparent pixels take the colour of their opaque neighbours, so that filtered sampling
// at a shape's edge does not pull in black. Alpha is untouched.
void bleed_edges(uint8_t* rgba, int w, int h);

}  // namespace vk
