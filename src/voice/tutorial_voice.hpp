#pragma once
#include "runtime/game.hpp"
#include "voice/voice_triggers.hpp"

namespace vk {

// Squid's lines of the tutorial rooms, the skill test that measures the player and the results
// room that sets the difficulty from it.

// The first room: no generic death comment; the hat comment once, unless Squid was just reset
// (the reset fades into this room from InBrain_Controlroom); the returning and reboot lines at the
// level start.
class aivl_very_first_level : public aivl_package_parent {
public:
    bool tried_commenting_on_hats = false;
    void step() override;
    void user(int n) override;
};

// Plays the tutorial's introduction (with Squid's face at the camera centre) while inside.
class aivl_t_intro : public aivl_trigger_parent {
public:
    aivl_t_intro() { into_trigger_delay = 0; }
    void user(int n) override;
};

// Nudges a snail that stays below the first ledge: three lines, each waiting its threshold of
// frames inside after the one before.
class aivl_t_intro_get_up : public aivl_trigger_parent {
public:
    void user(int n) override;
};

// The tips for a jump that will not work: after 7 deaths the second half of the double-jump line,
// after 25 the whole line again; each tip waits its own timeout before the next entry may give one.
class aivl_impossible_jump1 : public aivl_trigger_parent {
public:
    bool tip1_given = false;
    double tip_timeout = 300;
    void step() override;
    void user(int n) override;
};

// The low-jump room: its goal line while Squid is silent, and one new line per death (fourteen).
class aivl_t_low_jump : public aivl_package_parent {
public:
    void step() override;
    void user(int n) override;
};

// The low jump made: a line by how many deaths it took.
class aivl_t_low_jump_sucess : public aivl_trigger_parent {
public:
    void user(int n) override;
};

class aivl_t_before_test : public aivl_trigger_parent {
public:
    void user(int n) override;
};

// The skill test: the opening and start lines, the race (doors open, arrows on, the music) and
// its timing into `measured_difficulty`, the idle lines; a room beaten before skips it all.
class aivl_p_skill_test : public Instance {
public:
    aivl_p_skill_test() { visible = false; }
    double wait_timer = 0;
    double measure_time = 0;
    bool race_started = false;
    bool dont_perform_skill_test = false;
    bool played_opening = false;
    bool first_frame_done = false;

    void create() override;
    void step() override;
};

// Frames of the race that still give each difficulty (below 700: 3, below 1000: 2, below 1700: 1).
int skill_test_difficulty(double race_frames);

class aivl_t_skill_test_in_hole : public aivl_trigger_parent {
public:
    void user(int n) override;
};
class aivl_t_skill_test_double_jump : public aivl_trigger_parent {
public:
    aivl_t_skill_test_double_jump() { into_trigger_delay = 0; }
    void user(int n) override;
};
class aivl_t_skill_test_get_up : public aivl_trigger_parent {
public:
    void user(int n) override;
};
class aivl_t_skill_test_percision : public aivl_trigger_parent {
public:
    aivl_t_skill_test_percision() { into_trigger_delay = 0; }
    void user(int n) override;
};
class aivl_t_skill_test_before_goal : public aivl_trigger_parent {
public:
    void user(int n) override;
};

// The results room: arriving from the skill test with automatic difficulty on, the measured
// difficulty becomes the saved one (without a difficulty-change comment) and Squid states it;
// otherwise the doors simply open.
class aivl_p_test_results : public Instance {
public:
    aivl_p_test_results() { visible = false; }
    double wait_timer = 0;
    bool stated_difficulty = false;
    bool autodifficulty_when_room_was_started = false;

    void create() override;
    void step() override;
};

// The result line of a measured difficulty: "tutorial_test-difficulty:" and d + 1.
std::string test_result_key(int difficulty);
// Whether a measured value is a difficulty the results room may apply (never measured is -1, a
// result that must not count -10).
bool measured_difficulty_applies(int measured);

void register_tutorial_voice(Game& g);

}  // namespace vk

namespace vk {

// The staged movement tutorial: each stage advances by creating the next and removing itself.
// The sums are shared by the stages (`TutorialSums`, reset by stage 1). The wobble-stick usage stays
// 0: the input has no such stick.
struct TutorialSums {
    double tut_player_xmovement = 0, tut_player_ymovement = 0, tut_whobble_usage = 0;
    double tut_performed_double_jump = 0, tutorial_time = 0;
};

class aivl_tutorial_stage : public Instance {
public:
    aivl_tutorial_stage() { visible = false; }
    double wait_timer = 0;
protected:
    // Adds this frame's movement, air-jump frames and time to the sums.
    void measure();
    // Counts the frame when Squid is silent; true when a line is playing.
    bool talking();
    template <class Next>
    void advance();
};

class aivl_p_tutorial_01_move : public aivl_tutorial_stage {
public:
    void create() override;
    void step() override;
};
class aivl_p_tutorial_02_jump : public aivl_tutorial_stage {
public:
    void step() override;
};
class aivl_p_tutorial_03_jumphigh : public aivl_tutorial_stage {
public:
    double jump_height = 0, jump_height_max = 0;
    bool measure_jumping = false;
    void step() override;
};
class aivl_p_tutorial_04_jumplow : public aivl_tutorial_stage {
public:
    double jump_height = 10000, jump_height_min = 10000;
    void step() override;
};
class aivl_p_tutorial_05_basicsdone : public aivl_tutorial_stage {
public:
    bool spoke = false;
    void step() override;
};

void register_staged_tutorial(Game& g);

}  // namespace vk
