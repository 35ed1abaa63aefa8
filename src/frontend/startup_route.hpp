#pragma once
#include <cstdint>
#include <vector>

#include "runtime/game.hpp"
#include "styling/quality.hpp"

namespace vk {

// The start-up route: `empty_start_room` -> (first start: `performance_check`) -> `qelt_room` ->
// `login_room` -> `disclaimer_photoepilepsy` -> `main_menu_dark` -> the chosen slot's room.


// The seconds of the calendar year now, from the system's local time.
int64_t seconds_of_year(Game& g);

// Whether a `SwitchSaveSlotTiming` stamp asks for the direct way to the start screen: only a stamp
// 0 to 2 seconds in the past counts (a stamp from the end of the previous year gives a negative
// difference and does not). The stamp is read as a time like any other, 0 included, so a start in
// the first two seconds of a year takes the direct way with the reset stamp.
bool switch_save_slot_stamp_fresh(int64_t stamp, int64_t now);

// Decides the route on its fourth frame in `empty_start_room`; on the first start it measures the
// quality presets in `performance_check` with real frame times from the Clock backend and keeps the
// highest that holds 55 frames per second. Persistent until it hands over. Its step runs before the
// room's other objects' steps only by creation order; it reads the clock in its step, so the frame
// time it sums is the time from one of its steps to the next.
class performance_optimizer : public Instance {
public:
    performance_optimizer();

    int event = 0;
    int event_timer = 0;
    int frames_measured = 0;
    int64_t time_measured = 0;        // microseconds of the current pass
    int64_t time_measured_total = 0;  // microseconds of the whole run, for the bar
    double fps_measured = 0;
    int measure_for_sec = 2;
    double target_fps_minimum = 55;
    int64_t time_measured_total_max = (2 * 4 + 3) * 1000000LL;
    bool enabled = true;

    void create() override;
    void step() override;
    void draw() override;

private:
    void decide_route();
    void burst();
    void hand_over();
    int64_t last_step_us_ = -1;
    // Without spawners in the room: the squares of the last burst, drawn in their place (cosmetic).
    std::vector<double> gibs_;
};

// The loading splash of `qelt_room`: on the frame that finds `drawTimes` below 0 it removes itself
// and the room changes to `login_room`.
class GameStartControl : public Instance {
public:
    int drawTimes = 180;
    void step() override;
    void draw_gui() override;
};

// The photosensitivity room's object: draws nothing; asks for the fade to the start screen from
// its first frame (the fade starts once the incoming one has ended).
class epilepsy_warning : public Instance {
public:
    int timer = 0, minimum_wait_timer = 0;
    void begin_step() override;
};

void register_startup_route(Game& g);

}  // namespace vk
