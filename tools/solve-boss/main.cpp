// Plays a boss room with a simple rule per room and writes the keys it pressed in the input format
// of varnok-headless, so that the recording replays the same fight there. The game is set up as
// varnok-headless sets it up (play generator seeded, the room started, the difficulty applied
// after frame 1), so the recording meets the same frames.
//
//   varnok-solve-boss --room NAME --difficulty D --out FILE [--seed S] [--frames N] [--via "J:X,Y W:X,Y ..."]
//
// --via walks a room of play along the given ledges (WalkRule), meeting the dance prompts and
// keeping out of Squid's traps, the beat lasers and the bombs.
//
// SOLVE_WATER=1 plays the water run (varnok-headless --water-run), SOLVE_START_WAIT=N starts a --via
// walk N frames late, SOLVE_DEBUG=1 prints the plan a --via walk takes on each frame with threats,
// SOLVE_VERBOSE=1 prints the fight every SOLVE_EVERY frames (120), SOLVE_MARGIN the chase's distance
// beyond the tentacles.
// Prints the frame of the win (or -1) and the deaths on stdout.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/globals.hpp"
#include "core/progress_globals.hpp"
#include "game_setup.hpp"
#include "ai/ai_laser.hpp"
#include "elements/bombs.hpp"
#include "elements/fireworks.hpp"
#include "elements/placed_lasers.hpp"
#include "minigames/dance_boss.hpp"
#include "minigames/dance_prompts.hpp"
#include "minigames/mr_dance.hpp"
#include "minigames/water_boss.hpp"
#include "platform/headless.hpp"
#include "player/player.hpp"
#include "player/snail_move.hpp"
#include "runtime/by_name.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

constexpr int key_left = 37, key_right = 39, key_jump = 32;

struct Keys {
    bool left = false, right = false, jump = false;
};

struct Bot {
    Game& g;
    ScriptedInput& in;
    std::ofstream& out;
    Keys held;

    void press(int frame, int code, bool down) {
        if (down) in.key_down(frame, code);
        else in.key_up(frame, code);
        out << frame << " " << code << (down ? " down" : " up") << "\n";
    }
    void apply(const Keys& k) {
        const int f = static_cast<int>(g.frame_number()) + 1;
        if (k.left != held.left) press(f, key_left, k.left);
        if (k.right != held.right) press(f, key_right, k.right);
        if (k.jump != held.jump) press(f, key_jump, k.jump);
        held = k;
    }
};

// Toward x, with a dead zone.
void steer(Keys& k, double from, double to, double dead = 8) {
    k.left = to < from - dead;
    k.right = to > from + dead;
}

// The disco boss: the trench under the glass with the upward gun, except in the hovering phase,
// which is fought from the left ledge with the forward gun. The shafts' steps are climbed in a
// zig-zag.
struct DanceRule {
    int jump_hold = 0;
    Keys step(Game& g, player& p) {
        Keys k;
        danceboss_head* h = g.first<danceboss_head>();
        const bool fight = h && h->enabled;
        const int phase = h ? h->phase : 0;
        const bool in_trench = p.y > 1330;
        // In the water run the hovering phase cannot lift the head off the stage: the trench serves.
        const bool want_ledge = fight && phase == 3 && !h->water_run;
        if (p.y < 400) {
            // Through the corridor, off its end and down to the stage.
            k.right = true;
            return k;
        }
        if (!want_ledge) {
            // Down: off the ledge or the stage into the left shaft, to its floor.
            if (!in_trench) {
                if (p.y < 1070 && p.x >= 470 && p.x < 680) k.right = true;  // off the steps
                else if (p.x > 130) k.left = true;
                return k;
            }
            if (p.gun_equipped != 1) steer(k, p.x, 960);
            else steer(k, p.x, std::clamp(h ? h->x : 960.0, 240.0, 1680.0), 6);
            return k;
        }
        // Up to the left ledge and its forward gun: the pad at the shaft's foot throws the snail onto
        // the stage, and the two steps beside the ledge lead up to it.
        const bool standing = p.vspeed == 0;
        // A jump is held for 16 frames, then released for 3 so that the next one is a fresh press.
        if (jump_hold > 0) {
            k.jump = --jump_hold > 0;
            if (jump_hold == 0) jump_hold = -3;
        } else if (jump_hold < 0) {
            ++jump_hold;
        }
        auto hop = [&](bool right) {
            k.right = right;
            k.left = !right;
            if (standing && jump_hold == 0) {
                jump_hold = 16;
                k.jump = true;
            }
            if (jump_hold > 0) k.jump = true;
        };
        if (p.y < 890 && p.x > 170 && p.x < 490) {  // on the ledge
            steer(k, p.x, 300, 4);
            if (std::fabs(p.x - 300) < 6) {
                k.left = false;
                k.right = p.lookdir < 0;
            }
            return k;
        }
        if (p.y < 950 && p.x >= 470) {  // on the upper step
            hop(false);
            return k;
        }
        if (p.y < 1070 && p.x >= 530) {  // on the lower step
            if (p.x < 640 && standing) k.right = true;
            else hop(false);
            return k;
        }
        if (p.y < 1190 && p.y > 1100 && p.x >= 180) {  // on the stage
            if (p.x < 440) k.right = true;
            else hop(true);
            return k;
        }
        if (in_trench && p.x > 126) {
            steer(k, p.x, 120, 4);
            return k;
        }
        // On the pad: hold jump; once thrown, over onto the stage.
        k.jump = true;
        if (p.y < 1190) k.right = true;
        return k;
    }
};

