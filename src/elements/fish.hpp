#pragma once
#include <cstdint>

#include "elements/enemy_common.hpp"
#include "runtime/game.hpp"

namespace vk {

// Sea creatures that time themselves by Squid's horizon F (`setting_calculate_frames_ahead` of the
// room's AI, 60 without one). Both kill the snail on touch and cannot be hurt.

// Swims a straight line through its base point, turning at walls, editor doors and glass 30 px
// ahead; speeds up for F frames when the snail or the predicted spot comes onto its line within
// `speedup_speed` x F px ahead, or when a shot hits it while it cruises. The room reset leaves it.
class fish : public Instance {
public:
    double basic_speed = 2;
    double speedup_speed = 14;
    double wiggle_strength = 10;
    double base_x = 0, base_y = 0, base_dir = 0, base_speed = 2;
    int speedup_timer = -1;
    double fishwhiggletime = 0, fishwiggle = 0, wingwiggle = 0;
    double scale = 1, warncol = 0, warncol_target = 0;
    uint32_t col = 0, warncol_col = 0;
    bool landed_kill = false;
    double lethal = 1;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;

    // A shot meeting it: a cruising fish swallows the shot and speeds up; a sped-up one lets it by.
    void hit_by_shot(Instance& shot);

private:
    void start_speedup(int frames_ahead);
};
// The editor's hand-over: base speed and direction and the base point from the placement.
void prepforplay_fish(fish& f);

// Floats until the predicted spot lies within `attack_range` in clear sight (no wall, editor door
// or glass between), then dashes there so that it arrives in F frames, and waits again. Throws
// shots back.
class jellyfish : public Instance, public Wobble {
public:
    double attack_range = 225;
    bool ready_to_attack = true;
    double attack_x = 0, attack_y = 0, attack_speed = 0;
    bool has_attack_spot = false;  // an attack spot has been set (the prediction line shows then)
    double size = 1, size_target = 1;
    double warncol = 0, warncol_target = 0;
    uint32_t col = 0, warncol_col = 0, prediction_line_col = 0xFFFFFF;
    double prediction_flash = 0;
    double tent1_angle = 0, tent2_angle = 0, tent3_angle = 0;
    double time = 0;
    bool landed_kill = false;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void animation_end() override;
    void draw() override;

    void hit_by_shot(Instance& shot);
};
// The slowest dash: a spot only a few pixels off is still reached.
inline constexpr double jellyfish_min_attack_speed = 0.5;

// The room's AI horizon F: `setting_calculate_frames_ahead` of the room's `ai_general`, 60 when the
// room has none.
int ai_frames_ahead(Game& g);
// The room's AI instance (`ai_general` or a kind of it), or nullptr.
Instance* room_ai(Game& g);

}  // namespace vk
