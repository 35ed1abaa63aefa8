/*
 * Checks the drawing side of a game on a renderer that only logs, so batches, states and vertices
 * can be compared without a window. Most tests share a fixture that builds a game on headless
 * backends with that logging renderer, then either run whole game frames or call the drawing
 * object directly between begin_frame and end_frame. Triangles reach the log when a batch goes
 * out, so a test clears the log after its set-up and flushes or ends the frame before reading it.
 * Sprite tests follow paint functions, run on the main thread or on workers, into atlas pages.
 * Text tests skip where the system fonts they need are absent, and the canvas tests check pixels
 * without a game.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <thread>
#include <filesystem>
#include <fstream>

#include "harness.hpp"
#include "platform/freetype_fonts.hpp"
#include "platform/stb_images.hpp"
#include "runtime/draw.hpp"
#include "runtime/font.hpp"
#include "runtime/sprite_atlas.hpp"

namespace vk {
namespace {

// These are fixed system paths. Tests that need one of the files look for it first and skip when
// it is absent, so a machine without the fonts does not report failures.
const char* const noto_sans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* const noto_cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

bool have_file(const char* p) { return std::filesystem::exists(p); }

// Logs every batch the drawing side sends and every blend change, on top of the headless renderer.
class LoggingRenderer : public NullRenderer {
public:
    // State arrives in separate calls before the triangles, so each entry copies the state in
    // force when its batch is drawn. A later change does not alter entries already logged.
    struct Call {
        TextureId texture;
        int vertices;
        BlendMode blend;
        ShaderId shader = 0;
        TextureId target = 0;
        bool alpha_blend = true, linear = true, repeat = false;
    };
    std::vector<Call> calls;
    std::vector<Vertex> last_vertices;
    // These starting values are what a batch is logged with until the drawing side sends a state
    // of its own.
    BlendMode blend = BlendMode::normal;
    ShaderId shader = 0;
    bool alpha_blend = true, linear = true, repeat = false;
    void set_blend(BlendMode m) override { blend = m; }
    void set_shader(ShaderId s) override { shader = s; }
    void set_alpha_blend(bool on) override { alpha_blend = on; }
    void set_sampling(bool l, bool r) override { linear = l, repeat = r; }
    void draw_triangles(TextureId t, const Vertex* v, int count) override {
        NullRenderer::draw_triangles(t, v, count);
        calls.push_back({t, count, blend, shader, target(), alpha_blend, linear, repeat});
        // The vertices are copied, and only those of the latest batch are kept. A test that
        // inspects them has to flush right after the drawing it cares about.
        last_vertices.assign(v, v + count);
    }
};

// The origin is the middle of the sprite and every frame gets the same flat colour. Tests that
// count or delay painting replace the paint function afterwards.
SpriteDef painted(const std::string& name, int w, int h, uint32_t colour, int frames = 1) {
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    d.xorigin = w / 2.0;
    d.yorigin = h / 2.0;
    d.frames = frames;
    d.paint = [colour](Canvas& c, int) { c.fill(colour); };
    return d;
}

struct DrawFixture : ::testing::Test {
    // The fixture shares ownership with the game, so tests can read the log directly.
    std::shared_ptr<LoggingRenderer> renderer = std::make_shared<LoggingRenderer>();
    std::unique_ptr<Game> game;
    std::string user_dir;  // the fresh user folder the backends made, removed with the game
    void SetUp() override {
        Backends b = make_headless_backends();
        b.renderer = renderer;
        // The folder's name has to be copied before the backends are moved into the game.
        user_dir = b.user_dir;
        game = std::make_unique<Game>(std::move(b));
    }
    void TearDown() override {
        // The game goes before its folder, so nothing it owns can still be using the files. A test
        // that has already reset the game may pass through here again without harm.
        game.reset();
        std::error_code ec;
        if (!user_dir.empty()) std::filesystem::remove_all(user_dir, ec);
    }
    Draw& d() { return game->draw(); }
    void start_room() {
        RoomDef r;
        r.name = "r";
        // Larger depths are drawn first, so the coloured Back layer at 500 lies behind the
        // Instances layer at 0.
        r.layers = {{"Back", 500, true, true, 0x102030}, {"Instances", 0}};
        game->add_room(r);
        game->start(0);
    }
};

// ---------------------------------------------------------------- recorder

class painter_probe : public Instance {
public:
    std::string label;
    void draw() override {
        // Each instance yields two records in the world pass, its sprite and then its label, and
        // one rectangle in the GUI pass. The expected list of the recorder test is built on this.
        draw_self();
        game().draw().text(x, y, label);
    }
    void draw_gui() override { game().draw().rectangle(0, 0, 10, 10, false); }
};

TEST_F(DrawFixture, RecorderKeepsCallsInDepthOrderWithLayersBeforeTheirInstances) {
    SpriteId s = game->sprites.add(painted("spr_probe", 8, 8, rgba(255, 0, 0)));
    SpriteId e = game->sprites.add(painted("spr_element", 4, 4, rgba(0, 255, 0)));
    game->kinds.add<painter_probe>("painter_probe");
    start_room();
    LayerElement el;
    el.sprite = e;
    el.x = 5;
    game->add_layer_element(game->find_layer("Back"), el);
    auto* front = game->create<painter_probe>(10, 20, "Instances");
    front->sprite_index = s;
    front->label = "front";
    front->image_angle = 30;
    // This instance is created second but must be recorded first, which shows that depth decides
    // the order and not creation.
    auto* back = game->create_depth<painter_probe>(30, 40, 800);
    back->sprite_index = s;
    back->label = "back";
    back->image_xscale = 2;
    d().record(true);
    game->frame(true);
    const auto& r = d().records();
    // Depth 800 instance, the Back layer at 500 (colour, element), then the depth-0 instance, then GUI.
    std::vector<std::pair<DrawCall, std::string>> want = {
        {DrawCall::sprite, "spr_probe"}, {DrawCall::text, "back"},          {DrawCall::rectangle_colour, ""},
        {DrawCall::sprite, "spr_element"}, {DrawCall::sprite, "spr_probe"}, {DrawCall::text, "front"},
        {DrawCall::rectangle, ""},         {DrawCall::rectangle, ""},
    };
    // The size is asserted because the loop and the checks below index into the records without
    // further tests.
    ASSERT_EQ(r.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(r[i].kind, want[i].first) << i;
        EXPECT_EQ(r[i].name, want[i].second) << i;
    }
    // Records 0 and 1 belong to the instance at depth 800, 2 and 3 to the layer, and 4 and 5 to
    // the instance at depth 0. The GUI flag turns on at 6, where the two GUI rectangles begin.
    EXPECT_EQ(r[0].depth, 800);
    EXPECT_EQ(r[0].xscale, 2);
    EXPECT_EQ(r[0].x, 30);
    EXPECT_EQ(r[2].depth, 500);
    EXPECT_EQ(r[2].colour, 0x102030u);
    EXPECT_EQ(r[4].depth, 0);
    EXPECT_EQ(r[4].angle, 30);
    EXPECT_FALSE(r[5].gui);
    EXPECT_TRUE(r[6].gui);
    EXPECT_TRUE(r[7].gui);
}

TEST_F(DrawFixture, RecorderIsOffUntilAskedAndCanBeCleared) {
    start_room();
    game->frame(true);
    // Neither a whole frame nor a direct call may leave a record while recording is off.
    d().rectangle(0, 0, 1, 1, false);
    EXPECT_TRUE(d().records().empty());
    d().record(true);
    d().set_colour(0x0000FF);
    d().set_alpha(0.5);
    d().circle(3, 4, 5, true);
    // Setting the colour and alpha adds no records of its own. The values show up in the record of
    // the circle that uses them.
    ASSERT_EQ(d().records().size(), 1u);
    EXPECT_EQ(d().records()[0].kind, DrawCall::circle);
    EXPECT_EQ(d().records()[0].name, "outline");
    EXPECT_EQ(d().records()[0].colour, 0x0000FFu);
    EXPECT_DOUBLE_EQ(d().records()[0].alpha, 0.5);
    d().clear_records();
    EXPECT_TRUE(d().records().empty());
}

// ---------------------------------------------------------------- batching

TEST_F(DrawFixture, SameStateRunsGoOutAsOneDrawCall) {
    SpriteId a = game->sprites.add(painted("a", 16, 16, rgba(255, 0, 0)));
    SpriteId b = game->sprites.add(painted("b", 16, 16, rgba(0, 0, 255)));
    // Building the atlas up front gives both sprites a place before anything is drawn. They must
    // share a page, since a change of texture would split the batch.
    d().build_atlas();
    ASSERT_EQ(game->sprites.get(a).regions[0].texture, game->sprites.get(b).regions[0].texture);
    d().begin_frame();
    d().begin_gui();
    renderer->calls.clear();
    for (int i = 0; i < 100; ++i) {
        // Alternating sprites and changing angles must not split the batch, because position and
        // rotation end up in the vertices and not in the renderer's state.
        d().sprite_ext(i % 2 ? a : b, 0, i, i, 1, 1, i * 3.0, 0xFFFFFF, 1);
        // Untextured shapes borrow the atlas page's white texel and stay in the batch.
        d().rectangle(i, 0, i + 2, 2, false);
    }
    d().flush();
    ASSERT_EQ(renderer->calls.size(), 1u);
    // Each of the 100 rounds adds a sprite and a rectangle, both made of two triangles or 6
    // vertices, which gives 1200 in a single call.
    EXPECT_EQ(renderer->calls[0].vertices, 100 * 6 * 2);
}

TEST_F(DrawFixture, StateAndTextureChangesSplitBatchesInOrder) {
    SpriteId a = game->sprites.add(painted("a", 16, 16, rgba(255, 0, 0)));
    SpriteDef own = painted("own", 8, 8, rgba(0, 255, 0));
    // A texture of its own keeps this sprite off the shared page, so drawing it forces a change of
    // texture.
    own.own_texture = true;
    SpriteId o = game->sprites.add(own);
    d().begin_frame();
    d().begin_gui();
    renderer->calls.clear();
    d().sprite(a, 0, 0, 0);
    d().sprite(a, 0, 10, 0);
    d().set_blend_mode(BlendMode::add);
    d().sprite(a, 0, 20, 0);
    d().set_blend_mode(BlendMode::add);  // no change: no split
    d().sprite(a, 0, 30, 0);
    d().set_blend_mode(BlendMode::normal);
    d().sprite(o, 0, 40, 0);
    d().sprite(a, 0, 50, 0);
    d().end_frame();
    // The first two sprites share a batch, and so do the two drawn with add. The sprite with its
    // own texture and the last one each form a further batch, which makes four.
    ASSERT_EQ(renderer->calls.size(), 4u);
    EXPECT_EQ(renderer->calls[0].vertices, 12);
    EXPECT_EQ(renderer->calls[0].blend, BlendMode::normal);
    EXPECT_EQ(renderer->calls[1].vertices, 12);
    EXPECT_EQ(renderer->calls[1].blend, BlendMode::add);
    EXPECT_EQ(renderer->calls[2].texture, game->sprites.get(o).regions[0].texture);
    EXPECT_NE(renderer->calls[3].texture, renderer->calls[2].texture);
}

// ---------------------------------------------------------------- sprites and the atlas

TEST_F(DrawFixture, SpritesArePaintedOnceOnFirstDrawAndMaskOnlySpritesDrawNothing) {
    int painted_frames = 0;
    SpriteDef s = painted("anim", 10, 6, rgba(1, 2, 3), 3);
    // The painter counts its calls and marks a different pixel in each frame.
    s.paint = [&painted_frames](Canvas& c, int f) {
        ++painted_frames;
        c.set(f, 0, rgba(255, 255, 255));
    };
    SpriteId id = game->sprites.add(s);
    SpriteDef mask;
    mask.name = "mask_only";
    SpriteId m = game->sprites.add(mask);
    d().begin_frame();
    d().begin_gui();
    d().flush();
    // The triangle counter keeps running, so the test flushes what is pending and compares against
    // this starting value.
    int64_t before = d().triangles();
    EXPECT_TRUE(game->sprites.get(id).regions.empty());
    d().sprite(id, 4.7, 0, 0);  // frame 4.7 wraps to 1
    d().sprite(id, 0, 0, 0);
    // A sprite without a paint function has nothing to show. It gets no region and adds no
    // triangles.
    d().sprite(m, 0, 0, 0);
    d().end_frame();
    // The first draw paints all three frames although only one is shown, and the second draw of
    // the same sprite paints nothing more.
    EXPECT_EQ(painted_frames, 3);
    const auto& regs = game->sprites.get(id).regions;
    ASSERT_EQ(regs.size(), 3u);
    EXPECT_NE(regs[0].u0, regs[1].u0);
    EXPECT_LT(regs[0].u0, regs[0].u1);
    EXPECT_TRUE(game->sprites.get(m).regions.empty());
    // Two visible sprites at two triangles each make 4.
    EXPECT_EQ(d().triangles() - before, 4);
}

// The first drawn frame in a room paints every frame of the sprites its instances hold, shown or
// not, in one go; a sprite no instance holds, or one taken up later in the room, waits for its
// first draw; a room entered again later paints what its instances then hold.
TEST_F(DrawFixture, TheFirstDrawnFrameInARoomPaintsTheSpritesOfItsInstances) {
    // The counter is atomic because painting may run on worker threads.
    std::atomic<int> painted_frames{0};
    auto counted = [&painted_frames](const std::string& name, int frames) {
        SpriteDef s = painted(name, 12, 10, rgba(9, 9, 9), frames);
        s.paint = [&painted_frames](Canvas& c, int) {
            ++painted_frames;
            c.fill(rgba(9, 9, 9));
        };
        return s;
    };
    SpriteId held = game->sprites.add(counted("held", 3));
    SpriteId later = game->sprites.add(counted("later", 1));
    SpriteId unused = game->sprites.add(counted("unused", 2));
    game->kinds.add<painter_probe>("painter_probe");
    start_room();
    RoomDef second;
    second.name = "second";
    game->add_room(second);
    auto* i = game->create<painter_probe>(0, 0, "Instances");
    i->sprite_index = held;
    // Hiding the instance shows that holding a sprite is enough to have it painted ahead.
    i->visible = false;
    game->frame(false);  // not drawn: nothing is painted
    EXPECT_TRUE(game->sprites.get(held).regions.empty());
    game->frame(true);
    EXPECT_EQ(game->sprites.get(held).regions.size(), 3u);
    EXPECT_EQ(painted_frames.load(), 3);
    // The room's sprites were gathered at its first drawn frame, so one taken up now is left
    // alone. The instance is invisible, so nothing draws it either.
    i->sprite_index = later;
    game->frame(true);
    EXPECT_TRUE(game->sprites.get(later).regions.empty());
    // Persistent, it is in the next room with the sprite it holds now.
    i->persistent = true;
    game->goto_room("second");
    game->frame(false);  // the change comes at the end of a frame, which begins painting the room's
    ASSERT_EQ(game->room_name(), "second");
    EXPECT_TRUE(d().atlas().building());
    EXPECT_TRUE(game->sprites.get(later).regions.empty());  // stored by the next drawn frame
    game->frame(true);
    EXPECT_FALSE(d().atlas().building());
    EXPECT_EQ(game->sprites.get(later).regions.size(), 1u);
    EXPECT_TRUE(game->sprites.get(unused).regions.empty());
    // Three frames of the first sprite and one of the second make 4. The new room did not paint
    // the first sprite again, and the unused one was not painted at all.
    EXPECT_EQ(painted_frames.load(), 4);
}

// Sprites asked for ahead are painted off the main thread once the first frame has been drawn,
// and are in the atlas before anything draws them; drawing them then paints nothing.
TEST_F(DrawFixture, SpritesAskedForAheadArePaintedOnAWorkerAfterTheFirstFrame) {
    const std::thread::id main_thread = std::this_thread::get_id();
    std::atomic<int> on_main{0}, on_worker{0};
    SpriteDef s = painted("ahead", 30, 20, rgba(9, 9, 9), 2);
    s.paint = [&](Canvas& c, int) {
        // Comparing thread ids sorts each call into one of two counters, so the test can tell
        // where the painting took place and not merely that it did.
        ++(std::this_thread::get_id() == main_thread ? on_main : on_worker);
        c.fill(rgba(9, 9, 9));
    };
    const SpriteId id = game->sprites.add(s);
    // The repeated id and no_sprite are both dropped, leaving a single entry.
    d().paint_after_first_frame({id, id, no_sprite});
    EXPECT_EQ(d().sprites_to_paint_ahead(), std::vector<SpriteId>{id});
    start_room();
    game->frame(false);  // not drawn: nothing begins
    game->frame(true);   // the first drawn frame: the worker is not started yet
    EXPECT_EQ(on_worker.load(), 0);
    EXPECT_TRUE(game->sprites.get(id).regions.empty());
    // The worker finishes at its own pace, and a drawn frame is needed to take up its result. The
    // limit of 2000 rounds turns a worker that does not finish into a failed check instead of an
    // endless test.
    for (int k = 0; k < 2000 && game->sprites.get(id).regions.empty(); ++k) {
        game->frame(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(game->sprites.get(id).regions.size(), 2u);
    EXPECT_EQ(on_worker.load(), 2);
    EXPECT_EQ(on_main.load(), 0);
    EXPECT_TRUE(d().sprites_to_paint_ahead().empty());
    // Comparing this count after the draw proves that the stored regions were used and nothing was
    // painted again.
    const int64_t stored = d().atlas().frames_painted();
    d().begin_frame();
    d().begin_gui();
    d().sprite(id, 1, 0, 0);
    d().end_frame();
    EXPECT_EQ(d().atlas().frames_painted(), stored);
    EXPECT_EQ(on_main.load() + on_worker.load(), 2);
}

// A sprite drawn while its painting ahead is still under way is painted there and then; what the
// worker paints later is dropped, so the sprite keeps the place it was drawn from.
TEST_F(DrawFixture, ASpriteDrawnBeforeItsPaintingAheadIsDoneKeepsWhatItWasDrawnWith) {
    const std::thread::id main_thread = std::this_thread::get_id();
    // The gate holds the worker inside its paint call for as long as the test needs, which makes
    // the race happen the same way on each run.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> on_worker{0};
    SpriteDef s = painted("raced", 16, 16, rgba(1, 2, 3));
    s.paint = [&, gate](Canvas& c, int) {
        // Only other threads wait. The main thread paints the same sprite further down and is also
        // the one that opens the gate, so waiting here would lock it up for good.
        if (std::this_thread::get_id() != main_thread) {
            gate.wait();
            ++on_worker;
        }
        c.fill(rgba(1, 2, 3));
    };
    const SpriteId id = game->sprites.add(s);
    d().paint_after_first_frame({id});
    start_room();
    game->frame(true);
    game->frame(true);  // the worker starts here and waits at the gate
    ASSERT_TRUE(d().atlas().painting_ahead());
    d().begin_frame();
    d().begin_gui();
    // The worker is still held at the gate, so this draw has to paint the sprite on the main
    // thread.
    d().sprite(id, 0, 0, 0);
    d().end_frame();
    ASSERT_EQ(game->sprites.get(id).regions.size(), 1u);
    // The region is copied, not referenced, so that it can be compared with whatever the sprite
    // holds after the worker has finished.
    const SpriteDef::Region drawn = game->sprites.get(id).regions[0];
    const int64_t painted_frames = d().atlas().frames_painted();
    release.set_value();
    for (int k = 0; k < 2000 && d().atlas().painting_ahead(); ++k) {
        game->frame(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(d().atlas().painting_ahead());
    // The worker did paint its frame, yet the region and the count of stored frames stay as they
    // were. This separates dropping a late result from not painting at all.
    EXPECT_EQ(on_worker.load(), 1);
    const SpriteDef::Region now = game->sprites.get(id).regions[0];
    EXPECT_EQ(now.texture, drawn.texture);
    EXPECT_EQ(now.u0, drawn.u0);
    EXPECT_EQ(now.v0, drawn.v0);
    EXPECT_EQ(d().atlas().frames_painted(), painted_frames);
}

// Programs asked to be warmed are made and drawn once each, one a frame from the third drawn frame
// on, in the state they were asked for, into a tiny target or the frame; the frame's own drawing
// then starts from its usual state, and the target goes with the last one.
TEST_F(DrawFixture, ProgramsAskedToBeWarmedAreDrawnOnceEachAfterTheFirstFrame) {
    // One case builds and draws into the small target, one fails to build, and one draws straight
    // into the frame. The cases that build use different states, so a state left over from another
    // program would show.
    struct Case {
        std::string name;
        bool builds, alpha_blend, repeat, linear, into_frame;
    };
    const std::vector<Case> cases = {
        {"tiled", true, true, true, true, false},
        {"broken", false, true, false, true, false},
        {"last_pass", true, false, false, false, true},
    };
    std::map<std::string, int> made;
    std::map<std::string, ShaderId> ids;
    TextureId warm_target = 0;
    for (const Case& c : cases)
        d().warm_after_first_frame({c.name, [&, c] {
                                        // The callback counts its own runs. It returns 0 for the
                                        // program meant to fail; otherwise it compiles once and
                                        // remembers the id for the checks below.
                                        ++made[c.name];
                                        if (!c.builds) return ShaderId{0};
                                        if (!ids.count(c.name)) ids[c.name] = d().shader_compile(c.name, "", "x");
                                        return ids[c.name];
                                    }, c.alpha_blend, c.repeat, c.linear, c.into_frame});
    // This name is already waiting, so the second request is ignored and its callback must not
    // run, which the count for "again" confirms at the end.
    d().warm_after_first_frame({"tiled", [&] { ++made["again"]; return ShaderId{0}; }});
    const std::vector<std::string> names = {"tiled", "broken", "last_pass"};
    EXPECT_EQ(d().shaders_to_warm(), names);
    start_room();
    // A frame that is not drawn does not count towards the two drawn frames that pass before
    // warming starts.
    game->frame(false);
    game->frame(true);
    game->frame(true);
    EXPECT_TRUE(made.empty()) << "the first two frames warm nothing";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->calls.clear();
        game->frame(true);
        // Each drawn frame warms exactly one program, in the order of asking, so the loop over the
        // cases keeps step with the frames.
        EXPECT_EQ(made[c.name], 1);
        std::vector<LoggingRenderer::Call> shaded;
        for (const auto& call : renderer->calls)
            if (call.shader != 0) shaded.push_back(call);
        // A program that fails to build uses up its frame without drawing anything, and the next
        // one still gets its turn.
        if (!c.builds) {
            EXPECT_TRUE(shaded.empty());
            continue;
        }
        ASSERT_EQ(shaded.size(), 1u);
        const auto& w = shaded[0];
        EXPECT_EQ(w.shader, ids[c.name]);
        // Six vertices are two triangles, a single quad.
        EXPECT_EQ(w.vertices, 6);
        EXPECT_EQ(w.blend, BlendMode::normal);
        EXPECT_EQ(w.alpha_blend, c.alpha_blend);
        EXPECT_EQ(w.repeat, c.repeat);
        EXPECT_EQ(w.linear, c.linear);
        if (c.into_frame) {
            EXPECT_EQ(w.target, 0u);
        } else {
            int tw = 0, th = 0;
            renderer->texture_size(w.target, tw, th);
            EXPECT_NE(w.target, 0u);
            // The number is kept for the last case, which draws into the frame, and for the check
            // that the target is destroyed afterwards.
            warm_target = w.target;
            EXPECT_LE(tw, 2);
            EXPECT_LE(th, 2);
        }
        // It comes before the frame's own drawing, which starts unshaded in the usual state.
        ASSERT_GT(renderer->calls.size(), 1u);
        // The warming draw must be the first call of the frame, and the second must already have
        // the usual state back. Otherwise the picture would be drawn with the warmed program's
        // settings.
        EXPECT_EQ(renderer->calls[0].shader, w.shader);
        const auto& next = renderer->calls[1];
        EXPECT_EQ(next.shader, 0u);
        EXPECT_NE(next.target, warm_target);
        EXPECT_TRUE(next.alpha_blend);
        EXPECT_TRUE(next.linear);
        EXPECT_FALSE(next.repeat);
    }
    EXPECT_TRUE(d().shaders_to_warm().empty());
    EXPECT_EQ(d().shaders_warmed(), names);
    EXPECT_EQ(made.count("again"), 0u);
    ASSERT_NE(warm_target, 0u);
    EXPECT_FALSE(renderer->target_exists(warm_target)) << "the tiny target is freed with the last program";
    renderer->calls.clear();
    // Further frames show that no program is warmed twice once the list is empty.
    for (int k = 0; k < 3; ++k) game->frame(true);
    for (const auto& call : renderer->calls) EXPECT_EQ(call.shader, 0u);
    for (const Case& c : cases) EXPECT_EQ(made[c.name], 1) << c.name;
}

// A game that ends while painting ahead is under way waits for no more than the frame in hand.
TEST_F(DrawFixture, AGameEndingWhilePaintingAheadStopsTheWorker) {
    std::promise<void> started;
    std::atomic<int> calls{0};
    // With 1000 frames of at least 2 milliseconds each, one worker would need over two seconds for
    // them all, which leaves ample time to end the game midway.
    SpriteDef s = painted("long", 8, 8, rgba(1, 1, 1), 1000);
    s.paint = [&](Canvas& c, int) {
        // Only the first call sets the promise, because setting it twice would throw.
        if (calls++ == 0) started.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        c.fill(rgba(1, 1, 1));
    };
    const SpriteId id = game->sprites.add(s);
    d().paint_after_first_frame({id});
    start_room();
    game->frame(true);
    game->frame(true);
    // Waiting for the first paint call ensures that the worker is really under way when the game
    // is destroyed.
    started.get_future().wait();
    game.reset();
    EXPECT_LT(calls.load(), 1000);
}

// A batch begun on workers packs its sprites as build() would; a sprite painted while the batch
// runs, or replaced by one of another size, keeps what it has; an atlas going away mid-batch waits
// only for the frames under way.
TEST(SpriteAtlas, ABatchBegunOnWorkersPacksAsBuildDoes) {
    // The sprites differ in width, height and number of frames, from 10 by 40 with one frame to 97
    // by 11 with three, so a difference in packing order would show in their places.
    auto fill = [](Sprites& sprites) {
        std::vector<SpriteId> ids;
        for (int i = 0; i < 30; ++i)
            ids.push_back(sprites.add(painted("s" + std::to_string(i), 10 + 3 * i, 40 - i, rgba(i, 2 * i, 3, 255), 1 + i % 3)));
        return ids;
    };
    // Each atlas has its own new renderer, so both hand out texture numbers from the same start
    // and the numbers can be compared.
    NullRenderer r1, r2;
    SpriteAtlas built(r1, 256), begun(r2, 256);
    Sprites a, b;
    std::vector<SpriteId> ids_a = fill(a), ids_b = fill(b);
    std::vector<SpriteDef*> defs;
    for (SpriteId id : ids_a) defs.push_back(&a.get_mut(id));
    built.build(defs);
    std::vector<SpriteId> asked = ids_b;
    asked.push_back(ids_b[3]);  // a repeat
    asked.push_back(no_sprite);
    begun.start_building(b, asked);
    EXPECT_TRUE(begun.building());
    // This waits for the workers and stores their results. Only after it may the regions be read.
    begun.finish_building(b);
    EXPECT_FALSE(begun.building());
    for (size_t k = 0; k < ids_a.size(); ++k) {
        const auto& ra = a.get(ids_a[k]).regions;
        const auto& rb = b.get(ids_b[k]).regions;
        ASSERT_EQ(ra.size(), rb.size()) << k;
        for (size_t f = 0; f < ra.size(); ++f) {
            EXPECT_EQ(ra[f].texture, rb[f].texture);
            EXPECT_FLOAT_EQ(ra[f].u0, rb[f].u0);
            EXPECT_FLOAT_EQ(ra[f].v0, rb[f].v0);
        }
    }
    // Equal counts show that the repeated id and no_sprite did not cause extra painting.
    EXPECT_EQ(built.frames_painted(), begun.frames_painted());

    // Changed while the batch runs.
    NullRenderer r3;
    SpriteAtlas raced(r3, 256);
    Sprites c;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    SpriteDef slow = painted("slow", 8, 8, rgba(1, 1, 1));
    // Both slow sprites wait at the gate, so the changes made below are certain to happen while
    // the batch is unfinished.
    slow.paint = [gate](Canvas& cv, int) {
        gate.wait();
        cv.fill(rgba(1, 1, 1));
    };
    const SpriteId drawn = c.add(slow);
    slow.name = "resized";
    const SpriteId resized = c.add(slow);
    const SpriteId kept = c.add(painted("kept", 8, 8, rgba(2, 2, 2)));
    raced.start_building(c, {drawn, resized, kept});
    // The replacement painter does not wait. With the old one, the call to ensure would block this
    // thread at a gate that it opens only later.
    c.get_mut(drawn).paint = [](Canvas& cv, int) { cv.fill(rgba(5, 5, 5)); };
    ASSERT_TRUE(raced.ensure(c.get_mut(drawn)));
    const SpriteDef::Region own = c.get(drawn).regions[0];
    // The batch was begun for a width of 8, so what it paints no longer fits a sprite of width 12.
    // The result is thrown away and the sprite is left without regions.
    c.get_mut(resized).width = 12;
    // The gate opens before finish_building, which waits for the workers and could not return
    // otherwise.
    release.set_value();
    raced.finish_building(c);
    EXPECT_EQ(c.get(drawn).regions[0].texture, own.texture);
    EXPECT_FLOAT_EQ(c.get(drawn).regions[0].u0, own.u0);
    EXPECT_TRUE(c.get(resized).regions.empty());
    EXPECT_EQ(c.get(kept).regions.size(), 1u);

    // Going away mid-batch.
    std::atomic<int> calls{0};
    {
        // The renderer is declared before the atlas built on it, so it outlives the atlas when the
        // block ends.
        NullRenderer r4;
        SpriteAtlas gone(r4, 256);
        Sprites d;
        SpriteDef many = painted("many", 4, 4, rgba(1, 1, 1), 2000);
        many.paint = [&calls](Canvas& cv, int) {
            ++calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            cv.fill(rgba(1, 1, 1));
        };
        gone.start_building(d, {d.add(many)});
        while (calls.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The counter lives outside the block, so it can be read once the atlas is gone. A value below
    // 2000 shows that the remaining frames were given up.
    EXPECT_LT(calls.load(), 2000);
}

TEST(SpriteAtlas, PacksWithoutOverlapAndGivesOversizedFramesTheirOwnPage) {
    NullRenderer r;
    SpriteAtlas atlas(r, 256);
    Sprites sprites;
    // The widths run from 20 to 79 and the heights from 30 to 36. Mixed sizes make gaps and new
    // rows likely, which is where overlaps would appear.
    for (int i = 0; i < 60; ++i) sprites.add(painted("s" + std::to_string(i), 20 + i, 30 + (i % 7), 0xFF0000FF));
    sprites.add(painted("huge", 600, 20, 0xFF00FF00));
    atlas.build(sprites);
    struct Box { TextureId t; float u0, v0, u1, v1; };
    std::vector<Box> boxes;
    for (size_t i = 0; i < sprites.size(); ++i)
        for (const auto& reg : sprites.get(static_cast<SpriteId>(i)).regions)
            boxes.push_back({reg.texture, reg.u0, reg.v0, reg.u1, reg.v1});
    // Sixty small sprites and one huge one, with one frame each, give 61 boxes.
    ASSERT_EQ(boxes.size(), 61u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i].u0, 0);
        EXPECT_LE(boxes[i].u1, 1);
        EXPECT_LE(boxes[i].v1, 1);
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (boxes[i].t != boxes[j].t) continue;
            // Two boxes on one page are apart when one ends before the other begins along either
            // axis. Touching edges count as apart.
            bool apart = boxes[i].u1 <= boxes[j].u0 || boxes[j].u1 <= boxes[i].u0 || boxes[i].v1 <= boxes[j].v0 ||
                         boxes[j].v1 <= boxes[i].v0;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    int w = 0, h = 0;
    r.texture_size(sprites.get(sprites.find("huge")).regions[0].texture, w, h);
    // The frame is 600 wide and a normal page 256, so its page has to be made at least as wide as
    // the frame.
    EXPECT_GE(w, 600);
    // The small sprites cover at least 2970 x 30 = 89100 pixels, more than the 65536 of one page.
    // They need two pages, and the huge one adds a third.
    EXPECT_GT(atlas.pages(), 2u);
}

TEST_F(DrawFixture, PngFilesLoadAsSpritesAndBadOnesFailCleanly) {
    // The picture is 4 by 2 and is loaded below as a strip of two frames, so each frame is 2 by 2.
    Image img{4, 2, std::vector<uint8_t>(4 * 2 * 4, 200)};
    std::string png = game->backend.images->encode_png(img);
    ASSERT_FALSE(png.empty());
    std::ofstream(game->backend.user_dir + "/strip.png", std::ios::binary) << png;
    // Thirty bytes end inside the PNG header, as the signature and the first chunk take 8 + 25 =
    // 33. The file starts like a picture but cannot be read to the end.
    std::ofstream(game->backend.user_dir + "/broken.png", std::ios::binary) << png.substr(0, 30);
    std::ofstream(game->backend.user_dir + "/text.png", std::ios::binary) << "hello, not a picture";
    SpriteId s = d().sprite_add("strip.png", 2, 1, 0);
    ASSERT_NE(s, no_sprite);
    EXPECT_EQ(game->sprites.get(s).width, 2);
    EXPECT_EQ(game->sprites.get(s).height, 2);
    EXPECT_EQ(game->sprites.get(s).regions.size(), 2u);
    // Cut-off data, text, an absent file and paths that lead out of the user folder all give
    // no_sprite, so a caller has a single value to test for.
    for (const char* bad : {"broken.png", "text.png", "missing.png", "../escape.png", "/etc/passwd"})
        EXPECT_EQ(d().sprite_add(bad, 1, 0, 0), no_sprite) << bad;
    d().sprite_delete(s);
    // The id can still be looked up after the deletion; only the regions are gone, so code that
    // keeps an old id does not break.
    EXPECT_TRUE(game->sprites.get(s).regions.empty());
    d().begin_frame();
    d().sprite(s, 0, 0, 0);  // a deleted sprite draws nothing and does not crash
    d().end_frame();
}

// ---------------------------------------------------------------- surfaces and shaders

TEST_F(DrawFixture, SurfacesExistUntilFreedOrLostAndTargetsStack) {
    start_room();
    d().begin_frame();
    d().begin_world(game->view());
    EXPECT_TRUE(d().surface_exists(application_surface));
    // While the world is drawn, the main frame image is the bottom of the target stack.
    EXPECT_EQ(d().surface_get_target(), application_surface);
    SurfaceId a = d().surface_create(64, 32);
    SurfaceId b = d().surface_create(16, 16);
    ASSERT_NE(a, no_surface);
    EXPECT_EQ(d().surface_get_width(a), 64);
    // A zero side and an excessive one are both refused with no_surface.
    EXPECT_EQ(d().surface_create(0, 10), no_surface);
    EXPECT_EQ(d().surface_create(100000, 10), no_surface);
    EXPECT_TRUE(d().surface_set_target(a));
    EXPECT_TRUE(d().surface_set_target(b));
    EXPECT_EQ(d().surface_get_target(), b);
    // The renderer's own target must follow the stack, or drawing would land in another surface
    // than the one reported.
    EXPECT_EQ(renderer->target(), d().surface_texture(b));
    EXPECT_TRUE(d().surface_reset_target());
    EXPECT_EQ(d().surface_get_target(), a);
    EXPECT_TRUE(d().surface_reset_target());
    EXPECT_EQ(d().surface_get_target(), application_surface);
    // Both pushed targets have been taken off. The bottom one cannot be, so one reset too many
    // returns false and changes nothing.
    EXPECT_FALSE(d().surface_reset_target());
    // A lost target reads as not existing, and cannot be targeted or drawn.
    renderer->destroy_texture(d().surface_texture(a));
    // The texture was destroyed directly on the renderer, without telling the drawing side, so
    // existence has to be asked of the renderer and not remembered.
    EXPECT_FALSE(d().surface_exists(a));
    EXPECT_FALSE(d().surface_set_target(a));
    d().surface(a, 0, 0);
    d().surface_free(b);
    EXPECT_FALSE(d().surface_exists(b));
    d().end_world();
    d().end_frame();
    // Switching the main frame image off takes effect with the next frame.
    d().application_surface_enable(false);
    // The surface is still there after the switch, so code running before the next begin_frame can
    // go on using it.
    EXPECT_TRUE(d().surface_exists(application_surface));
    d().begin_frame();
    EXPECT_FALSE(d().surface_exists(application_surface));
    d().end_frame();
}

TEST_F(DrawFixture, TheFrameImageIsPutOnScreenUnlessItsDrawingWasTakenOver) {
    start_room();
    // A batch counts when its texture is that of the main frame image, which picks out the step
    // that copies the image to the screen.
    auto frame_image_draws = [&] {
        int n = 0;
        for (const auto& c : renderer->calls) n += c.texture == d().surface_texture(application_surface);
        return n;
    };
    game->frame(true);
    EXPECT_EQ(frame_image_draws(), 1);
    // Taken over: the GUI pass draws it itself, here once through the same surface calls.
    d().application_surface_draw_enable(false);
    renderer->calls.clear();
    game->frame(true);
    EXPECT_EQ(frame_image_draws(), 0);
    // The log still holds the frame before, which counted 0, so the single draw found at the end
    // comes from this stretch.
    d().begin_frame();
    d().begin_world(game->view());
    d().end_world();
    d().begin_gui();
    d().surface_stretched(application_surface, 0, 0, gui_width, gui_height);
    d().end_frame();
    EXPECT_EQ(frame_image_draws(), 1);
}

TEST_F(DrawFixture, ShadersAreFoundByNameAndSetAndResetAreRecorded) {
    start_room();
    ShaderId s = d().shader_compile("two_gradients", "", "void main() {}");
    ASSERT_NE(s, 0u);
    EXPECT_EQ(d().shader_find("two_gradients"), s);
    EXPECT_EQ(d().shader_find("nope"), 0u);
    d().record(true);
    d().begin_frame();
    d().shader_set(s);
    d().shader_set_uniform_f("u_vCol_A", {1, 0.5f, 0.25f, 1});
    EXPECT_EQ(d().shader_current(), s);
    d().shader_reset();
    d().end_frame();
    // Setting the uniform is not recorded; only the set and the reset leave entries.
    ASSERT_EQ(d().records().size(), 2u);
    EXPECT_EQ(d().records()[0].kind, DrawCall::shader_set);
    EXPECT_EQ(d().records()[0].name, "two_gradients");
    EXPECT_EQ(d().records()[1].kind, DrawCall::shader_reset);
}

// ---------------------------------------------------------------- text

struct TextFixture : DrawFixture {
    FontId font = no_font;
    void SetUp() override {
        DrawFixture::SetUp();
        // The base set-up has already run, so the clean-up still finds a complete game when the
        // test is skipped.
        if (!have_file(noto_sans)) GTEST_SKIP() << "Noto Sans is not installed (fonts-noto-core)";
        font = d().font_add(noto_sans, 25);
        ASSERT_NE(font, no_font);
        d().set_font(font);
    }
};

TEST_F(TextFixture, WidthsAddUpAndHeightsCountLines) {
    double w_h = d().string_width("H"), w_i = d().string_width("i");
    EXPECT_GT(w_h, w_i);
    EXPECT_GT(w_i, 0);
    // Widths are plain sums of glyph advances, with no kerning between the pair.
    EXPECT_DOUBLE_EQ(d().string_width("Hi"), w_h + w_i);
    // Text of several lines is as wide as its widest line, here the middle one with three letters.
    EXPECT_DOUBLE_EQ(d().string_width("Hi\nHHH\ni"), 3 * w_h);
    // The line distance is the face's own at this size.
    auto raster = make_freetype_rasterizer();
    // A separate rasterizer loads the same face, so the expected line distance does not come from
    // the code under test.
    int face = raster->load(noto_sans, 25);
    double line = raster->metrics(face).line_height;
    EXPECT_GT(line, 25);
    EXPECT_LT(line, 40);
    EXPECT_DOUBLE_EQ(d().string_height("Hi"), line);
    EXPECT_DOUBLE_EQ(d().string_height("a\nb\nc"), 3 * line);
    // A given line distance replaces the face's own, so three lines at 40 make 120. The width of
    // -1 turns wrapping off.
    EXPECT_DOUBLE_EQ(d().string_height_ext("a\nb\nc", 40, -1), 120);
    // A second font at double size measures about twice as wide.
    FontId big = d().font_add(noto_sans, 50);
    d().set_font(big);
    double big_w = d().string_width("Hello");
    d().set_font(font);
    // The tolerance allows for advances that do not scale exactly from size 25 to size 50.
    EXPECT_NEAR(big_w, 2 * d().string_width("Hello"), 4);
}

TEST_F(TextFixture, WrappingBreaksAtSpacesAndKeepsLongWordsWhole) {
    double line = d().string_height("x");
    // Using the exact width of two words tests the limit itself: a line that just fits stays
    // whole, and one pixel less breaks it.
    double two_words = d().string_width("alpha beta");
    struct Case {
        const char* text;
        double width;
        int lines;
    };
    const Case cases[] = {
        {"alpha beta gamma", two_words, 2},       // the third word goes down
        {"alpha beta gamma", two_words - 1, 3},   // one word a line
        {"alpha beta gamma", -1, 1},              // no wrapping
        {"alphabetagamma", 10, 1},                // never cut inside a word
        {"alpha\nbeta alpha", two_words, 2},      // forced break, then fits
        {"alpha beta ", two_words, 1},            // a trailing blank does not wrap
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(d().string_height_ext(c.text, -1, c.width), c.lines * line) << c.text << " @" << c.width;
        // The width limit is checked only where wrapping took place. A single long word may stick
        // out, so one-line cases get a bound that cannot be reached.
        EXPECT_LE(d().string_width_ext(c.text, -1, c.width),
                  c.width < 0 || c.lines == 1 ? 1e9 : c.width) << c.text;
    }
    // The widest line is exactly the first two words, so the blank at which the line breaks is not
    // counted.
    EXPECT_DOUBLE_EQ(d().string_width_ext("alpha beta gamma", -1, two_words), two_words);
}

TEST_F(TextFixture, ChineseWrapsBetweenCharactersAndArabicFormsUseTheFallback) {
    if (!have_file(noto_cjk)) GTEST_SKIP() << "Noto Sans CJK is not installed (fonts-noto-cjk)";
    ASSERT_TRUE(d().font_add_fallback(font, noto_cjk, 2));
    const std::string zh = "你好世界你好世界";
    double one = d().string_width("你");
    EXPECT_GT(one, 15);
    EXPECT_DOUBLE_EQ(d().string_width(zh), 8 * one);
    // A width of 3.5 characters holds three, so eight characters break into 3, 3 and 2. The line
    // height stays that of the main font, although the glyphs come from the fallback.
    EXPECT_DOUBLE_EQ(d().string_height_ext(zh, -1, 3.5 * one), 3 * d().string_height("x"));
    // Closing punctuation never starts a line.
    auto f = d().font_ptr(font);
    // Two characters fit into 2.2 widths, which would leave the full stop alone on the second
    // line. The character before it moves down with it instead.
    auto lines = layout_text(*f, decode_utf8("你好。"), static_cast<float>(2.2 * one));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(encode_utf8(lines[1].text), "好。");
    // The default font carries Arabic presentation forms through its fallbacks.
    d().set_font(no_font);
    EXPECT_GT(d().string_width("\uFEDF\uFE8E"), 10);
}

TEST_F(TextFixture, GlyphPagesFollowTheSetPageSize) {
    if (!have_file(noto_cjk)) GTEST_SKIP() << "Noto Sans CJK is not installed (fonts-noto-cjk)";
    // The page size is taken when a font is added. The first font keeps its 256 although the
    // setting changes before any glyph is measured.
    d().set_font_texture_page_size(256);
    FontId small_pages = d().font_add(noto_cjk, 40, 2);
    d().set_font_texture_page_size(4096);
    FontId big_pages = d().font_add(noto_cjk, 40, 2);
    std::u32string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) many.push_back(c);
    std::string text = encode_utf8(many);
    d().set_font(small_pages);
    double w_small = d().string_width(text);
    d().set_font(big_pages);
    double w_big = d().string_width(text);
    // Splitting the glyphs over many pages must not affect how text is measured.
    EXPECT_DOUBLE_EQ(w_small, w_big);
    // At size 40 a page of 256 holds roughly six glyphs a row and six rows, so 300 glyphs need
    // several pages, while a page of 4096 holds them all.
    EXPECT_GT(d().font_ptr(small_pages)->pages(), 5u);
    EXPECT_EQ(d().font_ptr(big_pages)->pages(), 1u);
}

// A glyph page starts small and grows as glyphs arrive: every glyph made before a growth is moved to
// the grown page, its texture coordinates taken anew, and text measures as it did.
TEST_F(TextFixture, AGrowingGlyphPageKeepsEveryGlyphOnIt) {
    if (!have_file(noto_cjk)) GTEST_SKIP() << "Noto Sans CJK is not installed (fonts-noto-cjk)";
    d().set_font_texture_page_size(4096);
    Font* font = d().font_ptr(d().font_add(noto_cjk, 40, 2));
    ASSERT_NE(font, nullptr);
    std::vector<float> advances;
    // Each advance is noted as the glyph is first made, before later growth can touch it, and is
    // compared again at the end.
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) advances.push_back(font->glyph(c).advance);
    EXPECT_EQ(font->pages(), 1u);
    const Glyph& first = font->glyph(0x4E00);
    // The page's size is worked back from one glyph: u0 is (page_x + 1) / width, so dividing the
    // pixel position by u0 gives the width. With page_x = 3 and u0 = 1/256, the page is 1024 wide.
    const double page_w = (first.page_x + 1) / first.u0, page_h = (first.page_y + 1) / first.v0;
    EXPECT_GT(page_w, 256);
    EXPECT_LT(page_w, 4096) << "grown only as far as the glyphs need";
    float u = 0, v = 0;
    // The white texel used for untextured shapes must still be found on the page after it has
    // grown.
    EXPECT_TRUE(font->white_uv(first.texture, u, v));
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) {
        const Glyph& g = font->glyph(c);
        ASSERT_EQ(g.texture, first.texture) << static_cast<int>(c - 0x4E00);
        // A glyph whose coordinates were left from a page half as wide would show twice the
        // expected value, so this catches one that growth passed over.
        EXPECT_FLOAT_EQ(g.u0, static_cast<float>((g.page_x + 1) / page_w)) << static_cast<int>(c - 0x4E00);
        EXPECT_FLOAT_EQ(g.v1, static_cast<float>((g.page_y + 1 + (g.y1 - g.y0)) / page_h)) << static_cast<int>(c - 0x4E00);
        EXPECT_EQ(g.advance, advances[static_cast<size_t>(c - 0x4E00)]);
    }
}

TEST_F(TextFixture, MalformedUtf8AndMissingFontsNeverStopDrawing) {
    EXPECT_EQ(decode_utf8("a\xC3\xA9z"), std::u32string(U"a\u00E9z"));
    // Each byte that cannot be decoded gives one replacement character, so three bad bytes give
    // three and a cut-off sequence of two bytes gives two.
    EXPECT_EQ(decode_utf8("\xFF\xC0\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD"));
    EXPECT_EQ(decode_utf8("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
    EXPECT_EQ(decode_utf8("\xED\xA0\x80").size(), 3u);  // a surrogate is malformed
    EXPECT_EQ(encode_utf8(decode_utf8("Grüße 你好 \U0001F600")), "Grüße 你好 \U0001F600");
    EXPECT_EQ(d().font_add("no/such/font.ttf", 20), no_font);
    EXPECT_EQ(d().font_add("../../etc/passwd", 20), no_font);
    // The file exists but holds no font data, so the failure has to come from reading it and not
    // from finding it.
    std::ofstream(game->backend.user_dir + "/fake.ttf") << "not a font";
    EXPECT_EQ(d().font_add("fake.ttf", 20), no_font);
    d().begin_frame();
    d().begin_gui();
    d().text(0, 0, "\xFF\xFE broken \xC3");
    // The font is deleted in the middle of a frame while it is still the one set, so the next text
    // call meets an id that no longer exists.
    d().font_delete(font);
    d().text(0, 0, "after delete");  // falls back to the default font
    d().end_frame();
    EXPECT_FALSE(d().font_exists(font));
    EXPECT_GT(d().triangles(), 0);
}

TEST_F(TextFixture, AlignmentPlacesTheTextBoxAroundTheAnchor) {
    d().begin_frame();
    d().begin_gui();
    double w = d().string_width("Wide text"), h = d().string_height("Wide text");
    struct Case {
        HAlign ha;
        VAlign va;
        double left, top;  // expected box corner relative to the anchor
    };
    // The corner is relative to the anchor at 500, 300. Centred text of width w should start at
    // 500 - w / 2, and right-aligned text at 500 - w.
    const Case cases[] = {{HAlign::left, VAlign::top, 0, 0},
                          {HAlign::center, VAlign::middle, -w / 2, -h / 2},
                          {HAlign::right, VAlign::bottom, -w, -h}};
    for (const Case& c : cases) {
        d().set_halign(c.ha);
        d().set_valign(c.va);
        d().text(500, 300, "Wide text");
        // Flushing after each text leaves only its own vertices in last_vertices, so the box found
        // below belongs to this case alone.
        d().flush();
        const auto& v = renderer->last_vertices;
        ASSERT_FALSE(v.empty());
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const Vertex& q : v) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        // Glyph boxes sit inside the line box (side bearings and the descender leave a margin).
        EXPECT_NEAR(x0, 500 + c.left, 4);
        EXPECT_NEAR(x1, 500 + c.left + w, 4);
        EXPECT_GE(y0, 300 + c.top - 1);
        EXPECT_LE(y1, 300 + c.top + h + 1);
        // The glyphs must begin in the upper half of the line box. The two checks above would also
        // pass for text squeezed against the bottom.
        EXPECT_LT(y0, 300 + c.top + h / 2);
    }
    d().end_frame();
}

// ---------------------------------------------------------------- canvas

uint8_t alpha_at(const Canvas& c, int x, int y) { return static_cast<uint8_t>(c.get(x, y) >> 24); }

TEST(Canvas, ShapesCoverThePixelsTheyShould) {
    const uint32_t red = rgba(255, 0, 0);
    struct Case {
        const char* what;
        std::function<void(Canvas&)> draw;
        std::vector<std::pair<int, int>> inside, outside;
    };
    // Points name pixels, and a rectangle leaves out its right and bottom edges: from 2 to 6 it
    // covers pixels 2 to 5. The ring reaches from 6 to 8 around the centre, so pixel 8, whose
    // middle is 7.5 away, is covered, while pixel 12, at 3.5, lies in the hole.
    const std::vector<Case> cases = {
        {"rect", [&](Canvas& c) { c.rect(2, 2, 6, 5, red); }, {{2, 2}, {5, 4}}, {{1, 2}, {6, 2}, {2, 5}}},
        {"circle", [&](Canvas& c) { c.circle(16, 16, 6, red); }, {{16, 16}, {11, 16}, {16, 20}}, {{10, 10}, {23, 16}, {16, 9}}},
        {"ellipse", [&](Canvas& c) { c.ellipse(16, 16, 12, 4, red); }, {{5, 16}, {26, 16}, {16, 13}}, {{16, 10}, {16, 22}, {3, 13}}},
        {"ring", [&](Canvas& c) { c.ring(16, 16, 8, 2, red); }, {{8, 16}, {23, 16}, {16, 8}}, {{16, 16}, {12, 16}, {26, 16}}},
        {"line", [&](Canvas& c) { c.line(2, 2, 29, 29, 3, red); }, {{2, 2}, {15, 15}, {28, 28}}, {{15, 20}, {0, 0}, {30, 30}}},
        {"triangle", [&](Canvas& c) { c.triangle(2, 2, 30, 2, 2, 30, red); }, {{3, 3}, {25, 3}, {3, 25}}, {{20, 20}, {30, 30}}},
        {"round_rect", [&](Canvas& c) { c.round_rect(2, 2, 30, 30, 8, red); }, {{16, 16}, {3, 16}, {16, 3}}, {{2, 2}, {29, 29}, {2, 29}}},
    };
    for (const Case& k : cases) {
        Canvas c(32, 32);
        k.draw(c);
        // Points inside must have the exact colour, so they are chosen where the shape covers the
        // whole pixel. Points outside must be fully transparent.
        for (auto [x, y] : k.inside) EXPECT_EQ(c.get(x, y), red) << k.what << " in " << x << "," << y;
        for (auto [x, y] : k.outside) EXPECT_EQ(alpha_at(c, x, y), 0) << k.what << " out " << x << "," << y;
    }
    // Anti-aliased edges: a rectangle edge halfway through a pixel covers half of it.
    Canvas c(8, 8);
    c.rect(1, 1, 3.5f, 3, red);
    // Half of 255 is 127.5, and the tolerance of 1 allows either rounding.
    EXPECT_NEAR(alpha_at(c, 3, 1), 128, 1);
    // A circle's rim pixels are partly covered.
    Canvas d(32, 32);
    d.circle(16, 16, 10.5f, red);
    int partial = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) partial += alpha_at(d, x, y) > 0 && alpha_at(d, x, y) < 255;
    // The rim is about 66 pixels long, so more than 20 partly covered pixels is a loose limit that
    // a hard-edged circle would still fail.
    EXPECT_GT(partial, 20);
}

TEST(Canvas, BlendingGradientsAndBoundsBehave) {
    Canvas c(4, 16);
    c.fill(rgba(0, 0, 255));
    c.blend(0, 0, rgba(255, 0, 0, 255), 0.5f);
    uint32_t mixed = c.get(0, 0);
    // Red is in the lowest byte, blue in bits 16 to 23 and alpha on top. Half red over opaque blue
    // leaves about 127 of each, and the result stays opaque.
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 127, 1);
    EXPECT_EQ(mixed >> 24, 255u);
    // Over a transparent pixel, a translucent colour keeps its own colour and alpha.
    Canvas t(2, 2);
    t.blend(1, 1, rgba(10, 20, 30, 100));
    EXPECT_EQ(t.get(1, 1), rgba(10, 20, 30, 100));
    c.vgradient(0, 0, 4, 16, rgba(0, 0, 0), rgba(255, 255, 255));
    // The end rows are only close to black and white. The limits leave room for a gradient sampled
    // at the middle of each row.
    EXPECT_LT(c.get(0, 0) & 0xFF, 20u);
    EXPECT_GT(c.get(0, 15) & 0xFF, 235u);
    EXPECT_LT(c.get(0, 7) & 0xFF, c.get(0, 8) & 0xFF);
    // Out-of-bounds writes and reads are ignored; shapes are clipped to the canvas.
    c.set(-1, 0, 0);
    // The canvas is 4 wide, so column 4 is the first one past the edge.
    c.set(4, 0, 0);
    EXPECT_EQ(c.get(100, 100), 0u);
    // The centre is far outside, but pixel 3, 15 is only about 155 away from it, well within the
    // radius of 1000, so the clipped circle covers the entire canvas.
    c.circle(-100, -100, 1000, rgba(1, 2, 3));
    c.line(0, 0, 0, 0, 5, rgba(9, 9, 9));  // zero length: nothing
    EXPECT_EQ(c.get(3, 15), rgba(1, 2, 3));
}

}  // namespace
}  // namespace vk
