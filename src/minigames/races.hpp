#pragma once
#include <cstdint>
#include <vector>

#include "elements/enemy_common.hpp"
#include "runtime/game.hpp"

namespace vk {

// The races: a baby squid paddles along a fixed path to a finish line as soon as the snail first
// moves, fast at the start and slower toward the end. The snail touching the line first pops the
// squid; the squid touching it first kills the snail with the race-lost code. PlayerGlobals'
// `race_ended` says whether either has happened (the room reset clears it).

class r_squid : public Instance {
public:
    double path = 16;           // the race path's number (race_path_NN), or the editor path id
    double path_id = 0;         // community levels: the editor path to ride
    double path_speedy = 7;     // base speed in px per frame
    bool enabled = false;
    double particletraveldist = 0;
    double xlast = 0, ylast = 0;
    double paddletime = 0;
    double moved = 0;           // distance moved in the last frame, for the paddles
    uint32_t col = 0xFFFFFF;
    LoopVoice whirr;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void user(int n) override;  // 0: pop
    void draw() override;
    void room_end() override;
    void clean_up() override;
};

// The squid's path speed at path position t (0 start, 1 end).
double race_squid_speed(double path_speedy, double t);
// The squid's base speed in a race room by difficulty and run; 0 for a room without a race.
double race_room_speed(const std::string& room, int difficulty, bool water_run);
// The race paths by number: their registered name.
std::string race_path_name(int number);

class r_finish_line : public Instance {
public:
    uint32_t col = 0xFFFFFF;
    void create() override;
    void on_alarm(int n) override;
    void draw() override;
    void touch_player(Instance& p);
    void touch_squid(Instance& squid);
};

class race_arrow : public Instance {
public:
    bool enabled = false;
    uint32_t col_main = 0xFFFFFF;
    uint32_t col_now = 0x000000;
    double time = 0;
    double decal_sprite = -1;  // community levels: 0 arrow ... 9 key
    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
};

void register_races(Game& g);

}  // namespace vk
