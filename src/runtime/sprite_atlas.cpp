/*
 * Packs painted sprite frames into shared texture pages and gives each frame the texture
 * coordinates it is drawn with. A frame is first painted into a canvas, on the calling thread or
 * on workers, and is then placed on a shelf of a page and uploaded. Workers only fill canvases;
 * renderer calls, packing and region writes happen on the thread that calls the atlas. An empty
 * region list marks a sprite as unpainted, and the paths that paint check it before they store. A
 * background batch works on copies of the sprites, so each copy is compared with the live sprite
 * when the batch is collected.
 */
#include "runtime/sprite_atlas.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <unordered_set>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vk {

namespace {
// A white block in a page's top-left corner; its centre texel is the one sampled.
constexpr int white_block = 4;
// Transparent pixels around each frame keep filtered samples from reaching a neighbour.
constexpr int frame_padding = 1;
}  // namespace

PagePacker::~PagePacker() { clear(); }

// Texture ids handed out earlier are dead after this, and the grown callback is not told. The
// packer itself stays usable: the next place() makes a new page.
void PagePacker::clear() {
    for (const Page& p : pages_) r_.destroy_texture(p.tex);
    pages_.clear();
    by_texture_.clear();
}

// The returned reference lasts only until the next page is added, since pages_ may reallocate.
// by_texture_ holds indices rather than pointers for the same reason.
PagePacker::Page& PagePacker::new_page(int w, int h, bool growing) {
    Page p;
    p.w = w;
    p.h = h;
    p.tex = r_.create_texture(w, h, nullptr);
    if (growing) p.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    p.shelf_x = white_block;
    p.shelf_h = white_block;
    by_texture_[p.tex] = pages_.size();
    pages_.push_back(std::move(p));
    // This goes through upload() after the page is registered, so a growing page's kept pixels
    // hold the white block too and it survives grow().
    std::vector<uint8_t> white(static_cast<size_t>(white_block) * white_block * 4, 255);
    upload(pages_.back().tex, 0, 0, white_block, white_block, white.data());
    return pages_.back();
}

void PagePacker::upload(TextureId t, int x, int y, int w, int h, const uint8_t* rgba) {
    r_.fill_unused(t, x, y, w, h, rgba);
    auto it = by_texture_.find(t);
    if (it == by_texture_.end()) return;
    Page& p = pages_[it->second];
    // Only growing pages keep a copy of their pixels; for the others the texture is the sole
    // holder.
    if (p.pixels.empty()) return;
    for (int row = 0; row < h; ++row)
        std::memcpy(p.pixels.data() + (static_cast<size_t>(y + row) * p.w + x) * 4,
                    rgba + static_cast<size_t>(row) * w * 4, static_cast<size_t>(w) * 4);
}

bool PagePacker::fits(const Page& p, int w, int h) const {
    if (p.shelf_x + w <= p.w) return p.shelf_y + std::max(p.shelf_h, h) <= p.h;
    return p.shelf_y + p.shelf_h + h <= p.h;
}

// Replaces the page's texture with a larger one holding the same pixels at the same positions. The
// shelf state therefore stays valid, but normalised coordinates do not: going from 256 to 512, a
// texel at x = 128 moves from u = 0.5 to u = 0.25. Whoever stored coordinates or the old id has to
// convert them in the grown callback.
void PagePacker::grow(Page& p) {
    Growth g;
    g.from = p.tex;
    g.from_w = p.w;
    g.from_h = p.h;
    g.to_w = std::min(p.w * 2, page_size_);
    g.to_h = std::min(p.h * 2, page_size_);
    std::vector<uint8_t> px(static_cast<size_t>(g.to_w) * g.to_h * 4, 0);
    // Rows are copied one at a time because the stride changes with the width; the new area to the
    // right and below stays zero.
    for (int row = 0; row < p.h; ++row)
        std::memcpy(px.data() + static_cast<size_t>(row) * g.to_w * 4, p.pixels.data() + static_cast<size_t>(row) * p.w * 4,
                    static_cast<size_t>(p.w) * 4);
    g.to = r_.create_texture(g.to_w, g.to_h, px.data());
    p.pixels = std::move(px);
    p.w = g.to_w;
    p.h = g.to_h;
    p.tex = g.to;
    const size_t index = by_texture_[g.from];
    by_texture_.erase(g.from);
    by_texture_[g.to] = index;
    // The callback runs after the page and the lookup are updated, so texture_size() already
    // answers for the new id, and before the old texture is destroyed.
    if (grown_) grown_(g);
    r_.destroy_texture(g.from);
}

