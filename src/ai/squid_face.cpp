/*
 * Moves Squid's face and decides its angle, opacity, colour and mood, while the eyes and mouth are
 * separate instances reached through handles. Each step the body first moves by its mode (floating
 * near the snail, pinned to a boss, or pinned to markers) and sets the points its parts head for;
 * then come colour, expression and the check for a voice line. That check comes last, so movement
 * and fading use the previous step's answer. Companion objects and free functions act from outside
 * by writing the body's position, mode or mood. Handles are looked up again at each use, so a part
 * that is gone is skipped.
 */
#include "ai/squid_face.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/snail_palette.hpp"
#include "styling/levelstyler.hpp"
#include "core/room_reset_steps.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double max_step_px = 12;
constexpr double min_distance_px = 375;
constexpr double view_margin_px = 350;
constexpr int relax_frames = 60;
// Where the back layer stands when a room does not bring its own: behind walls and traps, in
// front of the backgrounds, and in front of the band from 1250 to 1050 that the controller's two
// blending switches draw opaque (the face's strokes would show their whole boxes there).
constexpr double back_layer_depth = 850;
// Smaller depths draw in front, so this layer covers the back one at 850.
constexpr double front_layer_depth = -300;

// Directions are in degrees, with 90 pointing up. Because y grows downward, the vertical part is
// negated here and in point_direction, which keeps the two consistent.
double lendir_x(double len, double dir) { return len * std::cos(dir * pi / 180); }
double lendir_y(double len, double dir) { return -len * std::sin(dir * pi / 180); }
double point_direction(double x1, double y1, double x2, double y2) {
    return std::atan2(-(y2 - y1), x2 - x1) * 180 / pi;
}

struct CamView {
    // x and y are the centre, not the top-left corner.
    double x, y, w, h;
};

// The camera's centre and size as its last end step left them (the view's when no camera).
CamView cam_view(Game& g) {
    if (camera_control* c = camera(g)) return {c->camx, c->camy, c->camw, c->camh};
    const View& v = g.view();
    return {v.x + v.w / 2, v.y + v.h / 2, v.w, v.h};
}

// The depth applies only when the layer has to be added; a layer the room brings keeps its own.
LayerId ensure_layer(Game& g, const char* name, double depth) {
    LayerId l = g.find_layer(name);
    return l >= 0 ? l : g.add_layer(name, depth);
}

Instance* first_voice_line(Game& g) { return first_named(g, "aivl_parent"); }

}  // namespace

int squid_mood_relaxed(int mood) {
    // The results 0 and 5 map to themselves, so step() can apply this on every quiet step: 7
    // becomes 5 and then stays 5.
    switch (mood) {
        case 1: case 3: case 6: case 9: case 11: case 13: case 14: return 0;
        case 7: case 8: case 10: case 12: return 5;
        default: return mood;
    }
}

double squid_tri(double t, double p) {
    // Written as a negation so that a NaN period also returns here, along with zero and negative
    // ones.
    if (!(p > 0)) return 1;
    double m = std::fmod(t / p, 2.0);
    // fmod keeps the sign of t, so a negative time is shifted into 0..2. With p = 200, t = -50
    // gives -0.25, then 1.75, and the result is 0.75; t = 300 gives 1.5 and 0.5.
    if (m < 0) m += 2;
    return std::fabs(m - 1);
}

void squid_keep_away(double& x, double& y, double px, double py) {
    const double dx = x - px, dy = y - py, d = std::hypot(dx, dy);
    if (d >= min_distance_px) return;
    // On the snail itself there is no line through it: the face goes straight up.
    const double ux = d > 0 ? dx / d : 0, uy = d > 0 ? dy / d : -1;
    // A body 150 px right of and 200 px below the snail is 250 px away; its direction (0.6, 0.8)
    // puts it at 225 and 300.
    x = px + ux * min_distance_px;
    y = py + uy * min_distance_px;
}

