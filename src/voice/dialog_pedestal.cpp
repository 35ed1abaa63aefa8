// The dialog-file pedestal, its variants and the button that reveals missing pedestals.
#include <algorithm>
#include <cmath>
#include <set>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/save_game.hpp"
#include "elements/power_buttons.hpp"
#include "loca/loca.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "styling/levelstyler.hpp"
#include "styling/post_processing.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"
#include "voice/dialog_files.hpp"
#include "voice/voice_player.hpp"
#include "voice/voice_triggers.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr uint32_t white = 0xFFFFFF, locked_grey = 0x404040;
// Frames of spr_dialog_file.
constexpr int frame_head = 0, frame_base = 1, frame_arrow = 2, frame_head_read = 3, frame_head_locked = 4;

// Keys already reported as missing from the tables, so a room full of them logs each once.
struct MissingDialogLog {
    // Holds the empty key too, since setup() inserts whatever `dialog_file` contains when no
    // dialog is found.
    std::set<std::string> logged;
};

// Called in pairs: open_reader() switches the flag on, and step() switches it off on the first
// frame the snail no longer reads this pedestal.
void set_reading_dialog(Game& g, bool on) {
    g.each<post_processing_draw>([on](post_processing_draw& p) { p.currently_reading_dialog_file = on; });
}

// Blends each 8-bit channel on its own. `t` is clamped, so a caller may pass a counter that runs
// past its end. From 0xFFFFFF to 0x000000 at 0.5 each channel is 127.5, which rounds to 0x80.
uint32_t mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const double ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << s;
    }
    return out;
}

// Scatters the particles at random within 20 px either side of `x` and between `top` and `bottom`.
// The count rounds up, so a small multiplier still gives at least one: 0.5 times 5 is 2.5, hence
// 3. A multiplier of 0 gives none.
void emit_activation(Game& g, double x, double top, double bottom, double per_multiplier) {
    SharedParticles& sp = shared_particles(g);
    const int n = static_cast<int>(std::ceil(particle_multiplyer(g) * per_multiplier));
    for (int i = 0; i < n; ++i)
        g.particles().particles_create(sp.part_sys_fx, x + fx_range(g, -20, 20), fx_range(g, top, bottom),
                                       sp.part_type_puzzleActivation, 1);
}

}  // namespace

// ---------------------------------------------------------------- dialog_file_pedestal

dialog_file_pedestal::dialog_file_pedestal() { depth = 10; }

void dialog_file_pedestal::create() {
    sprite_index = game().sprites.find("spr_dialog_file");
    image_speed = 0;
    // Starting the clock from the position puts pedestals at different places out of phase, so a
    // row of them doesn't bob in unison.
    time = x / 20;
    // Set-up waits for the alarm instead of running here, and step() does nothing until it has
    // happened.
    alarm[0] = 1;
}

// The first alarm sets the pedestal up. Later ones, 65 frames apart, only pick up a changed
// palette colour.
void dialog_file_pedestal::on_alarm(int n) {
    if (n != 0) return;
    if (!set_up) setup();
    else refresh_colour();
    alarm[0] = 65;
}

void dialog_file_pedestal::user(int n) {
    if (n == 0) refresh_colour();
    if (n == 1) block_unlock_vls = false;
}

void dialog_file_pedestal::refresh_colour() {
    if (levelstyler* s = find_levelstyler(game())) colour = s->col_dialog_files;
    else colour = white;
}

// Runs once, from the first alarm. It also runs for a pedestal that is still `simply_missing`, so
// the button only has to clear that flag to bring it to life.
void dialog_file_pedestal::setup() {
    Game& g = game();
    set_up = true;
    refresh_colour();
    const std::vector<std::string>* list = dialog_file.empty() ? nullptr : loca_dialog(g, dialog_file);
    // Items 0 and 1 are read below, so a shorter list counts as no dialog.
    has_dialog = list && list->size() >= 2;
    if (!has_dialog) {
        auto& logged = g.state<MissingDialogLog>().logged;
        // insert() reports true only for a key that was not in the set yet, which limits the
        // message to one per key.
        if (logged.insert(dialog_file).second)
            g.log("dialog_file_pedestal: no dialog \"" + dialog_file + "\" in the tables; shown as a bare base");
    }
    in_the_dark = exists_named(g, "dark_level");
    const auto& unlocked = g.state<Globals>().save_unlocked_dialogs;
    // Replaces any value the field was given before: only the saved list decides whether the
    // dialog counts as read.
    discovered = std::find(unlocked.begin(), unlocked.end(), dialog_file) != unlocked.end();
    if (has_dialog) {
        file_number = (*list)[0];
        file_name = (*list)[1];
    }
}

