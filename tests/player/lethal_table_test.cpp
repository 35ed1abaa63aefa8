// The lethal table and the pickups: what one touch of each kind does to the snail.
#include <gtest/gtest.h>

#include "runtime/by_name.hpp"
#include "player/player_death.hpp"
#include "snail_support.hpp"

namespace vk {
namespace {

using test::SnailRoom;

// test_flat with the kinds of later subsystems stood in for by boxes under their own names.
struct TouchRoom : SnailRoom {
    TouchRoom() : SnailRoom("test_flat") {
        test::ensure_box_kind<10>(g, "spike");
        test::ensure_box_kind<11>(g, "lasertrap");
        test::ensure_box_kind<12>(g, "disco_laser");
        test::ensure_box_kind<13>(g, "firewall");
        test::ensure_box_kind<14>(g, "sh_gun");
        test::ensure_box_kind<15>(g, "sh_guneditor");
        bind_player_collisions(g);
        frames(2);
    }
    // Puts one instance of the kind at (x, 1000) with the given fields and runs one frame.
    Instance* touch(const char* kind, double x, std::initializer_list<std::pair<const char*, double>> fields,
                    double angle = 0) {
        Instance* i = g.create_by_name(kind, x, 1000, "Traps");
        i->image_angle = angle;
        for (auto& [f, v] : fields) set_field(*i, f, v);
        frames();
        return i;
    }
};

TEST(LethalTable, GuardsCausesAndBursts) {
    struct Case {
        const char* what;
        const char* kind;
        double x;  // the snail stands at 300
        std::vector<std::pair<const char*, double>> fields;
        double angle;
        bool heart_fixed;
        bool dies;
        double burst;
        double cause;  // -1000: the touched kind
        bool flash;
    } cases[] = {
        {"a spike whose timer ran out", "spike", 300, {{"timer", 0}}, 0, false, false, 0, 0, false},
        {"a spike with its timer", "spike", 300, {{"timer", 3}}, 30, false, true, 120, -1000, true},
        {"a laser trap, the snail more than 30 px right", "lasertrap", 260, {{"active", 1}}, 0, false, true, 0, -1000, true},
        {"a laser trap, the snail beside it", "lasertrap", 290, {{"active", 1}}, 0, false, true, 180, -1000, true},
        {"a laser trap switched off", "lasertrap", 300, {{"active", 0}}, 0, false, false, 0, 0, false},
        {"the always-on disco laser", "disco_laser", 300, {{"enabled", 1}, {"interval", 0}}, 45, false, true, 180, -17.5, true},
        {"a switching disco laser", "disco_laser", 300, {{"enabled", 1}, {"interval", 2}}, 45, false, true, 180, -1000, true},
        {"the firewall", "firewall", 300, {}, 0, false, true, 180, -1000, false},
        {"the firewall once the heart is fixed", "firewall", 300, {}, 0, true, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchRoom r;
        r.g.state<Globals>().save_heart_fixed = c.heart_fixed;
        Instance* k = r.g.create_by_name(c.kind, c.x, 1000, "Traps");
        k->image_angle = c.angle;
        for (auto& [f, v] : c.fields) set_field(*k, f, v);
        r.frames();
        player* p = r.p();
        EXPECT_EQ(p->dead >= 0, c.dies);
        EXPECT_EQ(r.g.count(r.g.kinds.find("death_feedback")), c.flash ? 1 : 0);
        if (!c.dies) continue;
        EXPECT_NEAR(p->death_direction, c.burst, 1e-9);
        EXPECT_DOUBLE_EQ(r.gl().last_death_by, c.cause == -1000 ? k->kind() : c.cause);
        if (std::string(c.kind) == "spike") {
            EXPECT_DOUBLE_EQ(r.gl().last_death_by_image_anlge, c.angle);
            EXPECT_DOUBLE_EQ(p->death_power, 75);
            EXPECT_DOUBLE_EQ(field_real(*k, "landed_kill"), 1);
        }
    }
}

TEST(LethalTable, EveryKindOfTheGameHasOneRow) {
    SnailRoom r("test_flat");
    EXPECT_EQ(default_lethal_rules().size(), 47u);
    // A kind added later registers its own row and kills at once (the hazard subsystems have added
    // theirs at setup already).
    const size_t rows_after_setup = lethal_rules(r.g).size();
    EXPECT_GE(rows_after_setup, 47u);
    test::ensure_box_kind<16>(r.g, "test_saw");
    LethalRule saw;
    saw.kind = "test_saw";
    saw.power = LethalRule::Power::none;
    add_lethal_rule(r.g, saw);
    EXPECT_EQ(lethal_rules(r.g).size(), rows_after_setup + 1);
    r.frames(2);
    r.g.create_by_name("test_saw", 300, 1000, "Traps");
    r.frames();
    EXPECT_GE(r.p()->dead, 0);
    EXPECT_DOUBLE_EQ(r.p()->death_power, 0);
}

TEST(Pickups, AGunIsTakenOnceAndTheEditorPickupCanTakeItAway) {
    TouchRoom r;
    player* p = r.p();
    Instance* gun = r.touch("sh_gun", 300, {});
    EXPECT_DOUBLE_EQ(p->gun_equipped, 1);
    EXPECT_DOUBLE_EQ(gun->x, 100000) << "moved out of the room";
    // The same gun again changes nothing: this one stays where it is.
    Instance* again = r.touch("sh_gun", 300, {{"dont_despawn", 0}});
    EXPECT_DOUBLE_EQ(again->x, 300);
    // The editor pickup gives its guntype + 1; -1 takes the gun away.
    r.touch("sh_guneditor", 300, {{"guntype", 2}, {"destroy_after_collection", 1}});
    EXPECT_DOUBLE_EQ(p->gun_equipped, 3);
    EXPECT_EQ(r.g.count(r.g.kinds.find("sh_guneditor")), 0);
    r.touch("sh_guneditor", 300, {{"guntype", -1}, {"dont_despawn", 1}});
    EXPECT_DOUBLE_EQ(p->gun_equipped, 0);
}

}  // namespace
}  // namespace vk