ai_representation* squid_face(Game& g) { return g.first<ai_representation>(); }
bool squid_face_exists(Game& g) {
    // The kind is checked first, so a game that never registered the face gets false without a
    // search for an instance.
    return g.kinds.id_of<ai_representation>() != no_kind && squid_face(g) != nullptr;
}

ai_representation::ai_representation() {
    // The body itself draws nothing. Its alpha starts at 0, so a normal face begins on the back
    // layer and comes forward as it fades in.
    visible = false;
    image_alpha = 0;
}

// With save_heart_fixed set, visiblus stays true only in S_15_after_final_boss and only until
// save_final_final_credits_reached is set; without it the face is always allowed to show.
void ai_representation::create() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    // 1.
    visiblus = !(gl.save_heart_fixed && (gl.save_final_final_credits_reached || !in_room(g, "S_15_after_final_boss")));
    level_type = level_dat_get_type(g, g.room());
    level_based_opacity_multiplyer = (level_type == 2 || level_type == 5) ? 0.6 : 1;
    if (in_room(g, "X_11_boss_P1") || in_room(g, "X_12_boss_P2")) level_based_opacity_multiplyer = 1;
    // Decides in airep_normal() whether the face leans toward a point wandering across the room or
    // toward the camera's centre, and whether speech keeps it inside the view.
    stay_in_view_mode = level_type == 0 || level_type == 1 || level_type == 3 || level_type == 4 || level_type == 6;
    if (Instance* v = first_voice_line(g)) mood = static_cast<int>(field_real(*v, "mood", 0));
    target_x = target_eye_01_x = target_eye_02_x = target_mouth_x = g.room_width() / 2.0;
    target_y = target_eye_01_y = target_eye_02_y = target_mouth_y = g.room_height() / 2.0;
    // Both layers must exist before the parts are created, since the parts are placed on
    // AI_Representation by name.
    layer_ai_rep = ensure_layer(g, "AI_Representation", front_layer_depth);
    layer_ai_rep_back = ensure_layer(g, "AI_Representation_Back", back_layer_depth);
    // 2.
    for (int e = 1; e <= 2; ++e) {
        ai_eye* eye = g.create<ai_eye>(x, y, "AI_Representation");
        if (!eye || eye->removed()) continue;
        // The number and the link to the body are set after g.create returns, so code running
        // inside that call still sees the defaults.
        eye->eye = e;
        eye->airef = handle();
        (e == 1 ? eye1 : eye2) = eye->handle();
    }
    if (ai_mouth* m = g.create<ai_mouth>(x, y, "AI_Representation"); m && m->alive()) {
        m->airef = handle();
        mouth = m->handle();
    }
    // 3. The lights flicker hard at the start of every room with a face, then settle.
    g.state<Globals>().level_flicker = 1;
    // 4.
    alarm[0] = 2;
}

void ai_representation::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    ai_rep_to_screen_center_at_levelstart(g);
    if (in_room(g, "S_15_after_final_bossSecr")) {
        x = cam_view(g).x;
        // The body and its parts start together 1000 px above the room's top edge. In mode 0 the
        // body then approaches by at most 12 px a step.
        y = -1000;
        for (Handle h : {eye1, eye2, mouth})
            if (Instance* p = g.get(h)) {
                p->x = x.get();
                p->y = y.get();
            }
    }
}

