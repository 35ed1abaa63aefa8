// Squid's tunings for kinds of rooms: each preset is a kind derived from `ai_general` whose create
// operation runs the general one and then overwrites a few settings. Everything else (the
// predictor, the traps, the reset, every lookup by `ai_general`) is inherited.
#include "ai/ai_presets.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "ai/ai_general.hpp"
#include "core/globals.hpp"

namespace vk {

namespace {

constexpr double keep = std::numeric_limits<double>::quiet_NaN();

struct PresetRow {
    const char* name;
    // Trap chances; `keep` leaves the general default.
    double ground, wall, ceiling, air_cat, badball, ice_drop, fireworks, laser;
    // Added to the horizon taken from the difficulty, per difficulty 0 to 3.
    std::array<int, 4> frames_ahead_add;
    // The multiplier per difficulty, or `keep`.
    std::array<double, 4> multi;
    // The imagined inputs: jump chance, releases, stop, start, turn-around.
    double jump, releases, stop, start, turn_around;
};

constexpr std::array<int, 4> none{0, 0, 0, 0};
constexpr std::array<double, 4> table_multi{keep, keep, keep, keep};

constexpr PresetRow presets[] = {
    // name                          ground  wall   ceiling air cat badball ice    fireworks laser
    {"ai_level_lasers",              keep,   keep,  keep,   keep,  keep,   keep,  keep,     0.014, none, table_multi, keep, keep, keep, keep, keep},
    {"ai_level_disco_boss",          keep,   keep,  keep,   keep,  keep,   keep,  keep,     0.015, none, table_multi, keep, keep, keep, keep, keep},
    {"ai_spikes",                    0.06,   keep,  keep,   keep,  keep,   keep,  keep,     keep,  none, table_multi, keep, keep, keep, keep, keep},
    {"ai_lots_of_spikes",            0.2,    0.2,   0.2,    0.2,   keep,   keep,  keep,     keep,  none, table_multi, keep, keep, keep, keep, keep},
    {"ai_dodge_underwater",          0.08,   keep,  keep,   0.03,  keep,   keep,  keep,     keep,  {10, 15, 15, 10}, {0.6, 0.65, 0.75, 0.8}, keep, keep, keep, keep, keep},
    {"ai_racing",                    keep,   keep,  keep,   0.01,  keep,   keep,  keep,     keep,  none, table_multi, keep, keep, keep, keep, keep},
    {"ai_occasional_spike",          0.02,   0.02,  0.02,   keep,  keep,   keep,  keep,     keep,  none, table_multi, keep, keep, keep, keep, keep},
    {"ai_occasional_spike_rare",     0.005,  0.01,  0.04,   keep,  keep,   keep,  keep,     keep,  none, table_multi, keep, keep, keep, keep, keep},
    {"ai_level_02",                  0.025,  0.05,  1,      keep,  keep,   keep,  keep,     keep,  none, table_multi, keep, keep, keep, keep, keep},
    {"ai_level_conveyor_tower",      0.1,    0.1,   0.2,    keep,  keep,   keep,  keep,     keep,  none, table_multi, 0.7, 2, 0.5, 0.5, 0.3},
    {"ai_level_03",                  0.02,   0.04,  0.5,    0.1,   keep,   keep,  keep,     keep,  none, table_multi, keep, keep, keep, keep, keep},
    {"ai_level_underwater",          0,      0,     0,      0,     keep,   keep,  keep,     keep,  {10, 10, 10, 10}, table_multi, keep, keep, keep, keep, keep},
    {"ai_level_04",                  0.04,   0.04,  0.5,    keep,  keep,   keep,  keep,     keep,  none, table_multi, keep, keep, keep, keep, keep},
    {"ai_level_laser_balls",         0,      0,     0,      keep,  0.01,   keep,  keep,     keep,  {15, 15, 15, 15}, table_multi, keep, keep, keep, keep, keep},
    {"ai_level_winter",              0,      0,     0,      keep,  0,      0.15,  keep,     keep,  none, table_multi, keep, keep, 0.4, 0, keep},
    {"ai_level_winter_fireworks_01", 0,      0,     0,      keep,  0,      0.15,  0.015,    keep,  none, table_multi, keep, keep, 0.4, 0, keep},
    {"ai_level_winter_fireworks_02", 0,      0,     0,      keep,  0.008,  0.15,  0.08,     keep,  none, table_multi, keep, keep, 0.5, 0.65, keep},
    {"ai_engame_lasers",             0,      0,     0,      keep,  keep,   keep,  keep,     0.03,  none, table_multi, keep, keep, keep, keep, keep},
    {"ai_glitchy_winter",            0.003,  0.003, 0.003,  keep,  keep,   0.1,   keep,     keep,  none, table_multi, keep, keep, keep, keep, keep},
};
constexpr int preset_count = static_cast<int>(sizeof(presets) / sizeof(presets[0]));
static_assert(preset_count == 19);

void set(double& field, double value) {
    if (!std::isnan(value)) field = value;
}

void apply_preset(ai_general& ai, const PresetRow& row) {
    set(ai.setting_ground_spike_probability, row.ground);
    set(ai.setting_wall_spike_probability, row.wall);
    set(ai.setting_ceiling_spike_probability, row.ceiling);
    set(ai.setting_air_cat_probability, row.air_cat);
    set(ai.setting_badball_probability, row.badball);
    set(ai.setting_ice_spike_down_probability, row.ice_drop);
    set(ai.setting_fireworks_probability, row.fireworks);
    set(ai.setting_laser_probability, row.laser);
    const int d = ai.game().state<Globals>().save_difficulty;
    const size_t di = d >= 0 && d <= 3 ? static_cast<size_t>(d) : 0;
    ai.setting_calculate_frames_ahead += row.frames_ahead_add[di];
    set(ai.difficulty_multi, row.multi[di]);
    set(ai.setting_jump_probability, row.jump);
    if (!std::isnan(row.releases)) ai.setting_release_jumps = static_cast<int>(row.releases);
    set(ai.setting_stop_probability, row.stop);
    set(ai.setting_start_probability, row.start);
    set(ai.setting_turnaround_probability, row.turn_around);
}

// One kind per row: the general create operation, then the row.
template <int N>
class ai_preset final : public ai_general {
public:
    void create() override {
        ai_general::create();
        apply_preset(*this, presets[N]);
    }
};

template <int... N>
void register_all(Game& g, std::integer_sequence<int, N...>) {
    (g.kinds.add<ai_preset<N>, ai_general>(presets[N].name), ...);
}

}  // namespace

std::vector<std::string> ai_preset_names() {
    std::vector<std::string> out;
    for (const PresetRow& r : presets) out.emplace_back(r.name);
    return out;
}

void register_ai_presets(Game& g) { register_all(g, std::make_integer_sequence<int, preset_count>{}); }

}  // namespace vk
