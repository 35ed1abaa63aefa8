#pragma once
// Stand-ins for the kinds of higher subsystems that the level styler's per-frame work reads or
// raises by name: the snail (`dead`, `victory`), the beat receivers, the conveyors, the
// community-level marker and the fade. Each is registered only when the game has no kind of that
// name yet.
#include <gtest/gtest.h>

#include <string>

#include "runtime/game.hpp"

namespace vk::test {

class fake_snail : public Instance {
public:
    double dead = -1, victory = -1;
};

// Counts its beat hook (user operation 0). One class per name, since a class names one kind.
template <int N>
class fake_beat_receiver : public Instance {
public:
    int beats = 0;
    double jumpcounter = 0;
    void user(int n) override {
        if (n == 0) ++beats;
    }
};
using fake_disco_light = fake_beat_receiver<0>;
using fake_disco_laser = fake_beat_receiver<1>;
using fake_dance_driver = fake_beat_receiver<2>;
using fake_danceboss_head = fake_beat_receiver<3>;

template <int N>
class fake_prop : public Instance {};
using fake_conveyor = fake_prop<0>;
using fake_conveyor_end = fake_prop<1>;
using fake_community_marker = fake_prop<2>;

class fake_transition : public Instance {
public:
    double blend = 0;
};

template <class K>
bool add_fake(Game& g, const char* name) {
    if (g.kinds.find(name) != no_kind) return false;
    g.kinds.add<K>(name);
    return true;
}

// True when every stand-in was registered here (no real kind of those names exists yet), so that
// tests may look at the stand-ins' own counters.
inline bool register_styler_fakes(Game& g) {
    bool all = true;
    if (add_fake<fake_snail>(g, "player")) {
        g.kinds.field<fake_snail>("dead", &fake_snail::dead);
        g.kinds.field<fake_snail>("victory", &fake_snail::victory);
    } else {
        all = false;
    }
    all &= add_fake<fake_disco_light>(g, "disco_light");
    all &= add_fake<fake_disco_laser>(g, "disco_laser");
    all &= add_fake<fake_dance_driver>(g, "d_main");
    if (add_fake<fake_danceboss_head>(g, "danceboss_head"))
        g.kinds.field<fake_danceboss_head>("jumpcounter", &fake_danceboss_head::jumpcounter);
    else
        all = false;
    all &= add_fake<fake_conveyor>(g, "conveyor_belt");
    all &= add_fake<fake_conveyor_end>(g, "conveyor_belt_ending");
    all &= add_fake<fake_community_marker>(g, "in_community_level");
    // The fade is read by name either way, so a real one does not count against the receivers.
    if (add_fake<fake_transition>(g, "level_transition"))
        g.kinds.field<fake_transition>("blend", &fake_transition::blend);
    return all;
}

// A numeric field of an instance by name, so that the tests read a real kind the same way.
inline void set_field(Game& g, Instance& i, const std::string& name, double v) {
    const FieldDesc* f = g.kinds.find_field(i.kind(), name);
    ASSERT_NE(f, nullptr) << name;
    f->set(i, Value(v));
}
inline double get_field(Game& g, Instance& i, const std::string& name) {
    const FieldDesc* f = g.kinds.find_field(i.kind(), name);
    return f ? f->get(i).real() : -12345;
}

}  // namespace vk::test