void ai_representation::part_targets(double t) {
    // Eye 1 swings 150 to 250 px out at 20 to 30 degrees, eye 2 equally far at 150 to 160, and the
    // mouth 150 to 200 px out at 255 to 285, around straight down. The differing periods keep them
    // from moving in unison. At t = 0 and no tilt, eye 1 aims 250 px out at 30 degrees, about 217
    // px right and 125 px up.
    const double eye1_d = 150 + 100 * squid_tri(t, 145), eye1_dir = 20 + 10 * squid_tri(t, 125);
    const double eye2_d = 150 + 100 * squid_tri(t, 175), eye2_dir = 150 + 10 * squid_tri(t, 85);
    const double mouth_d = 150 + 50 * squid_tri(t, 133), mouth_dir = 255 + 30 * squid_tri(t, 192);
    const double a = image_angle;
    target_eye_01_x = x + lendir_x(eye1_d, eye1_dir + a);
    target_eye_01_y = y + lendir_y(eye1_d, eye1_dir + a);
    target_eye_02_x = x + lendir_x(eye2_d, eye2_dir + a);
    target_eye_02_y = y + lendir_y(eye2_d, eye2_dir + a);
    target_mouth_x = x + lendir_x(mouth_d, mouth_dir + a);
    target_mouth_y = y + lendir_y(mouth_d, mouth_dir + a);
}

void ai_representation::place_parts_on(LayerId layer) {
    Game& g = game();
    const Layer* l = g.layer(layer);
    for (Handle h : {eye1, eye2, mouth})
        if (Instance* p = g.get(h)) {
            p->layer = layer;
            // Layer and depth are set together; if the layer cannot be found, the old depth stays.
            if (l) p->depth = l->depth;
        }
}

// Without a player the body stays where it is, but the tilt, part targets and fading still run.
void ai_representation::airep_normal() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    time += 1;
    const double t = time;
    const double distance = 650 + 250 * squid_tri(t, 200);
    const double jitter = 20 * squid_tri(t, 167) - 10;
    image_angle = 40 * squid_tri(t, 221) - 20;
    const CamView cam = cam_view(g);
    if (player* p = find_player(g)) {
        double rx, ry;
        if (stay_in_view_mode) {
            // The point crosses the room in 670 steps horizontally and 817 vertically, staying 200
            // px from the sides and 400 px from top and bottom in a room large enough.
            rx = 200 + (g.room_width() - 400) * squid_tri(t, 670);
            ry = 400 + (g.room_height() - 800) * squid_tri(t, 817);
        } else {
            rx = cam.x;
            ry = cam.y;
        }
        // The reference point gives only a direction: the target lies 650 to 900 px from the snail
        // along it, give or take 10 degrees. If the snail stands on the point, the direction is 0,
        // to the right.
        const double dir = point_direction(p->x, p->y, rx, ry) + jitter;
        target_x = p->x + lendir_x(distance, dir);
        target_y = p->y + lendir_y(distance, dir);
        if (talking && stay_in_view_mode) {
            // A view no wider (or taller) than the two margins has no room left: its centre.
            auto clamp_axis = [](double v, double centre, double size) {
                const double half = size / 2 - view_margin_px;
                return half < 0 ? centre : std::clamp(v, centre - half, centre + half);
            };
            // A view 1920 px wide leaves 960 - 350 = 610 px either side of the camera's centre.
            target_x = clamp_axis(target_x, cam.x, cam.w);
            target_y = clamp_axis(target_y, cam.y, cam.h);
        }
        const double dx = target_x - x, dy = target_y - y, d = std::hypot(dx, dy);
        // Landing exactly on a near target avoids jitter around it and a division by zero. Farther
        // off, an offset of (30, 40) is 50 px long and gives a move of (7.2, 9.6).
        if (d <= max_step_px) {
            x = target_x;
            y = target_y;
        } else {
            x = x + dx / d * max_step_px;
            y = y + dy / d * max_step_px;
        }
        // Runs after the limited move, so a snail rushing at the face can push it more than 12 px
        // in one step. Plain doubles are needed for the reference parameters.
        double bx = x, by = y;
        squid_keep_away(bx, by, p->x, p->y);
        x = bx;
        y = by;
    }
    part_targets(t);
    if (std::fmod(time, 4) == 0) {
        // Alpha changes on every fourth step. Speech takes it from 0 to 1 in four changes; silence
        // eases it toward 0.2 (1, 0.92, 0.848) or, in dark rooms, toward 0.
        if (talking) image_alpha = std::clamp(image_alpha + 0.25, 0.2, 1.0);
        else if (go_completely_dark_when_not_talking == 0) image_alpha = (image_alpha - 0.2) * 0.9 + 0.2;
        else image_alpha = image_alpha * 0.9;
    }
    // A quiet face settling at 0.2 goes behind the walls; the first spoken change lifts it to at
    // least 0.25 and brings it forward unless the setting holds it back.
    place_parts_on(image_alpha < 0.25 || gl.setting_squid_stay_in_background ? layer_ai_rep_back : layer_ai_rep);
}

