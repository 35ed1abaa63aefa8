/*
 * Turns the player's position into voice lines and lets placed objects claim a moment before a
 * generic comment is spoken. In step, a rectangle holding the player reports to its kind's
 * tracker; in end step the tracker counts frames inside and outside and calls user 0 or 1 on
 * itself, which the trigger kinds answer by playing, interrupting or queueing a key. The consult
 * functions run user hooks on trackers or packages and answer through the shared
 * voice_lines_override flag, which they clear first and read last.
 */
#include "voice/voice_triggers.hpp"

#include <algorithm>
#include <vector>

#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "voice/voice_player.hpp"
#include "core/room_reset_steps.hpp"
#include "runtime/by_name.hpp"

namespace vk {

namespace {

// One flag per Game, shared by regions and packages, so a consultation's answer holds just until
// the next one clears it.
bool& override_flag(Game& g) { return player_globals(g).voice_lines_override; }

}  // namespace

// ---------------------------------------------------------------- regions

aivl_trigger_parent& aivl_trigger_parent::tracker() {
    Game& g = game();
    aivl_trigger_parent* first = nullptr;
    // The walk can also visit derived kinds, so the exact kind test keeps each kind's visit state
    // separate.
    g.each(kind(), [&](Instance& i) {
        if (!first && i.kind() == kind()) first = static_cast<aivl_trigger_parent*>(&i);
    });
    return first ? *first : *this;
}

// Taking min and max lets a negative scale work: x = 100 with image_xscale = -2 gives l = 100 and
// r = -20, and the rectangle spans -20 to 100.
bool aivl_trigger_parent::holds_player(double px, double py) const {
    const double l = x, r = x + image_xscale * 60;
    const double t = y, b = y + image_yscale * 60;
    return std::min(l, r) <= px && px <= std::max(l, r) && std::min(t, b) <= py && py <= std::max(t, b);
}

// This writes the id but never clears it; leaving is noticed in end_step. Where rectangles of a
// kind overlap, the last one to step is kept.
void aivl_trigger_parent::step() {
    player* p = game().first<player>();
    if (p && holds_player(p->x, p->y)) tracker().in_trigger_id = static_cast<double>(id());
}

void aivl_trigger_parent::end_step() {
    Game& g = game();
    // Without this test the counters would advance once per rectangle instead of once per frame.
    if (&tracker() != this) return;
    player* p = g.first<player>();
    if (!p) return;
    // The id stays valid only while its rectangle still exists and still contains the player.
    if (in_trigger_id != -1) {
        aivl_trigger_parent* holder = nullptr;
        g.each(kind(), [&](Instance& i) {
            if (i.kind() == kind() && static_cast<double>(i.id()) == in_trigger_id)
                holder = static_cast<aivl_trigger_parent*>(&i);
        });
        if (!holder || !holder->holds_player(p->x, p->y)) in_trigger_id = -1;
    }
    if (in_trigger_id != -1) {
        // The test comes before the increment. With a delay of 20, a fresh visit reaches 21 after
        // 21 frames and fires on the 22nd. The out time starts at 100000, so that first call is
        // user 0; it is then zeroed, and later frames call user 1. A return after 50 frames
        // outside still finds the out time at or below 100 and resumes with user 1.
        if (in_trigger_time > into_trigger_delay) {
            user(out_of_trigger_time > out_of_trigger_delay ? 0 : 1);
            // The operation may have ended this instance, in which case its counters are left
            // alone.
            if (!alive()) return;
            out_of_trigger_time = 0;
        }
        in_trigger_time += 1;
    } else {
        if (out_of_trigger_time > out_of_trigger_delay) in_trigger_time = 0;
        out_of_trigger_time += 1;
    }
}

// ---------------------------------------------------------------- the generic triggers

void general_vl_trigger::create() { minplayerY = game().room_height(); }

// Y grows downward, so the minimum is the highest point reached. For a region from 600 to 660,
// falling past 900 resets it to 900; climbing to 620 keeps the region allowed, while reaching 599
// silences it until the player drops below 900 again.
void general_vl_trigger::begin_step() {
    if (!ifplayercomesfromBot) return;
    player* p = game().first<player>();
    if (!p) return;
    minplayerY = std::min(minplayerY, static_cast<double>(p->y));
    if (p->y > bottom() + 240) minplayerY = bottom() + 240;
}

bool general_vl_trigger::come_from_below_allows() const { return !ifplayercomesfromBot || minplayerY >= top(); }

// Entry asks the play history again, so a key already played elsewhere counts as played. Only the
// first key is retried by user 1, on each frame inside until it plays. User 2, a death, does
// nothing here.
void general_vl_trigger::user(int n) {
    Game& g = game();
    if (n == 0) {
        if (!come_from_below_allows()) return;
        playedvl = aivl_has_played(g, vl_keyword);
        if (!playedvl && aivl_play(g, vl_keyword, 3)) playedvl = true;
        if (vl_keyword_2nd.empty()) return;
        playedvl2 = aivl_has_played(g, vl_keyword_2nd);
        if (!playedvl2 && aivl_play(g, vl_keyword_2nd, 3)) playedvl2 = true;
    } else if (n == 1) {
        if (!playedvl && come_from_below_allows() && aivl_play(g, vl_keyword, 3)) playedvl = true;
    }
}

void general_vl_trigger_interrupt::user(int n) {
    if (n == 0) aivl_play_interrupt(game(), vl_keyword, 3);
}

void general_vl_trigger_queue::user(int n) {
    if (n == 0) aivl_play_queue(game(), vl_keyword, 3);
}

// ---------------------------------------------------------------- packages

void aivl_basics_package::step() {
    // A refused play leaves the flag false, so the attempt repeats every step until one succeeds.
    if (!has_played_intro && aivl_play(game(), vl_intro, 3)) has_played_intro = true;
}

void aivl_block_vls::user(int n) {
    if (n == 0) override_flag(game()) = true;
}
void aivl_block_glitch_vls::user(int n) {
    if (n == 2) override_flag(game()) = true;
}
void aivl_block_vls_all::user(int n) {
    if (n >= 0 && n <= 2) override_flag(game()) = true;
}

// ---------------------------------------------------------------- consultations

bool consult_regions_on_death(Game& g) {
    override_flag(g) = false;
    std::vector<aivl_trigger_parent*> trackers;
    std::vector<KindId> seen;
    // Trackers are collected before any hook runs, so a hook that creates or destroys instances
    // cannot disturb the walk. An earlier hook may still end a later tracker, hence the alive test
    // below.
    g.each<aivl_trigger_parent>([&](aivl_trigger_parent& r) {
        if (std::find(seen.begin(), seen.end(), r.kind()) != seen.end()) return;
        seen.push_back(r.kind());
        trackers.push_back(&r);
    });
    for (aivl_trigger_parent* t : trackers)
        if (t->alive() && t->in_trigger_time > 0) t->user(2);
    return override_flag(g);
}

bool consult_packages(Game& g, int hook) {
    override_flag(g) = false;
    // A claim does not stop the walk; the remaining packages still get their hook.
    g.each<aivl_package_parent>([hook](aivl_package_parent& p) { p.user(hook); });
    return override_flag(g);
}

// ---------------------------------------------------------------- registration

void register_voice_triggers(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<aivl_trigger_parent>("aivl_trigger_parent");
    k.field("into_trigger_delay", &aivl_trigger_parent::into_trigger_delay);
    k.field("out_of_trigger_delay", &aivl_trigger_parent::out_of_trigger_delay);
    k.field("in_trigger_id", &aivl_trigger_parent::in_trigger_id);
    k.field("in_trigger_time", &aivl_trigger_parent::in_trigger_time);
    k.field("out_of_trigger_time", &aivl_trigger_parent::out_of_trigger_time);

    k.add<general_vl_trigger, aivl_trigger_parent>("general_vl_trigger");
    k.field("vl_keyword", &general_vl_trigger::vl_keyword);
    k.field("vl_keyword_2nd", &general_vl_trigger::vl_keyword_2nd);
    k.field("playedvl", &general_vl_trigger::playedvl);
    k.field("playedvl2", &general_vl_trigger::playedvl2);
    k.field("minplayerY", &general_vl_trigger::minplayerY);
    k.field("ifplayercomesfromBot", &general_vl_trigger::ifplayercomesfromBot);
    k.add<general_vl_trigger_interrupt, aivl_trigger_parent>("general_vl_trigger_interrupt");
    k.field("vl_keyword", &general_vl_trigger_interrupt::vl_keyword);
    k.add<general_vl_trigger_queue, aivl_trigger_parent>("general_vl_trigger_queue");
    k.field("vl_keyword", &general_vl_trigger_queue::vl_keyword);

    k.add<aivl_package_parent>("aivl_package_parent");
    k.add<aivl_basics_package, aivl_package_parent>("aivl_basics_package");
    k.field("vl_intro", &aivl_basics_package::vl_intro);
    k.field("has_played_intro", &aivl_basics_package::has_played_intro);
    k.add<aivl_block_vls, aivl_package_parent>("aivl_block_vls");
    k.add<aivl_block_glitch_vls, aivl_package_parent>("aivl_block_glitch_vls");
    k.add<aivl_block_vls_all, aivl_package_parent>("aivl_block_vls_all");
    // The in-place reset puts the regions' visits back.
    add_room_reset_each(g, 2, "aivl_trigger_parent", [](Instance& i, RoomResetContext&) {
        // These names must match the fields registered above. The large out time makes the next
        // visit count as an entry.
        set_field(i, "in_trigger_id", -1.0);
        set_field(i, "in_trigger_time", 0.0);
        set_field(i, "out_of_trigger_time", 100000.0);
    });
}

}  // namespace vk