// A later call may grow the page and destroy the texture returned here, so upload a rectangle's
// pixels before placing the next one.
TextureId PagePacker::place(int w, int h, int& x, int& y) {
    w = std::max(1, w);
    h = std::max(1, h);
    // The white block takes the first 4 rows of a page, so a full-width rectangle has to start
    // below it. With 2048 pages, a height of 2045 is already too much and gets its own page 2049
    // high, with the rectangle at y = 4.
    if (w > page_size_ || h > page_size_ - white_block) {
        Page& p = new_page(w, h + white_block);
        p.shelf_x = p.w;
        p.shelf_y = p.h;  // full: nothing else goes on it
        x = 0;
        y = white_block;
        return p.tex;
    }
    // Shared pages are filled in order; only the newest one takes new rectangles. A growing page
    // grows until the rectangle fits or it has its full size.
    Page* p = nullptr;
    // Pages made for a single rectangle are not shared and are passed over. So is a fixed page
    // whose size differs from the current page_size_, which can happen after set_page_size().
    for (size_t k = pages_.size(); k-- > 0;)
        if (pages_[k].shared && (!pages_[k].pixels.empty() || (pages_[k].w == page_size_ && pages_[k].h == page_size_))) {
            p = &pages_[k];
            break;
        }
    if (p && !p->pixels.empty())
        while (!fits(*p, w, h) && (p->w < page_size_ || p->h < page_size_)) grow(*p);
    if (!p || !fits(*p, w, h)) {
        // A first size equal to the full size leaves nothing to grow, so such a page is made fixed
        // and keeps no pixel copy.
        const bool growing = first_page_ > 0 && first_page_ < page_size_;
        const int side = growing ? first_page_ : page_size_;
        p = &new_page(side, side, growing);
        p->shared = true;
        while (growing && !fits(*p, w, h) && p->w < page_size_) grow(*p);
    }
    // Closes the shelf when the rectangle would pass the right edge. On a 2048 page with shelf_x =
    // 2040, shelf_y = 0 and shelf_h = 18, a width of 18 would reach 2058, so it goes to x = 0, y =
    // 18 on a new shelf.
    if (p->shelf_x + w > p->w) {
        p->shelf_y += p->shelf_h;
        p->shelf_x = 0;
        p->shelf_h = 0;
    }
    x = p->shelf_x;
    y = p->shelf_y;
    p->shelf_x += w;
    p->shelf_h = std::max(p->shelf_h, h);
    return p->tex;
}

void PagePacker::texture_size(TextureId t, int& w, int& h) const {
    auto it = by_texture_.find(t);
    if (it == by_texture_.end()) {
        w = h = 0;
        return;
    }
    w = pages_[it->second].w;
    h = pages_[it->second].h;
}

bool PagePacker::white_uv(TextureId t, float& u, float& v) const {
    auto it = by_texture_.find(t);
    if (it == by_texture_.end()) return false;
    const Page& p = pages_[it->second];
    // This is 2 pixels in from the corner, the point where the block's four middle texels meet, so
    // a filtered sample is white as well. The value depends on the page's present size and has to
    // be asked for again after the page grows.
    u = (white_block / 2.f) / static_cast<float>(p.w);
    v = (white_block / 2.f) / static_cast<float>(p.h);
    return true;
}

void bleed_edges(uint8_t* px, int w, int h) {
    // Neighbours are read from an untouched copy; reading px itself would let colours filled in by
    // this pass spread further across the transparent area. As it is, colour moves out by exactly
    // one pixel.
    std::vector<uint8_t> src(px, px + static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px + (static_cast<size_t>(y) * w + x) * 4;
            if (p[3] != 0) continue;
            int sum[3] = {0, 0, 0}, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const uint8_t* q = src.data() + (static_cast<size_t>(ny) * w + nx) * 4;
                    if (q[3] == 0) continue;
                    for (int k = 0; k < 3; ++k) sum[k] += q[k];
                    ++n;
                }
            // Plain average of the neighbours that are not fully transparent: two with red 255 and
            // 100 give 355 / 2 = 177. With no such neighbour the pixel is left alone.
            if (n > 0)
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(sum[k] / n);
        }
}

// Threads are joined before the members they use go away; a std::thread destroyed while joinable
// would end the program. The stop flags are looked at between frames, so a frame being painted is
// finished first. Frames not yet stored are dropped, and the packer's own destructor frees the
// pages.
SpriteAtlas::~SpriteAtlas() {
    building_.stop = true;
    for (std::thread& t : building_.pool) t.join();
    if (ahead_.worker.joinable()) {
        ahead_.stop = true;
        ahead_.worker.join();
    }
    for (TextureId t : own_) r_.destroy_texture(t);
}