void ai_representation::airep_bossfight() {
    Game& g = game();
    time += 1;
    const double t = time;
    // If the boss is gone, the body keeps its last place and angle while the parts go on swaying.
    if (Instance* b = g.get(g.state<SquidFaceState>().boss_object)) {
        x = b->x.get();
        y = b->y.get();
        image_angle = b->image_angle + 10 * squid_tri(t, 221) - 5;
    }
    part_targets(t);
    if (std::fmod(time, 4) == 0) image_alpha = 1;
    place_parts_on(image_alpha < 0.25 ? layer_ai_rep_back : layer_ai_rep);
}

void ai_representation::airep_destroyed() {
    Game& g = game();
    time += 1;
    image_angle = 0;
    // Callers must make sure three markers exist, as step() does, because the entries are read
    // unchecked. The first holds the body and mouth, the second eye 1 and the third eye 2.
    std::vector<destroyed_AI*> m = g.all<destroyed_AI>();
    x = m[0]->x.get();
    y = m[0]->y.get();
    target_eye_01_x = m[1]->x;
    target_eye_01_y = m[1]->y;
    target_eye_02_x = m[2]->x;
    target_eye_02_y = m[2]->y;
    target_mouth_x = m[0]->x;
    target_mouth_y = m[0]->y;
    if (std::fmod(time, 4) == 0) image_alpha = 1;
    place_parts_on(layer_ai_rep_back);
}

void ai_representation::step() {
    Game& g = game();
    // 1.
    if (go_completely_dark_when_not_talking == -1) {
        // Decided once, on the first step, and kept for the life of the face.
        go_completely_dark_when_not_talking =
            exists_named(g, "dark_level") || in_room(g, "S_12_nested_sim") || in_room(g, "S_12_nested_sim2") ||
            in_room(g, "S_12_nested_sim3");
    }
    // 2. A destroyed face needs its three markers; with fewer it floats as a normal one.
    const bool destroyed_ready = g.count<destroyed_AI>() >= 3;
    switch (mode) {
        case 0: airep_normal(); break;
        case 1: destroyed_ready ? airep_destroyed() : airep_normal(); break;
        case 2: airep_bossfight(); break;
        default: break;
    }
    // 3.
    talkyblend = std::max({talkyblend * 0.99, talking ? 1.0 : 0.0, image_alpha > 0.99 ? 1.0 : 0.0});
    uint32_t col_ai = 0xE6C83C, col_ai2 = 0xFF8C50, col_ai_inback = 0x6E5A46;
    if (levelstyler* s = find_levelstyler(g)) {
        col_ai = s->col_ai;
        col_ai2 = s->col_ai2;
        col_ai_inback = s->col_ai_inback;
    }
    // The two speaking colours pulse with a period of about 31 steps. talkyblend is 1 during
    // speech or near full opacity, then loses 1% a step, so it takes about 69 steps to halve.
    const uint32_t speaking = merge_colour(col_ai, col_ai2, 0.5 + 0.5 * std::sin(0.2 * time));
    colour = merge_colour(col_ai_inback, speaking, talkyblend);
    image_blend = colour;
    // 4.
    if (!visiblus) image_alpha = 0;
    // 5.
    const double p = mood == 0 ? 100 : 45;
    // A changed mood re-picks the expression at once and takes no random draw. Otherwise it
    // happens about once in 100 steps for mood 0 and once in 45 for the others.
    if (mood != mood_last || g.fx_rng.random(p) < 1) {
        for (Handle h : {mouth, eye1, eye2})
            if (Instance* part = g.get(h)) part->user(0);
        mood_last = mood;
        // Must follow the user(0) calls, which pick new brows and a new mouth; these fixed targets
        // then override that choice.
        if (mode == 1 && destroyed_ready) {
            for (Handle h : {eye1, eye2})
                if (ai_eye* e = g.get<ai_eye>(h)) {
                    e->browB_YOff_target = 11;
                    e->browB_XOff_target = 0;
                    e->browB_angle_target = 0;
                }
            if (ai_mouth* m = g.get<ai_mouth>(mouth)) m->rotOffset_target = 0;
        }
    }
    // 6.
    talking = first_voice_line(g) != nullptr;
    // The maximum keeps a longer wait set elsewhere. Speech leaves the counter at 59 after the
    // decrement, so the mood relaxes on the 59th quiet step.
    if (talking) reset_facial_expression_in = std::max(reset_facial_expression_in, relax_frames);
    // 7.
    reset_facial_expression_in -= 1;
    // 8.
    if (reset_facial_expression_in <= 0) {
        mood = squid_mood_relaxed(mood);
        // Runs after the relaxing, so a marker's mood replaces the relaxed one; with several
        // markers the last one run wins.
        g.user_all(g.kinds.id_of<override_default_mood>(), 0);
    }
}