// The mother squid's chase: keep a set distance ahead of her at her height, swimming up with
// taps of jump, and let the backward gun work.
struct WaterRule {
    double ahead = 650, margin = 110;
    int hold = 0;
    Keys step(Game& g, player& p) {
        Keys k;
        waterboss* b = g.first<waterboss>();
        if (p.gun_equipped != 5 || !b) {
            k.right = p.x < 1000;
            return k;
        }
        // Just out of reach of the tentacles at the snail's height, as the shots cut them shorter.
        double reach = 150;
        g.each<tentacle>([&](tentacle& t) {
            const double a = t.image_angle * 3.14159265358979 / 180;
            for (double f : {0.0, 1.0}) {
                const double ex = t.x + std::cos(a) * t.length * f, ey = t.y - std::sin(a) * t.length * f;
                if (ey > p.y - 260 && ey < p.y + 60) reach = std::max(reach, ex - b->x);
            }
        });
        ahead = std::min(650.0, reach + margin);
        // Only ever forward, so that the backward gun keeps aiming at her.
        k.right = p.x < b->x + ahead || !p.started_playing;
        // Over the rocks on the floor.
        if (hold > 0) --hold;
        if (p.vspeed == 0 && !p.place_free(p.x + 40, p.y) && hold == 0) hold = 20;
        k.jump = hold > 2;
        return k;
    }
};

// The dance prompts: press each arrow's direction once it is well inside its window, as a fresh
// press (released on the next frame).
struct PromptRule {
    bool pressed_last = false;
    Keys step(Game& g, player& p) {
        Keys k;
        if (!p.started_playing) {
            k.right = true;
            return k;
        }
        d_main* d = g.first<d_main>();
        if (!d || pressed_last) {
            pressed_last = false;
            return k;
        }
        g.each<d_button_prompt>([&](d_button_prompt& pr) {
            const double E = pr.additional_reaction_space;
            if (pr.y > d->y - 100 - E + 30 && pr.y <= d->y + E) {
                if (std::lround(pr.image_angle) == 0) k.right = true;
                else if (std::lround(pr.image_angle) == 180) k.left = true;
                else k.jump = true;
            }
        });
        if (k.left && k.right) k.left = false;
        pressed_last = k.left || k.right || k.jump;
        return k;
    }
};

// A room of play walked along waypoints (the standing points of the ledges in order, each reached
// walking or by a jump, with the air jump when a jump falls short). The walker is a function of the
// snail's movement state, so it can be replayed ahead of time with the snail's own movement model.
// Under water the steering brakes ahead of the waypoint, since the swimming snail keeps its speed.
struct Walker {
    struct Way {
        bool jump;
        double x, y;
    };
    const std::vector<Way>* ways = nullptr;
    size_t at = 0;
    bool jumped = false, air_jumped = false, flew = false, jump_was_held = false;
    int since_press = 0;

    void restart() {
        at = 0;
        jumped = air_jumped = flew = jump_was_held = false;
    }