void SpriteAtlas::paint_ahead(const Sprites& sprites, const std::vector<SpriteId>& ids) {
    // A finished worker stays joinable until store_painted_ahead() joins it, so a batch counts as
    // under way until it has been collected.
    if (ahead_.worker.joinable()) return;
    ahead_.sprites.clear();
    for (SpriteId id : ids) {
        if (!sprites.valid(id)) continue;
        const SpriteDef& d = sprites.get(id);
        if (!d.regions.empty() || !d.paint || d.frames <= 0) continue;
        ahead_.sprites.push_back(copy_for_painting(id, d));
    }
    if (ahead_.sprites.empty()) return;
    ahead_.done = false;
    ahead_.stop = false;
    ahead_.worker = std::thread([this] {
        for (AheadSprite& a : ahead_.sprites)
            for (int f = 0; f < a.def.frames && !ahead_.stop; ++f) a.frames.push_back(painted(a.def, f));
        ahead_.done = true;
    });
}

bool SpriteAtlas::store_painted_ahead(Sprites& sprites) {
    if (!ahead_.worker.joinable() || !ahead_.done) return false;
    ahead_.worker.join();
    for (AheadSprite& a : ahead_.sprites) {
        if (!sprites.valid(a.id)) continue;
        SpriteDef& d = sprites.get_for_regions(a.id);
        // Repeated ids are not filtered when the batch is made: the second copy finds regions
        // already filled here and is skipped. The frame count check rejects a sprite whose
        // painting was cut short.
        if (!still_as_painted(d, a) || static_cast<int>(a.frames.size()) != a.def.frames) continue;
        d.regions.resize(static_cast<size_t>(d.frames));
        for (int f = 0; f < d.frames; ++f) store(d, a.frames[static_cast<size_t>(f)], d.regions[static_cast<size_t>(f)]);
    }
    ahead_.sprites.clear();
#ifdef __GLIBC__
    // The worker's frames came from an allocator arena of its own, which keeps their memory
    // after they are freed unless it is handed back.
    malloc_trim(0);
#endif
    return true;
}

// Regions are left out of the copy, since the worker needs only what painted() reads and what
// still_as_painted() compares.
SpriteAtlas::AheadSprite SpriteAtlas::copy_for_painting(SpriteId id, const SpriteDef& d) {
    AheadSprite a;
    a.id = id;
    a.def.name = d.name;
    a.def.width = d.width;
    a.def.height = d.height;
    a.def.frames = d.frames;
    a.def.own_texture = d.own_texture;
    a.def.paint = d.paint;
    return a;
}

// False when the sprite was painted meanwhile, or is no longer the sprite that was painted.
bool SpriteAtlas::still_as_painted(const SpriteDef& d, const AheadSprite& a) {
    return d.regions.empty() && d.name == a.def.name && d.width == a.def.width && d.height == a.def.height &&
           d.frames == a.def.frames && d.own_texture == a.def.own_texture;
}

void SpriteAtlas::start_building(Sprites& sprites, const std::vector<SpriteId>& ids) {
    finish_building(sprites);
    Building& b = building_;
    b.sprites.clear();
    b.jobs.clear();
    b.canvases.clear();
    // Needed because regions stay empty until finish_building(), so a repeated id would otherwise
    // be painted twice.
    std::unordered_set<SpriteId> seen;
    for (SpriteId id : ids) {
        if (!sprites.valid(id) || !seen.insert(id).second) continue;
        const SpriteDef& d = sprites.get(id);
        if (!d.regions.empty() || !d.paint || d.frames <= 0) continue;
        b.sprites.push_back(copy_for_painting(id, d));
    }
    if (b.sprites.empty()) return;
    // Tallest first, as build() packs them.
    std::stable_sort(b.sprites.begin(), b.sprites.end(),
                     [](const AheadSprite& x, const AheadSprite& y) { return x.def.height > y.def.height; });
    for (size_t k = 0; k < b.sprites.size(); ++k)
        for (int f = 0; f < b.sprites[k].def.frames; ++f) b.jobs.emplace_back(k, f);
    // Sized before any thread starts, so each worker writes its own slot and the vector never
    // reallocates under them.
    b.canvases.resize(b.jobs.size());
    b.next = 0;
    b.stop = false;
    // hardware_concurrency() may return 0 when the count is unknown; the clamp still gives one
    // worker.
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    for (size_t t = 0; t < std::min(workers, b.jobs.size()); ++t)
        b.pool.emplace_back([&b] {
            // fetch_add hands each job to one worker only. Frames of the same sprite can be
            // painted at the same time, so a painter must bear concurrent calls.
            for (size_t k; !b.stop && (k = b.next.fetch_add(1)) < b.jobs.size();)
                b.canvases[k].emplace(painted(b.sprites[b.jobs[k].first].def, b.jobs[k].second));
        });
}