// ---------------------------------------------------------------- operations

void ai_rep_to_screen_center(Game& g) {
    const CamView cam = cam_view(g);
    g.each<ai_representation>([&](ai_representation& f) {
        // Only the body jumps here, and the flag makes later calls do nothing. The level-start
        // version below neither reads nor sets the flag.
        if (f.has_been_centered_in_this_room) return;
        f.x = cam.x;
        f.y = cam.y;
        f.has_been_centered_in_this_room = true;
    });
}

void ai_rep_to_screen_center_at_levelstart(Game& g) {
    ai_representation* f = squid_face(g);
    // Boss and destroyed faces take their position from other objects, so they are not centred.
    if (!f || f->mode != 0) return;
    const CamView cam = cam_view(g);
    f->x = cam.x;
    f->y = cam.y;
    for (Handle h : {f->eye1, f->eye2, f->mouth})
        if (Instance* p = g.get(h)) {
            p->x = cam.x;
            p->y = cam.y;
        }
}

void repulse_squid_visuals(Game& g, double px, double py, double radius, double strength) {
    ai_representation* f = squid_face(g);
    if (!f || f->image_alpha < 0.3 || !(radius > 0)) return;
    const double dx = f->x - px, dy = f->y - py, d = std::hypot(dx, dy);
    // With radius 400 and strength 40, a face 100 px away moves 300 / 400 * 40 = 30 px. At or
    // beyond the radius the push is 0.
    const double push = std::clamp((radius - d) / radius, 0.0, 1.0) * strength;
    if (push <= 0) return;
    const double ux = d > 0 ? dx / d : 0, uy = d > 0 ? dy / d : -1;
    f->x = f->x + ux * push;
    f->y = f->y + uy * push;
}

// ---------------------------------------------------------------- companions

void override_default_mood::user(int n) {
    if (n != 0) return;
    if (ai_representation* f = squid_face(game())) f->mood = mood;
}

// With the defaults the point lies 400 px to the right of the snail. The push exceeds the face's
// own 12 px step while the face is closer than 280 px to that point.
void sqrepulsor_next_to_player::step() {
    Game& g = game();
    if (player* p = find_player(g))
        repulse_squid_visuals(g, p->x + repulsex_offset, p->y + repulsey_offset, repulse_radius, repulse_strength);
}