    // Past every waypoint the snail stands on.
    void advance(SnailWorld& w, const SnailState& s) {
        const bool ground = !w.free(s.x, s.y + 10) && s.vspeed >= 0;
        while (at < ways->size() && ground && std::fabs(s.x - (*ways)[at].x) < 20 && std::fabs(s.y - (*ways)[at].y) < 30) {
            ++at;
            jumped = air_jumped = flew = false;
        }
    }

    Keys decide(SnailWorld& w, const SnailState& s) {
        Keys k;
        const bool ground = !w.free(s.x, s.y + 10) && s.vspeed >= 0;
        advance(w, s);
        if (at >= ways->size()) {
            k.right = true;
            jump_was_held = false;
            return k;
        }
        const Way& way = (*ways)[at];
        if (s.underwater) {
            const double want = std::clamp((way.x - s.x) * 0.1, -9.0, 9.0);
            k.right = want > s.hspeed + 0.3;
            k.left = want < s.hspeed - 0.3;
        } else {
            steer(k, s.x, way.x, 4);
        }
        if (way.jump) {
            const double dir = way.x > s.x ? 1 : -1;
            // Jump once the ledge is in reach, or where the floor ends or a wall stands ahead.
            const bool in_reach = std::fabs(way.x - s.x) <= (s.underwater ? 200 : 260) ||
                                  w.free(s.x + 30 * dir, s.y + 30) || !w.free(s.x + 12 * dir, s.y);
            if (jumped && !ground) flew = true;
            if (ground && jumped && (flew || ++since_press > 4)) jumped = air_jumped = flew = false;  // fell short
            if (!jumped && ground && !jump_was_held && in_reach) {
                k.jump = true;
                jumped = true;
                since_press = 0;
            } else if (jumped && !ground) {
                const bool rising = s.vspeed < 0;
                if (rising && jump_was_held && s.y > way.y - 50) k.jump = true;
                else if (!rising && !air_jumped && s.y > way.y + 20 && !jump_was_held) {
                    k.jump = true;
                    air_jumped = true;
                }
            }
        }
        jump_was_held = k.jump;
        return k;
    }
};

SnailState snail_state(player& p) {
    SnailState s;
    static_cast<SnailMotion&>(s) = p;
    s.x = p.x;
    s.y = p.y;
    s.hspeed = p.hspeed;
    s.vspeed = p.vspeed;
    return s;
}

// One frame of the snail's motion as the game runs it, for a snail replayed ahead of time.
void simulate(SnailState& s, SnailWorld& w, const Keys& k, bool jump_was_held) {
    move_like_a_snail(s, w, (k.right ? 1 : 0) - (k.left ? 1 : 0), k.jump, k.jump && !jump_was_held, 1);
    s.x += s.hspeed;
    s.y += s.vspeed;
}

// The walker, meeting each dance arrow on its line (the arrow's direction held for that frame
// clears it: a right arrow costs nothing while walking on, a left one a tap back of one frame, which
// the steering makes up), and keeping out of Squid's laser lines: every frame it replays the walk
// ahead of time against each warning's line (lethal from its countdown for the beam's life) and
// each spike, and when the walk would meet one it takes the first of a few other plans that does
// not: waiting on the spot, stepping back, waiting longer, each then walking on.
struct WalkRule {
    std::vector<Walker::Way> ways;
    Walker walker;
    KindId spike = no_kind;

    struct Threat {
        double x1, y1, x2, y2;
        int from, to;  // frames from now
    };
    struct BeatSeen {
        bool enabled;
        int since;  // frames since the last switch seen
        bool seen_switch;
    };
    std::unordered_map<const Instance*, BeatSeen> beats;
    // A moving round threat: a bad ball flies straight on; a bomb falls by its gravity until it rests
    // on the floor, where it stays until the next bomb meets it and both burst.
    struct Disc {
        double x, y, vx, vy, gravity, rest_y, r;
        int from, to;
        void at(int t, double& px, double& py) const {
            const double k = std::max(0, t - from);
            px = x + vx * k;
            py = std::min(rest_y, y + vy * k + gravity * k * (k + 1) / 2);
        }
    };

    static double seg_dist(double px, double py, const Threat& t) {
        const double dx = t.x2 - t.x1, dy = t.y2 - t.y1, l2 = dx * dx + dy * dy;
        double u = l2 > 0 ? ((px - t.x1) * dx + (py - t.y1) * dy) / l2 : 0;
        u = std::clamp(u, 0.0, 1.0);
        return std::hypot(px - (t.x1 + u * dx), py - (t.y1 + u * dy));
    }