void SpriteAtlas::finish_building(Sprites& sprites) {
    Building& b = building_;
    if (b.pool.empty()) return;
    for (std::thread& t : b.pool) t.join();
    b.pool.clear();
    size_t k = 0;
    for (AheadSprite& a : b.sprites) {
        // k moves on even for sprites that are then skipped, which keeps the canvases lined up:
        // sprites of 3, 1 and 2 frames start at canvases 0, 3 and 4.
        const size_t first = k;
        k += static_cast<size_t>(a.def.frames);
        if (!sprites.valid(a.id)) continue;
        SpriteDef& d = sprites.get_for_regions(a.id);
        if (!still_as_painted(d, a)) continue;
        d.regions.resize(static_cast<size_t>(d.frames));
        for (int f = 0; f < d.frames; ++f)
            store(d, *b.canvases[first + static_cast<size_t>(f)], d.regions[static_cast<size_t>(f)]);
    }
    b.sprites.clear();
    b.jobs.clear();
    b.canvases.clear();
}

Canvas SpriteAtlas::painted(const SpriteDef& s, int frame) {
    int w = std::max(1, s.width), h = std::max(1, s.height);
    int pad = s.own_texture ? 0 : frame_padding;
    Canvas c(w + 2 * pad, h + 2 * pad);
    if (pad == 0) {
        s.paint(c, frame);
    } else {
        // The painter sees a canvas of the sprite's own size; its pixels are then framed by the
        // transparent padding.
        Canvas inner(w, h);
        s.paint(inner, frame);
        // With a padding of 1, a 16 pixel wide sprite has an 18 pixel wide canvas, and its first
        // row starts at pixel 1 * 18 + 1 = 19.
        for (int y = 0; y < h; ++y)
            std::memcpy(c.data() + (static_cast<size_t>(y + pad) * c.width() + pad) * 4,
                        inner.data() + static_cast<size_t>(y) * w * 4, static_cast<size_t>(w) * 4);
    }
    // Runs after the padding is added, so the sprite's border colours also spread into the padding
    // ring.
    bleed_edges(c.data(), c.width(), c.height());
    return c;
}

void SpriteAtlas::paint_frame(SpriteDef& s, int frame, SpriteDef::Region& out) {
    Canvas c = painted(s, frame);
    store(s, c, out);
}

void SpriteAtlas::store(SpriteDef& s, const Canvas& c, SpriteDef::Region& out) {
    int w = std::max(1, s.width), h = std::max(1, s.height);
    int pad = s.own_texture ? 0 : frame_padding;
    ++frames_painted_;
    if (s.own_texture) {
        TextureId t = r_.create_texture(w, h, c.data());
        own_.push_back(t);
        out = {t, 0, 0, 1, 1};
        return;
    }
    int x = 0, y = 0;
    TextureId t = packer_.place(c.width(), c.height(), x, y);
    // Goes to the renderer directly because this packer is built without a growing first size, so
    // its pages keep no pixel copy. For the same reason a page never changes size and the
    // coordinates below stay valid.
    r_.fill_unused(t, x, y, c.width(), c.height(), c.data());
    int pw = 0, ph = 0;
    packer_.texture_size(t, pw, ph);
    out.texture = t;
    // Coordinates leave the padding out. A 16 x 16 sprite placed first on a 2048 page lands at (4,
    // 0), beside the white block, and gets u from 5/2048 to 21/2048 and v from 1/2048 to 17/2048.
    out.u0 = static_cast<float>(x + pad) / static_cast<float>(pw);
    out.v0 = static_cast<float>(y + pad) / static_cast<float>(ph);
    out.u1 = static_cast<float>(x + pad + w) / static_cast<float>(pw);
    out.v1 = static_cast<float>(y + pad + h) / static_cast<float>(ph);
}

// Paints all frames at once on the calling thread. True also covers sprites with regions but no
// painter, such as those from add_image().
bool SpriteAtlas::ensure(SpriteDef& s) {
    if (!s.regions.empty()) return true;
    if (!s.paint || s.frames <= 0) return false;
    s.regions.resize(static_cast<size_t>(s.frames));
    for (int f = 0; f < s.frames; ++f) paint_frame(s, f, s.regions[static_cast<size_t>(f)]);
    return true;
}