// Multiplies the snail's fall speed on each frame of contact, so the head resists more the deeper
// it is pushed. Halfway down, at 60, the factor is 0.4 + 0.25 = 0.65, or 0.75 under water.
double dialog_file_pedestal::damping() const {
    double d = 0.4 + 0.5 * head_height / rest_height;
    if (game().state<Globals>().underwater) d += 0.1;
    return d;
}

// The order matters: the head first drifts towards its bob, then a landing snail may push it down,
// then the height is clamped, and only then is it tested for having reached the base.
void dialog_file_pedestal::step() {
    if (simply_missing || !set_up || !has_dialog) return;
    Game& g = game();
    player* p = find_player(g);
    time += 1;

    // The bob: between the rest height and 10 px below it, once every 72 frames, at most 4 px a frame.
    const double target = rest_height - (5 + 5 * std::sin(time * 5 * pi / 180));
    // The same limit brings a released head back up: from the base it needs about 30 frames to
    // reach its bob.
    head_height += std::clamp(target - head_height, -4.0, 4.0);

    // The snail stores the id of the pedestal it is reading, so another pedestal's reader doesn't
    // count here.
    const bool reading = p && p->reading_file == static_cast<double>(id());
    if (p && !reading) land_snail();
    // land_snail() can set a height below 0 or above the rest height. The clamp keeps the head
    // between the base and its rest position.
    head_height = std::clamp(head_height, 0.0, rest_height);

    if (p && head_height <= 0 && !reading) open_reader();
    // Looks at `reading_file` again instead of using `reading`, because open_reader() may have set
    // it just above. The head is pinned to the base for as long as the reading lasts, against the
    // bob's pull.
    if (p && p->reading_file == static_cast<double>(id())) {
        head_height = 0;
        was_reading = true;
    } else if (was_reading) {
        // Runs once when the reading stops, whether the dialog was finished or not, and also if
        // the player is gone. Completion is separate and depends on `discovered_fx`.
        was_reading = false;
        set_reading_dialog(g, false);
        play_fx(g, "snd_click", 0.7, 0.8);
    }

    // The value 1 is a request to complete. The increment right after moves it to 2, so complete()
    // runs once per request, and the counter then times the flash in draw(). On a repeat reading
    // complete() sets it to 0, and no counting starts.
    if (discovered_fx == 1) complete();
    if (discovered_fx >= 1) discovered_fx += 1;

    // The labels of the library pop up as the snail walks into the band around the pedestal.
    if (library_mode && p) {
        // Only the horizontal distance counts, so the labels also appear for a snail far above or
        // below.
        const bool band = std::fabs(p->x - x) <= 50;
        if (band && !in_label_band) {
            // Decays by a tenth each frame, starting with this one, so the labels are first drawn
            // at 0.9 and glide to rest as it nears 0.
            label_pop = 1;
            if (discovered) play_fx(g, "snd_click", 0.4, fx_range(g, 2.5, 3));
            else play_fx(g, "snd_click", 0.2, fx_range(g, 1.5, 2));
        }
        in_label_band = band;
        label_pop *= 0.9;
    }
}

// Called by step() while the snail isn't reading this pedestal. Only a falling snail can press the
// head; one that rises or stands still passes without effect.
void dialog_file_pedestal::land_snail() {
    Game& g = game();
    player* p = find_player(g);
    if (!p || p->vspeed <= 0 || locked()) return;
    const double hy = head_y();
    if (std::hypot(p->x - x, p->y - hy) > 200) return;
    // The head's box, shifted back by the snail's speed, against the snail's box.
    const Instance::Box b = p->bbox();
    // Moving the head's box back by the speed equals moving the snail's box forward by it, so the
    // test looks at where the snail will be after this frame's move.
    const double left = x - 36 - p->hspeed, right = x + 36 - p->hspeed;
    const double top = hy - 56 - p->vspeed, bottom = hy - 10 - p->vspeed;
    if (b.right < left || b.left > right || b.bottom < top || b.top > bottom) return;
    // The snail must come from above. At a fall speed of 10 its origin may be at most at hy - 51;
    // any lower and it is beside the head, not on it.
    if (p->y > hy - 61 + p->vspeed) return;
    p->groundedremember = 5;
    p->airjumps = 1;
    p->vspeed *= damping();
    // Places the head 71 px below the point the snail is about to reach, so it follows the snail
    // down. With y = 500, the snail at 400 and a damped speed of 5, the height becomes 500 - 476 =
    // 24. This uses the speed after damping, so it must follow the line above.
    head_height = y - (p->y + p->vspeed + 71);
}