    // The first frame (from 1) on which the plan meets a threat or a spike, or 0.
    int first_hit(Game& g, player& p, const std::vector<Threat>& threats, const std::vector<Disc>& discs,
                  const std::vector<Instance::Box>& spikes, int wait, int back, int jump_at, int walk_for, int hop_at,
                  int horizon, Keys* first_keys) {
        HeldSnailWorld w(p);
        w.rules = snail_rules(g);
        SnailState s = snail_state(p);
        Walker wk = walker;
        bool held = walker.jump_was_held;
        for (int t = 1; t <= horizon; ++t) {
            Keys k;
            if (hop_at >= 0) {
                // Walking on with a hop of its own (over a bomb, or out of a beam's way).
                k = wk.decide(w, s);
                if (t == hop_at + 1) k.jump = !held;
                else if (t > hop_at + 1 && held && s.vspeed < 0) k.jump = true;
            } else if (walk_for > 0) {
                if (t <= walk_for) k = wk.decide(w, s);
            } else if (walk_for < 0) {
                // To the next waypoint, and stop there.
                if (wk.at <= walker.at) k = wk.decide(w, s);
            } else if (t <= back) k.left = true;
            else if (t > back + wait) k = wk.decide(w, s);
            else if (jump_at >= 0 && t > jump_at) k.jump = t == jump_at + 1 || (held && s.vspeed < 0);
            if (t == 1 && first_keys) *first_keys = k;
            simulate(s, w, k, held);
            held = k.jump;
            for (const Threat& th : threats)
                if (t >= th.from && t <= th.to && seg_dist(s.x, s.y, th) < 32) return t;
            for (const Disc& d : discs) {
                if (t < d.from || t > d.to) continue;
                double dx, dy;
                d.at(t, dx, dy);
                if (std::hypot(dx - s.x, dy - s.y) < d.r) return t;
            }
            for (const Instance::Box& b : spikes)
                if (s.x + 18 > b.left && s.x - 18 < b.right && s.y + 20 > b.top + 8 && s.y - 20 < b.bottom) return t;
        }
        return 0;
    }

    // Where a falling thing at (x, y) comes to rest on the floor below it.
    static double rest_below(Game& g, Instance& i, double x, double y) {
        Collision& col = g.collision();
        double ry = y;
        while (ry < g.room_height() && col.place_free(i, x, ry + 4)) ry += 4;
        return ry;
    }

    std::vector<Disc> disc_threats(Game& g) {
        std::vector<Disc> discs;
        constexpr int never = 1 << 20;
        g.each<badball>([&](badball& b) { discs.push_back({b.x, b.y, b.hspeed, b.vspeed, 0, 1e9, 40, 0, never}); });
        // Squid's spikes and air spikes: lethal around their point from the warning's countdown for the
        // spike's life.
        for (const char* warning : {"spikewarning", "catwarning"})
            g.each(g.kinds.find(warning), [&](Instance& w) {
                const int from = std::max(0, w.alarm[0] - 1);
                discs.push_back({w.x, w.y, 0, 0, 0, 1e9, 80, from, from + 34});
            });
        for (const char* spike_kind : {"spike", "cat"})
            g.each(g.kinds.find(spike_kind), [&](Instance& sp) {
                const FieldDesc* timer = g.kinds.find_field(sp.kind(), "timer");
                const double left = timer ? timer->get(sp).real() : 30;
                if (left > 0) discs.push_back({sp.x, sp.y, 0, 0, 0, 1e9, 80, 0, static_cast<int>(left) + 12});
            });
        std::vector<size_t> resting, falling;
        g.each<bomb>([&](bomb& b) {
            const double ry = rest_below(g, b, b.x, b.y);
            const bool rests = ry - b.y < 2 && std::fabs(b.vspeed) < 1;
            (rests ? resting : falling).push_back(discs.size());
            discs.push_back({b.x, b.y, 0, b.vspeed, b.underwater ? 0.1 : b.setting_gravity, ry, 56, 0, never});
        });
        g.each<bomb_spawner>([&](bomb_spawner& sp) {
            if (!sp.spawn_bombs || sp.spawn_in > 150) return;
            player* p = find_player(g);
            if (!p) return;
            const double grav = 0.4 + 0.2 * g.state<Globals>().save_difficulty;
            falling.push_back(discs.size());
            discs.push_back({sp.x, sp.y, 0, 0, grav, rest_below(g, *p, sp.x, sp.y), 56, static_cast<int>(sp.spawn_in), never});
        });
        // A falling bomb that reaches a resting one below it bursts with it.
        for (size_t f : falling)
            for (size_t r : resting) {
                Disc &a = discs[f], &b = discs[r];
                if (std::fabs(a.x - b.x) > 40 || a.y > b.y) continue;
                for (int t = a.from; t < a.from + 400; ++t) {
                    double ax, ay;
                    a.at(t, ax, ay);
                    if (ay >= b.y - 44) {
                        a.to = std::min(a.to, t);
                        b.to = std::min(b.to, t);
                        break;
                    }
                }
            }
        return discs;
    }