void destroyed_AI::step() {
    // One marker is enough to set the mode, and it does so again every step; the body follows the
    // markers only once there are three.
    if (ai_representation* f = squid_face(game())) f->mode = 1;
}

void SQ_face_flash::create() {
    sprite_index = game().sprites.find("spr_sq_face_flash");
    image_speed = 0;
    image_alpha = 0;
}

void SQ_face_flash::step() {
    if (flash_time <= 0) return;
    flash_time += 1;
    // Alpha closes 66% of its gap to a target that reaches 1 at flash_time 120. Set to 1 from
    // outside, the timer becomes 2 on the first step, giving a target of 0.017 and an alpha of
    // 0.011.
    image_alpha += (std::min(1.0, flash_time / 120) - image_alpha) * 0.66;
    uint32_t a = 0xE6C83C, b = 0xFF8C50;
    if (levelstyler* s = find_levelstyler(game())) {
        a = s->col_ai;
        b = s->col_ai2;
    }
    image_blend = merge_colour(a, b, 0.5 + 0.5 * std::sin(0.1 * flash_time));
}

void SQ_face_flash::draw() {
    if (flash_time > 0) draw_self();
}

}  // namespace vk

namespace vk {

void register_squid_face(Game& g) {
    register_squid_face_sprites(g);
    KindRegistry& k = g.kinds;
    k.add<ai_representation>("ai_representation");
    k.field("mode", &ai_representation::mode);
    k.field("mood", &ai_representation::mood);
    k.field("mood_last", &ai_representation::mood_last);
    k.field("talking", &ai_representation::talking);
    k.field("reset_facial_expression_in", &ai_representation::reset_facial_expression_in);
    k.field("time", &ai_representation::time);
    k.field("visiblus", &ai_representation::visiblus);
    k.field("level_type", &ai_representation::level_type);
    k.field("level_based_opacity_multiplyer", &ai_representation::level_based_opacity_multiplyer);
    k.field("stay_in_view_mode", &ai_representation::stay_in_view_mode);
    k.field("go_completely_dark_when_not_talking", &ai_representation::go_completely_dark_when_not_talking);
    k.field("talkyblend", &ai_representation::talkyblend);
    k.field("target_x", &ai_representation::target_x);
    k.field("target_y", &ai_representation::target_y);
    k.field("has_been_centered_in_this_room", &ai_representation::has_been_centered_in_this_room);
    // These two names must match the strings in the room reset below, which writes the fields by
    // name.
    k.field("exitarray_dist_traveled_best_this_run", &ai_representation::exitarray_dist_traveled_best_this_run);
    k.field("no_progress_timer", &ai_representation::no_progress_timer);

    k.add<ai_eye>("ai_eye");
    k.field("eye", &ai_eye::eye);
    k.field("lookX", &ai_eye::lookX);
    k.field("lookY", &ai_eye::lookY);
    k.add<ai_mouth>("ai_mouth");

    k.add<override_default_mood>("override_default_mood");
    k.field("mood", &override_default_mood::mood);
    k.add<sqrepulsor_next_to_player>("sqrepulsor_next_to_player");
    k.field("repulsex_offset", &sqrepulsor_next_to_player::repulsex_offset);
    k.field("repulsey_offset", &sqrepulsor_next_to_player::repulsey_offset);
    k.field("repulse_radius", &sqrepulsor_next_to_player::repulse_radius);
    k.field("repulse_strength", &sqrepulsor_next_to_player::repulse_strength);
    k.add<destroyed_AI>("destroyed_AI");
    k.add<SQ_face_flash>("SQ_face_flash");
    k.field("flash_time", &SQ_face_flash::flash_time);
    // The in-place reset: the face's progress bookkeeping starts again.
    add_room_reset_each(g, 57, "ai_representation", [](Instance& i, RoomResetContext&) {
        set_field(i, "exitarray_dist_traveled_best_this_run", 0.0);
        set_field(i, "no_progress_timer", 0.0);
    });
}

}  // namespace vk