void SpriteAtlas::build(Sprites& sprites) {
    std::vector<SpriteDef*> all;
    for (size_t i = 0; i < sprites.size(); ++i) all.push_back(&sprites.get_for_regions(static_cast<SpriteId>(i)));
    build(all);
}

void SpriteAtlas::build(const std::vector<SpriteDef*>& sprites) {
    std::vector<SpriteDef*> todo;
    std::unordered_set<const SpriteDef*> seen;
    for (SpriteDef* s : sprites)
        if (s->regions.empty() && s->paint && s->frames > 0 && seen.insert(s).second) todo.push_back(s);
    if (todo.empty()) return;
    // A shelf is as high as its tallest rectangle, so similar heights side by side waste less. The
    // stable sort keeps equal heights in the given order, which makes the layout repeatable.
    std::stable_sort(todo.begin(), todo.end(), [](const SpriteDef* a, const SpriteDef* b) { return a->height > b->height; });
    // Painters draw from their own data only, so the frames are painted on worker threads, a few
    // megabytes of canvases at a time; they are then packed and uploaded here, in the same order
    // as one by one, so the pages come out the same.
    struct Job {
        SpriteDef* s;
        int frame;
        std::optional<Canvas> canvas;
    };
    std::vector<Job> jobs;
    for (SpriteDef* s : todo) {
        s->regions.resize(static_cast<size_t>(s->frames));
        for (int f = 0; f < s->frames; ++f) jobs.push_back({s, f, std::nullopt});
    }
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    constexpr size_t chunk_bytes = size_t{4} << 20;
    for (size_t begin = 0; begin < jobs.size();) {
        size_t end = begin, bytes = 0;
        // Takes at least one job, so a frame larger than the limit forms a chunk alone. Frames of
        // 254 x 254 count as 256 * 256 * 4 = 262144 bytes, so 16 of them fill a chunk.
        while (end < jobs.size() && (end == begin || bytes < chunk_bytes)) {
            const SpriteDef& d = *jobs[end].s;
            bytes += static_cast<size_t>(std::max(1, d.width) + 2 * frame_padding) *
                     static_cast<size_t>(std::max(1, d.height) + 2 * frame_padding) * 4;
            ++end;
        }
        std::atomic<size_t> next{begin};
        auto work = [&] {
            for (size_t k; (k = next.fetch_add(1)) < end;) jobs[k].canvas.emplace(painted(*jobs[k].s, jobs[k].frame));
        };
        std::vector<std::thread> pool;
        // Starts at 1 because the calling thread does a share of the work itself.
        for (size_t t = 1; t < std::min(workers, end - begin); ++t) pool.emplace_back(work);
        work();
        for (std::thread& t : pool) t.join();
        // Stored in job order, whichever thread finished first. Each canvas is freed once stored,
        // so only one chunk is held in memory.
        for (size_t k = begin; k < end; ++k) {
            store(*jobs[k].s, *jobs[k].canvas, jobs[k].s->regions[static_cast<size_t>(jobs[k].frame)]);
            jobs[k].canvas.reset();
        }
        begin = end;
    }
}

void SpriteAtlas::add_image(SpriteDef& s, const uint8_t* rgba, int w, int h) {
    int frames = std::max(1, s.frames);
    // Columns left over by the division are ignored: an image 100 wide with 3 frames gives frames
    // of 33, and the last column is unused.
    int fw = std::max(1, w / frames);
    s.width = fw;
    s.height = h;
    s.regions.clear();
    std::vector<uint8_t> part(static_cast<size_t>(fw) * h * 4);
    for (int f = 0; f < frames; ++f) {
        // Each frame is cut out of the full-width rows: in a 64 wide image of 4 frames, row 3 of
        // frame 2 starts at pixel 3 * 64 + 2 * 16 = 224.
        for (int y = 0; y < h; ++y)
            std::memcpy(part.data() + static_cast<size_t>(y) * fw * 4,
                        rgba + (static_cast<size_t>(y) * w + static_cast<size_t>(f) * fw) * 4, static_cast<size_t>(fw) * 4);
        TextureId t = r_.create_texture(fw, h, part.data());
        own_.push_back(t);
        s.regions.push_back({t, 0, 0, 1, 1});
    }
}

// Regions on shared pages are not found in own_, so their textures are kept and their space is not
// reused. With its regions empty, a sprite that has a painter is painted anew by the next ensure()
// or build().
void SpriteAtlas::release(SpriteDef& s) {
    for (const auto& reg : s.regions) {
        auto it = std::find(own_.begin(), own_.end(), reg.texture);
        if (it != own_.end()) {
            r_.destroy_texture(reg.texture);
            own_.erase(it);
        }
    }
    s.regions.clear();
}

}  // namespace vk