    Keys step(Game& g, player& p) {
        std::vector<Threat> threats;
        int horizon = 0;
        g.each<ai_laser_warning>([&](ai_laser_warning& l) {
            const int from = static_cast<int>(l.countdown) - 1;
            threats.push_back({l.x1, l.y1, l.x2, l.y2, from, from + ai_laser_beam_frames + 2});
            horizon = std::max(horizon, from + ai_laser_beam_frames + 2);
        });
        g.each<ai_laser>([&](ai_laser& l) {
            threats.push_back({l.x1, l.y1, l.x2, l.y2, 0, l.alarm[0] > 0 ? l.alarm[0] + 1 : ai_laser_beam_frames});
        });
        // A beat laser is lethal while on; once seen switching off, it stays off for its interval of
        // 30-frame beats; one never seen switching is taken as on.
        g.each<disco_laser>([&](disco_laser& l) {
            auto [it, fresh] = beats.try_emplace(&l, BeatSeen{l.enabled, 0, false});
            BeatSeen& b = it->second;
            if (!fresh && b.enabled != l.enabled) b = {l.enabled, 0, true};
            else if (!fresh) ++b.since;
            const int back_on = l.enabled || !b.seen_switch ? 0 : static_cast<int>(l.interval) * 30 - b.since - 3;
            threats.push_back({l.x1, l.y1, l.x2, l.y2, std::max(back_on, 0), 1 << 20});
        });
        std::vector<Disc> discs = disc_threats(g);
        if (!discs.empty()) horizon = std::max(horizon, 60);
        horizon = std::clamp(horizon + 10, 40, 160);
        auto walk_on = [&] {
            HeldSnailWorld w(p);
            w.rules = snail_rules(g);
            return walker.decide(w, snail_state(p));
        };
        {
            HeldSnailWorld w(p);
            walker.advance(w, snail_state(p));
        }
        Keys k;
        if (threats.empty() && discs.empty()) {
            k = walk_on();
        } else {
            std::vector<Instance::Box> spikes;
            if (spike != no_kind) g.each(spike, [&](Instance& i) { spikes.push_back(i.bbox()); });
            // Walking on; walking a little and stopping there; waiting, stepping back, and jumping on
            // the spot after a few frames, each then walking on.
            struct Plan {
                int wait, back, jump_at, walk_for, hop_at;
            };
            static constexpr Plan plans[] = {
                {0, 0, -1, 0, -1},  {0, 0, -1, 0, 0},   {0, 0, -1, 0, 6},   {0, 0, -1, 0, 12},  {0, 0, -1, 0, 18},
                {0, 0, -1, 0, 24},  {0, 0, -1, 0, 30},  {0, 0, -1, 0, 36},  {0, 0, -1, 0, 44},  {0, 0, -1, -1, -1},
                {0, 0, -1, 20, -1}, {0, 0, -1, 10, -1}, {0, 0, -1, 4, -1},  {4, 0, -1, 0, -1},  {10, 0, -1, 0, -1},
                {0, 6, -1, 0, -1},  {20, 0, -1, 0, -1}, {0, 14, -1, 0, -1}, {35, 0, -1, 0, -1}, {0, 25, -1, 0, -1},
                {60, 0, -1, 0, -1}, {40, 0, 0, 0, -1},  {45, 0, 5, 0, -1},  {50, 0, 10, 0, -1}, {55, 0, 15, 0, -1},
                {60, 0, 20, 0, -1}, {65, 0, 25, 0, -1}};
            int chosen = -1, best_hit = -1, best = 0;
            Keys chosen_keys, best_keys;
            for (int i = 0; i < static_cast<int>(std::size(plans)); ++i) {
                Keys first;
                const int hit = first_hit(g, p, threats, discs, spikes, plans[i].wait, plans[i].back, plans[i].jump_at,
                                          plans[i].walk_for, plans[i].hop_at, horizon, &first);
                if (hit == 0) {
                    chosen = i;
                    chosen_keys = first;
                    break;
                }
                if (hit > best_hit) {
                    best_hit = hit;
                    best = i;
                    best_keys = first;
                }
            }
            if (chosen < 0) {
                chosen = best;
                chosen_keys = best_keys;
            }
            if (std::getenv("SOLVE_DEBUG"))
                std::cout << "frame " << g.frame_number() << " at " << p.x << "," << p.y << " threats " << threats.size()
                          << " discs " << discs.size() << " plan " << chosen << " best hit " << best_hit << "\n";
            k = chosen == 0 ? walk_on() : chosen_keys;
        }
        // The arrows: on the line, the arrow's direction for one frame.
        if (d_main* d = g.first<d_main>())
            g.each<d_button_prompt>([&](d_button_prompt& pr) {
                if (pr.y < d->y || pr.y > d->y + 100 + pr.additional_reaction_space) return;
                const long a = std::lround(pr.image_angle);
                if (a == 0) {
                    k.right = true;
                    k.left = false;
                } else if (a == 180) {
                    k.left = true;
                    k.right = false;
                } else {
                    k.jump = true;
                }
            });
        walker.jump_was_held = k.jump;
        return k;
    }
};