void dialog_file_pedestal::open_reader() {
    Game& g = game();
    player* p = find_player(g);
    const std::vector<std::string>* list = loca_dialog(g, dialog_file);
    // Leaves before anything is changed, so the snail isn't marked as reading without a reader to
    // release it.
    if (!p || !list) return;
    p->reading_file = static_cast<double>(id());
    play_fx(g, "snd_click", 0.7, 1);
    dialog_drawer* d = g.create_depth<dialog_drawer>(x, y, 150);
    // The reader works on its own copy of the items, and the handle below lets it report back to
    // this pedestal.
    d->items = *list;
    d->dialog_file_parent = handle();
    reader = d->handle();
    set_reading_dialog(g, true);
}

// Runs from step() when `discovered_fx` is 1. The hook comes before the generic comment because it
// decides, through `block_unlock_vls`, whether that comment may play. The packages are consulted
// even if the hook has set the flag.
void dialog_file_pedestal::complete() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // 1. The hook.
    block_unlock_vls = false;
    user(1);
    // 2. The room's packages.
    const bool claimed = consult_packages(g, 2);
    // 3. The generic comment.
    if (!claimed && !block_unlock_vls) {
        // The second line is tried only when the first reports that it did not play.
        if (!aivl_play(g, "readdialog_first_time", 3)) aivl_play(g, "readdialog_2nd_time", 2);
    }
    // 4. The unlock, saved once.
    auto& unlocked = gl.save_unlocked_dialogs;
    // A dialog already in the list is neither added twice nor saved again, so rereading costs no
    // save.
    if (std::find(unlocked.begin(), unlocked.end(), dialog_file) == unlocked.end()) {
        unlocked.push_back(dialog_file);
        save_game(g);
    }
    // 5. The first discovery.
    if (!discovered) {
        play_fx(g, "snd_game_start", 0.6, 1);
        discovered = true;
        emit_activation(g, x, head_y() - 70, head_y() + 10, 5);
    } else {
        // Cancels the count, so a reread file shows no second flash.
        discovered_fx = 0;
    }
}

void dialog_file_pedestal::draw() {
    Game& g = game();
    Draw& d = g.draw();
    double alpha = 1;
    if (in_the_dark) {
        const player* p = find_player(g);
        // Full strength up to 140 px from the base, then fading to nothing at 1040 px; at 590 px
        // it is 0.5. Without a player the pedestal is invisible.
        alpha = p ? std::clamp((1040 - std::hypot(p->x - x, p->y - y)) / 900, 0.0, 1.0) : 0;
    }
    if (alpha <= 0 || sprite_index == no_sprite) return;
    const uint32_t col = locked() ? locked_grey : colour;
    d.sprite_ext(sprite_index, frame_base, x, y, 1, 1, 0, col, alpha);
    if (simply_missing || !has_dialog) return;
    const double hy = head_y();
    d.set_colour(col);
    d.set_alpha(alpha * 0.1);
    d.rectangle(x - 20, hy - 20, x + 20, y, false);
    d.set_alpha(1);

    if (!discovered && !library_mode) {
        // The hint arrows fade as the head is pressed: full from 100 px up, half at 50, gone at
        // the base.
        const double fade = std::clamp((y - hy) / 100, 0.0, 1.0) * alpha;
        for (int phase : {0, 33, 66}) {
            // Three arrows a third of a 99-frame loop apart travel from head to base. The sine
            // makes each transparent at both ends, which hides its jump back to the start.
            const double t = std::fmod(time + phase, 99) / 99;
            d.sprite_ext(sprite_index, frame_arrow, x, hy + (y - hy) * t, 1, 1, 0, col, fade * std::sin(t * pi));
        }
    }
    int head = frame_head;
    uint32_t head_col = col;
    if (locked()) {
        head = frame_head_locked;
    } else if (discovered) {
        head = frame_head_read;
        // Fades from white to the palette colour over 300 frames after the first discovery. A file
        // already read at set-up has a count of 0 and skips this.
        if (discovered_fx > 0) head_col = mix(white, col, discovered_fx / 300);
    }
    d.sprite_ext(sprite_index, head, x, hy, 1, 1, 0, head_col, alpha);

    if (library_mode && in_label_band && head_height > 0) {
        loca_use_font(g);
        loca_set_halign(g, HAlign::center);
        loca_set_valign(g, VAlign::bottom);
        loca_set_colour(g, col);
        loca_set_alpha(g, alpha);
        // Measured from the rest height, not from head_y(), so the labels don't bob with the head.
        const double base = y - rest_height;
        loca_draw_text_plain(g, x, base - 160 + 40 * label_pop, file_number, 1.2, 1.2);
        arab_draw_text_ext_transformed(g, x, base - 100 + 20 * label_pop, file_name, -1, 600, 1, 1, 0);
        // Puts alignment and alpha back, so that later text isn't drawn with these settings.
        loca_set_halign(g, HAlign::left);
        loca_set_valign(g, VAlign::top);
        loca_set_alpha(g, 1);
    }
}

