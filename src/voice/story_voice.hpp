#pragma once
#include <string>

#include "runtime/game.hpp"
#include "voice/voice_triggers.hpp"

namespace vk {

// Squid's lines of the story rooms, timed by the snail's progress, and the story effects they
// start: the light pain, the history scene's drones, the after-boss walls, the dropped heart.

// Start scripts handed to story lines. The light pain (`light_suffering` at 1 with its music) in a
// story room only, or anywhere; the drones of the history scene set out (they wait hidden).
void start_light_suffering(Game& g);
void start_light_suffering_silent(Game& g);
void story_launch_drones(Game& g);

// A sequence object of the story rooms: counts the frames in which Squid is silent.
class aivl_story_scene : public Instance {
public:
    aivl_story_scene() { visible = false; }
    double wait_timer = 0;
};

// The first story room: silences whatever was playing, then its line after 240 silent frames.
class aivl_s_intro_1 : public aivl_story_scene {
public:
    void create() override;
    void step() override;
};
// Counts silent frames and says nothing.
class aivl_s_intro_2 : public aivl_story_scene {
public:
    void step() override;
};
class aivl_s_intro_3 : public aivl_story_scene {
public:
    void step() override;
};
class aivl_s_intro_4 : public aivl_story_scene {
public:
    void step() override;
};
// The pain room: its lines 30 silent frames apart, the light pain rising from the ninth, and on a
// first play the room ends by itself (recorded as beaten); a beaten room loses its doors instead.
class aivl_s_intro_5 : public aivl_story_scene {
public:
    bool activate_torture = false;
    bool looked_at_room = false;
    void step() override;
};
class aivl_s_after_intro : public aivl_story_scene {
public:
    void step() override;
};

class aivl_t_intro_2 : public aivl_trigger_parent {
public:
    void user(int n) override;
};
class aivl_t_intro_3 : public aivl_trigger_parent {
public:
    void user(int n) override;
};

// A region that queues one key at its entry or while inside (the story's plain regions, one kind
// each, listed in story_voice.cpp).
struct StoryKeyRegion {
    const char* kind;
    const char* key;
    int operation;  // 0 entry, 1 inside
    double into_delay;
};
class aivl_story_key_region : public aivl_trigger_parent {
public:
    const StoryKeyRegion* spec = nullptr;
    void user(int n) override;
};

class aivl_t_nested_sim_brain_room : public aivl_trigger_parent {
public:
    void user(int n) override;
};
class aivl_t_nested_sim_3 : public aivl_trigger_parent {
public:
    void user(int n) override;
};
class aivl_t_story_evolution_5 : public aivl_trigger_parent {
public:
    aivl_t_story_evolution_5() { into_trigger_delay = 2; }
    void step() override;
    void user(int n) override;
};
class aivl_t_story_history_2 : public aivl_trigger_parent {
public:
    void user(int n) override;
};
class aivl_t_story_history_3 : public aivl_trigger_parent {
public:
    void user(int n) override;
};

// The repeating-history room: one line per visit (the first with the doors in place), the later
// lines only when the snail came back in through the room's own exit.
class aivl_D_timeline : public Instance {
public:
    aivl_D_timeline() { visible = false; }
    bool has_played_intro = false;
    void create() override;
    void step() override;
};

// The room after the final boss.
class aivl_t_story_after_boss_teaser : public aivl_trigger_parent {
public:
    void user(int n) override;
};
class aivl_t_story_after_boss_stay : public aivl_trigger_parent {
public:
    double saytimer = 200;
    double saidlines = 0;
    void user(int n) override;
};
class aivl_t_story_after_boss_leave : public aivl_trigger_parent {
public:
    void create() override;
    void user(int n) override;
};
class aivl_t_story_after_boss_leave_heart1 : public aivl_trigger_parent {
public:
    void create() override;
    void user(int n) override;
};
class aivl_t_story_after_boss_leave_heart2 : public aivl_trigger_parent {
public:
    void create() override;
    void user(int n) override;
};

// The secret room after the final boss.
class aivlt_secafboss_01 : public aivl_trigger_parent {
public:
    std::string vl_keyword = "secafboss_afterread_01";
    void user(int n) override;
};
class aivlt_secafboss_02 : public aivl_trigger_parent {
public:
    double delay = 120;
    void user(int n) override;
};
class aivlt_secafboss_03 : public aivl_trigger_parent {
public:
    void user(int n) override;
};

void register_story_voice(Game& g);

}  // namespace vk