// Mr Dance: walk to the button that moves the puppet toward the switch; under a step, push it
// against the step, jump it, and push it on while it is in the air.
struct PuppetRule {
    Keys step(Game& g, player& p) {
        Keys k;
        mr_dance* m = g.first<mr_dance>();
        Instance* sw = first_named(g, "mr_boss_switch");
        if (!m || !sw) return k;
        std::vector<mr_dance_button*> buttons;
        g.each<mr_dance_button>([&](mr_dance_button& b) { buttons.push_back(&b); });
        auto button_for = [&](double xmove, double ymove) -> mr_dance_button* {
            for (auto* b : buttons)
                if (b->effect_xmove == xmove && b->effect_ymove == ymove) return b;
            return nullptr;
        };
        const double dx = sw->x - m->x;
        const bool below = m->y > sw->y + 40;
        mr_dance_button* want = nullptr;
        if (!m->enabled) return k;
        if (below && m->grounded && std::fabs(m->hspeed) < 0.5 && !m->place_free(m->x + (dx > 0 ? 8 : -8), m->y))
            want = button_for(0, -20);  // against the step: jump
        else if (dx > 25) want = button_for(2, 0);
        else if (dx < -25) want = button_for(-2, 0);
        if (!want) return k;
        const double target = want->x + 30;
        steer(k, p.x, target, 6);
        return k;
    }
};

std::string killer_name(Game& g) {
    const double k = g.state<Globals>().last_death_by;
    if (k < 0 || k >= static_cast<double>(g.kinds.size())) return "?";
    return g.kinds.info(static_cast<KindId>(k)).name;
}