// ---------------------------------------------------------------- variants

void dialog_file_enditvl::user(int n) {
    if (n == 0) return dialog_file_pedestal::user(0);
    if (n != 1) return;
    block_unlock_vls = true;
    aivl_play(game(), "memories_last_file", 3);
}

void dialog_file_memories::user(int n) {
    if (n == 0) return dialog_file_pedestal::user(0);
    if (n != 1) return;
    block_unlock_vls = true;
    aivl_play(game(), "memories_reading_first_file", 3);
}

// Speaks no line itself: it runs event 0 on each `amelia` instance and still holds back the
// generic comment.
void dialog_file_shot::user(int n) {
    if (n == 0) return dialog_file_pedestal::user(0);
    if (n != 1) return;
    block_unlock_vls = true;
    each_named(game(), "amelia", [](Instance& a) { a.user(0); });
}

// Acts on the first completed reading only. Later readings leave the flag false, so the generic
// comment may play again.
void dialog_file_2ndWipe::user(int n) {
    if (n == 0) return dialog_file_pedestal::user(0);
    if (n != 1) return;
    block_unlock_vls = false;
    if (has_been_activated) return;
    has_been_activated = true;
    block_unlock_vls = true;
    Game& g = game();
    each_named(g, "human", [](Instance& h) { h.user(0); });
    each_named(g, "manual_door", [](Instance& door) { set_field(door, "open", true); });
    play_fx(g, "snd_game_start", 1, 0.25);
}

// ---------------------------------------------------------------- button_enable_dialog_files

class button_enable_dialog_files : public button_basic_parent {
public:
    void on_alarm(int n) override {
        if (n != 0) return;
        const levelstyler* s = find_levelstyler(game());
        // Keeps 30% of the snail's colour, so a channel of 200 becomes 60; white stands in when
        // there is no levelstyler.
        image_blend = mix(s ? s->col_snail : white, 0, 0.7);
        alarm[0] = 62;
    }
    void user(int n) override {
        if (n != 0) return;
        Game& g = game();
        // Pedestals already visible are skipped, so a second press changes nothing. The sound and
        // particles come once per revealed pedestal.
        g.each<dialog_file_pedestal>([&g](dialog_file_pedestal& p) {
            if (!p.simply_missing) return;
            p.simply_missing = false;
            // Starts at full height, since step() did not move the head while the pedestal was
            // missing. It must precede the particles, whose range is taken from head_y().
            p.head_height = dialog_file_pedestal::rest_height;
            play_fx(g, "snd_game_start", 0.8, 1.5);
            emit_activation(g, p.x, p.head_y() - 70, p.head_y() + 110, 30);
        });
    }
};

// Sits in this file because the button's class is defined here; the header only declares its name.
void register_dialog_pedestal_kinds(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<dialog_file_pedestal>("dialog_file_pedestal");
    k.field("dialog_file", &dialog_file_pedestal::dialog_file);
    k.field("simply_missing", &dialog_file_pedestal::simply_missing);
    k.field("library_mode", &dialog_file_pedestal::library_mode);
    k.field("discovered", &dialog_file_pedestal::discovered);
    k.field("discovered_fx", &dialog_file_pedestal::discovered_fx);
    k.field("block_unlock_vls", &dialog_file_pedestal::block_unlock_vls);
    k.field("head_height", &dialog_file_pedestal::head_height);
    k.add<dialog_file_enditvl, dialog_file_pedestal>("dialog_file_enditvl");
    k.add<dialog_file_memories, dialog_file_pedestal>("dialog_file_memories");
    k.add<dialog_file_shot, dialog_file_pedestal>("dialog_file_shot");
    k.add<dialog_file_2ndWipe, dialog_file_pedestal>("dialog_file_2ndWipe");
    k.field("has_been_activated", &dialog_file_2ndWipe::has_been_activated);
    k.add<button_enable_dialog_files, button_basic_parent>("button_enable_dialog_files");
}

}  // namespace vk