int run(const std::string& room, int difficulty, uint64_t seed, int frames, const std::string& out_path, bool verbose,
        const std::string& via) {
    HeadlessOptions o;
    Backends b = make_headless_backends(o);
    auto input = std::static_pointer_cast<ScriptedInput>(b.input);
    Game g(std::move(b));
    setup_game(g);
    input->set_room_source([&g] { return g.room_name(); });
    const RoomId id = g.room_id(room);
    if (id == no_room) {
        std::cerr << "unknown room " << room << "\n";
        return 2;
    }
    std::ofstream out(out_path);
    out << "# " << room << " at difficulty " << difficulty << ", played by varnok-solve-boss\n";
    Bot bot{g, *input, out};
    g.rng.set_seed(seed);
    start_run(g, id);
    progress_globals(g).save_difficulty = difficulty;
    if (std::getenv("SOLVE_WATER")) progress_globals(g).save_pump_is_inverted = true;
    g.restart_room();
    DanceRule dance;
    WaterRule water;
    const int verbose_every = std::getenv("SOLVE_EVERY") ? std::atoi(std::getenv("SOLVE_EVERY")) : 120;
    PromptRule prompts;
    PuppetRule puppets;
    WalkRule walk;
    {
        // "J:X,Y" a ledge reached by a jump, "W:X,Y" one walked to; separated by spaces.
        std::istringstream ws(via);
        for (std::string t; ws >> t;) {
            Walker::Way w{};
            char c = 0, colon = 0, comma = 0;
            std::istringstream ts(t);
            if (ts >> c >> colon >> w.x >> comma >> w.y && colon == ':' && comma == ',' && (c == 'J' || c == 'W')) {
                w.jump = c == 'J';
                walk.ways.push_back(w);
            } else {
                std::cerr << "bad waypoint " << t << "\n";
                return 2;
            }
        }
        walk.walker.ways = &walk.ways;
        walk.spike = g.kinds.find("spike_permanent");
    }
    if (const char* m = std::getenv("SOLVE_MARGIN")) water.margin = std::atof(m);
    // SOLVE_START_WAIT=N: the walk starts N frames late (Squid's draws then meet other moments).
    const int start_wait = std::getenv("SOLVE_START_WAIT") ? std::atoi(std::getenv("SOLVE_START_WAIT")) : 0;
    int deaths = 0, won = -1;
    bool was_dead = false;
    for (int f = 0; f < frames && !g.ended(); ++f) {
        if (g.room_name() != room) {
            won = f;
            break;
        }
        if (player* p = find_player(g)) {
            Keys k;
            if (p->dead == -1 && p->victory == -1) {
                if (room == "B_11_level_disco_boss_battle") k = dance.step(g, *p);
                if (room == "C_14_underw_boss_fight") k = water.step(g, *p);
                if (room == "test_dance_prompts") k = prompts.step(g, *p);
                if (first_named(g, "mr_dance")) k = puppets.step(g, *p);
                if (!walk.ways.empty() && f >= start_wait) k = walk.step(g, *p);
            }
            if (p->victory >= 0) k = Keys{};
            bot.apply(k);
            const bool dead = p->dead != -1;
            if (dead && !was_dead) {
                ++deaths;
                walk.walker.restart();
                walk.beats.clear();
                danceboss_head* h = g.first<danceboss_head>();
                std::cout << "death at frame " << g.frame_number() << " phase " << (h ? h->phase : 0) << " hp "
                          << (h ? h->hp : 0) << " at " << p->x << "," << p->y << " by "
                          << killer_name(g) << "\n";
            }
            was_dead = dead;
            if (verbose && g.frame_number() % verbose_every == 0) {
                danceboss_head* h = g.first<danceboss_head>();
                std::cout << "frame " << g.frame_number() << " snail " << p->x << "," << p->y << " gun " << p->gun_equipped;
                if (h) std::cout << " head " << h->x << "," << h->y << " phase " << h->phase << " hp " << h->hp << "/" << h->hp_max;
                if (mr_dance* m = g.first<mr_dance>())
                    std::cout << " puppet " << m->x << "," << m->y << " " << m->hspeed << " grounded " << m->grounded
                              << " missiles " << g.count<missile>();
                if (waterboss* w = g.first<waterboss>())
                    std::cout << " squid " << w->x << "," << w->y << " hp " << w->hp << " path " << w->path_position
                              << " tentacles " << g.count<tentacle>() << " ink " << g.count<ink>();
                std::cout << " difficulty " << g.state<Globals>().save_difficulty;
                std::cout << "\n";
            }
        }
        g.frame(true);
    }
    bot.apply(Keys{});
    std::cout << "left the room at frame " << won << " after " << deaths << " deaths\n";
    return won >= 0 ? 0 : 1;
}

}  // namespace
}  // namespace vk

int main(int argc, char** argv) {
    std::string room, out = "solution.txt", via;
    int difficulty = 0, frames = 20000;
    uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--room") room = v;
        else if (a == "--difficulty") difficulty = std::stoi(v);
        else if (a == "--out") out = v;
        else if (a == "--seed") seed = std::stoull(v);
        else if (a == "--frames") frames = std::stoi(v);
        else if (a == "--via") via = v;
    }
    if (room.empty()) {
        std::cerr << "usage: varnok-solve-boss --room NAME --difficulty D --out FILE [--seed S] [--frames N] [--via WAYPOINTS]\n";
        return 2;
    }
    return vk::run(room, difficulty, seed, frames, out, std::getenv("SOLVE_VERBOSE") != nullptr, via);
}
