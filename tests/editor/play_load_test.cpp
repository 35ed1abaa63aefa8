// Playing editor levels: the level jobs (the follow-up that wins, one job at a time, "Play" saving
// first and then playing the file just written), play loads of small levels built in the editor
// (the kinds they spawn and the values handed over), the fallbacks for missing, modded, damaged and
// crafted files, and the ways back into the editor.
#include <gtest/gtest.h>

#include <cmath>

#include "core/music.hpp"
#include "editor/editor_world.hpp"
#include "editor/handover.hpp"
#include "editor/level_jobs.hpp"
#include "editor/play_load.hpp"
#include "editor_fixture.hpp"
#include "player/player.hpp"
#include "runtime/by_name.hpp"

namespace vk {
namespace {

struct Play : ::testing::Test, test::EditorRoom {
    std::string camp;

    Play() {
        leveleditor_new_campaign(g(), false, false);
        camp = gl().currentCampaign;
    }
    std::string level_path(int index = 0) {
        return leveleditor_get_filepath(camp, campaign_record(g(), camp)->levels[static_cast<size_t>(index)].fileName);
    }
    // Runs frames until no job is left (at most `limit`).
    void settle(int limit = 40) {
        for (int i = 0; i < limit && level_job_running(g()); ++i) h.frames(1);
        h.frames(1);
    }
    // Saves the editor's level and plays it from its file.
    void save_and_play() {
        ASSERT_NE(leveleditor_play_current_level(g(), true), nullptr);
        settle();
        ASSERT_EQ(g().room_name(), "level_editor_play_mode");
    }
    // Plays a level file's text as the current level, without the editor.
    void play_text(const std::string& text) {
        ASSERT_TRUE(g().files().write(level_path(), text));
        ASSERT_NE(leveleditor_play_current_level(g(), false), nullptr);
        settle();
    }
    std::vector<Instance*> of(const std::string& kind) { return g().all(g().kinds.find(kind)); }
    // Saves and plays the level with the record's game object renamed to `kind` once the play load
    // has rebuilt the catalogue (before it spawns anything).
    void save_and_play_as(const std::string& id, const std::string& kind) {
        ASSERT_NE(leveleditor_play_current_level(g(), true), nullptr);
        bool renamed = false;
        for (int i = 0; i < 60 && level_job_running(g()); ++i) {
            auto* job = g().first<lvledit_save_loader>();
            if (!renamed && job && job->play && job->time == 3) {
                rec(id).object_index_in_game = kind;
                renamed = true;
            }
            h.frames(1);
        }
        h.frames(1);
        ASSERT_TRUE(renamed);
        ASSERT_EQ(g().room_name(), "level_editor_play_mode");
    }
    lvl_play_placeholder* placeholder_of(const std::string& id) {
        for (Instance* i : of("lvl_play_placeholder")) {
            auto* p = static_cast<lvl_play_placeholder*>(i);
            if (p->record_id == id) return p;
        }
        return nullptr;
    }
    std::string edited_level() {
        std::string error;
        return leveleditor_level_text(g(), *ed, &error).value_or("");
    }
};

// ---------------------------------------------------------------- the jobs

TEST_F(Play, OneJobAtATime) {
    lvledit_save_loader* first = leveleditor_save_current_level(g());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(leveleditor_load_current_level(g()), nullptr);
    EXPECT_EQ(leveleditor_play_current_level(g(), false), nullptr);
    EXPECT_EQ(call_leveleditor_save(g(), camp, "x", true), nullptr);
    settle();
    EXPECT_NE(leveleditor_load_current_level(g()), nullptr);
}

TEST_F(Play, TheFirstFollowUpThatAppliesIsTheOnlyOne) {
    // A second level to load, and another campaign to switch to.
    create_leveleditor_level(g(), true);
    gl().campaignLevelIndex = 0;
    const struct {
        const char* name;
        bool load_after, play_after;
        int index_after, after_post;
        LevelJobScript next;
        int level_index;  // campaignLevelIndex once the next job stands
    } cases[] = {
        {"restart and load wins over everything", true, true, 1, 1, LevelJobScript::load, 0},
        {"play comes before the level to load", false, true, 1, 1, LevelJobScript::play, 0},
        {"the level to load comes before a new level", false, false, 1, 1, LevelJobScript::load, 1},
        {"a new level saves it as the current one", false, false, -1, 1, LevelJobScript::save, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gl().campaignLevelIndex = 0;
        lvledit_save_loader* j = leveleditor_save_current_level(g());
        ASSERT_NE(j, nullptr);
        j->loadlevelafter = c.load_after;
        j->enterPlayModeAfter = c.play_after;
        j->levelIndexToLoadAfter = c.index_after;
        j->AfterPost = c.after_post;
        h.frames(2);
        auto* next = g().first<lvledit_save_loader>();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, j);
        EXPECT_EQ(next->scrypt, c.next);
        EXPECT_EQ(gl().campaignLevelIndex, c.level_index);
        // Only one follow-up ran: the next job has none of its own.
        EXPECT_FALSE(next->enterPlayModeAfter);
        EXPECT_EQ(next->levelIndexToLoadAfter, -1);
        next->instance_destroy();
        g().commit();
        if (g().room_name() != "level_editor") {
            g().goto_room("level_editor");
            h.frames(1);
        }
        settle();
        ed = the_level_editor(g());
        ASSERT_NE(ed, nullptr);
    }
}

TEST_F(Play, PlaySavesFirstAndThenPlaysTheFileJustWritten) {
    place("player", 150, 930);
    place("spike", 330, 930);
    // The stored file has no spike yet.
    ASSERT_TRUE(leveleditor_save_level_now(g(), camp, 0));
    place("spike", 450, 930);
    save_and_play();
    EXPECT_EQ(of("spike_permanent").size(), 2u);
    EXPECT_NE(g().files().read(level_path())->find("\nspike\n2\n"), std::string::npos);
}

TEST_F(Play, ARefusedSavePlaysNothing) {
    lvlobj_parent* a = place("antenna", 600, 900);
    ASSERT_TRUE(leveleditor_save_level_now(g(), camp, 0));
    (*a->map_properties)["coru"] = std::string("text");
    ASSERT_NE(leveleditor_play_current_level(g(), true), nullptr);
    settle();
    EXPECT_EQ(g().room_name(), "level_editor");
    EXPECT_FALSE(level_job_running(g()));
}

// ---------------------------------------------------------------- what a level spawns

TEST_F(Play, EveryPlacedObjectPlaysAsItsKindAndOneThisBuildLacksAsAPlaceholder) {
    place("basket", 1800, 600);
    place("player", 150, 930);
    place("wall", 0, 960)->image_xscale = 10;
    place("spike", 330, 930);
    place("conveyor", 480, 930);
    place("power_timer", 900, 900);
    place("door", 1200, 900);
    place("antenna", 1500, 900);
    place("snowman_mafia", 1700, 900);
    // The basket's record names, for this test, a kind this build does not have.
    save_and_play_as("basket", "basket_not_built");
    const struct {
        const char* kind;
        size_t count;
    } kinds[] = {{"player", 1},         {"wall_editor", 1}, {"spike_permanent", 1}, {"conveyor_belt", 1},
                 {"power_timer", 1},    {"antenna", 1}, {"door_leveleditor", 1},     {"ai_level_editor", 1}, {"in_community_level", 1},
                 {"mafia_snowman_editor", 1}, {"lvl_play_placeholder", 1}, {"levelstyler", 1}, {"music_manual", 1}};
    for (const auto& k : kinds) EXPECT_EQ(of(k.kind).size(), k.count) << k.kind;
    // Positions and scales as placed.
    Instance* w = of("wall_editor").at(0);
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->y, 960);
    EXPECT_EQ(w->image_xscale, 10);
    EXPECT_EQ(of("player").at(0)->x, 150);
    // The basket stands as a placeholder and the log says so.
    EXPECT_EQ(placeholder_of("snowman_mafia"), nullptr);
    ASSERT_NE(placeholder_of("basket"), nullptr);
    bool logged = false;
    for (const std::string& l : g().log_lines())
        logged = logged || l.find("basket (basket_not_built)") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(Play, ThePlacedDifficultyDisplayPlaysAsASolidBlockShowingNotCompleted) {
    place("player", 150, 930);
    place("wall", 0, 960)->image_xscale = 10;
    place("diff_display", 600, 900);
    save_and_play();
    ASSERT_EQ(of("difficulty_shower_editor").size(), 1u);
    EXPECT_EQ(placeholder_of("diff_display"), nullptr) << "no stand-in";
    Instance* d = of("difficulty_shower_editor").at(0);
    EXPECT_TRUE(d->solid);
    h.frames(2);
    EXPECT_EQ(d->image_index, 0) << "a play-test has no progress: not completed";
    EXPECT_EQ(d->image_blend, 0x0000FFu) << "red";
    EXPECT_FALSE(g().collision().place_free(*of("player").at(0), d->x + 30, d->y + 30)) << "a block the snail stands on";
}

TEST_F(Play, APlacedConveyorRunsOverTheFloorItWasPlacedOn) {
    place("player", 150, 810);
    drag("wall", 0, 14, 20, 14);
    drag("conveyor", 12, 13, 12, 13);
    save_and_play();
    ASSERT_EQ(of("conveyor_belt").size(), 1u);
    Instance* belt = of("conveyor_belt")[0];
    // Its cell is 12 across, 13 down; the strip (the image's rows 42 to 60) lies across the floor's top.
    EXPECT_EQ(belt->x, 12 * 60);
    EXPECT_LT(belt->y + 42, 14 * 60);
    EXPECT_GT(belt->y + 60, 14 * 60);
}

TEST_F(Play, PlacedValuesAreHandedOver) {
    place("player", 150, 930);
    lvlobj_parent* door = place("door", 1200, 900);
    door->map_properties->clear();  // a door saved before its properties existed
    lvlobj_parent* timer = place("power_timer", 900, 900);
    (*timer->map_properties)["time"] = 2.5;
    lvlobj_parent* wall = place("wall", 0, 960);
    (*wall->map_properties)["tex"] = 99.0;  // past the last style
    save_and_play();
    ASSERT_EQ(of("door_leveleditor").size(), 1u);
    Instance* d = of("door_leveleditor")[0];
    EXPECT_DOUBLE_EQ(field_real(*d, "door_speed"), 0.05);
    EXPECT_EQ(field_real(*d, "glass"), 0);
    EXPECT_EQ(field_real(*d, "invert"), 0);
    EXPECT_EQ(d->image_yscale, 1);
    ASSERT_EQ(of("power_timer").size(), 1u);
    EXPECT_DOUBLE_EQ(field_real(*of("power_timer")[0], "timer_delay"), 150);
    // The style number is clamped to the last style: the wall takes a real image.
    EXPECT_NE(of("wall_editor").at(0)->sprite_index, no_sprite);
}

TEST_F(Play, TheLevelWideValuesShapeThePlay) {
    place("player", 150, 930);
    place("spike", 330, 930);
    place("lava", 600, 990);
    place("destruct_wall", 900, 900);
    place("wall", 0, 960);
    leveleditor_database_element& pl = rec("player");
    pl.property("ldrk")->value = 1;
    pl.property("wlvis")->value = 0;
    pl.property("sv")->value = 0;
    rec("conveyor").property("conveystate")->value = 0;
    const int direction = gl().conveyor_belt_direction;
    save_and_play();
    // A dark level: rusty spikes and rusty lava in place of the plain ones, and the darkness.
    EXPECT_EQ(of("spike_permanent").size() + of("rusty_spike").size(), 1u);
    EXPECT_EQ(of("rusty_spike").size(), 1u);
    EXPECT_EQ(of("rusty_lava").size(), 1u);
    EXPECT_EQ(of("dark_level").size(), 1u);
    EXPECT_EQ(of("no_squid_in_this_level").size(), 1u);
    // Walls hidden, the breakable one still seen.
    EXPECT_FALSE(of("wall_editor").at(0)->visible);
    EXPECT_TRUE(of("destructable_wall").at(0)->visible);
    EXPECT_EQ(gl().conveyor_belt_direction, -direction);
}

TEST_F(Play, ALevelWithoutAPlayerGetsOneAtTheCorner) {
    place("spike", 330, 930);
    save_and_play();
    ASSERT_EQ(of("player").size(), 1u);
    EXPECT_EQ(of("player")[0]->x, 0);
    EXPECT_LT(of("player")[0]->y, 10);  // a frame of falling
}

TEST_F(Play, TheRoomTakesTheLevelsSizeNeverLessThanTheScreen) {
    place("player", 150, 930);
    ed->level_bound_x2 = 4200;
    ed->level_bound_y2 = 2400;
    std::string small = edited_level();
    small.replace(small.find("\n4200\n2400\n"), 11, "\n600\n300\n");
    save_and_play();
    EXPECT_EQ(g().room_width(), 4200);
    EXPECT_EQ(g().room_height(), 2400);
    play_text(small);
    EXPECT_EQ(g().room_width(), 1920);
    EXPECT_EQ(g().room_height(), 1080);
}

// An object whose kind removes itself while it is created.
struct vanishing : Instance {
    void create() override { instance_destroy(); }
};

TEST_F(Play, AnObjectThatRemovesItselfAtCreationIsSkippedByTheWires) {
    // The snowman's record spawns, for this test, a kind that leaves at once.
    g().kinds.add<vanishing, Instance>("vanishing_stand_in");
    lvlobj_parent* f0 = place("snowman_mafia", 300, 900);
    lvlobj_parent* a0 = place("antenna", 600, 900);
    lvlobj_parent* a1 = place("antenna", 900, 900);
    lvlobj_parent* f1 = place("snowman_mafia", 1200, 900);
    lvlobj_parent* a2 = place("antenna", 1500, 900);
    lvlwire_create(g(), f0->handle(), a0->handle());
    lvlwire_create(g(), a1->handle(), f1->handle());
    lvlwire_create(g(), a1->handle(), a2->handle());
    place("player", 150, 930);
    save_and_play_as("snowman_mafia", "vanishing_stand_in");
    // The snowmen keep their places, so the wire between the second and third antenna joins those two.
    EXPECT_EQ(rec("snowman_mafia").li_placed_instances.size(), 2u);
    auto* m = g().first<in_community_level>();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->li_power_connections_at_start.size(), 2u);
    std::vector<Instance*> antennas = of("antenna");
    ASSERT_EQ(antennas.size(), 3u);
    EXPECT_EQ(g().get(m->li_power_connections_at_start[0]), antennas[1]);
    EXPECT_EQ(g().get(m->li_power_connections_at_start[1]), antennas[2]);
}

// ---------------------------------------------------------------- files that cannot be played as they are

TEST_F(Play, FilesThatCannotBePlayedAsTheyArePlayTheFallback) {
    place("player", 150, 930);
    place("spike", 330, 930);
    const std::string good = edited_level();
    std::string modded = good;
    modded.replace(0, modded.find('\n'), std::string(level_file_version) + "_MODDED");
    std::string huge = good;
    huge.replace(huge.find("\n1920\n1080\n"), 11, "\n1e9\n1080\n");
    std::string cut = good.substr(0, good.size() / 2);
    const struct {
        const char* name;
        std::optional<std::string> text;  // none: no file at all
    } cases[] = {{"missing", std::nullopt}, {"modded", modded}, {"huge", huge}, {"cut short", cut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (g().room_name() != "level_editor") {
            g().goto_room("level_editor");
            h.frames(1);
            settle();
        }
        if (c.text) {
            ASSERT_TRUE(g().files().write(level_path(), *c.text));
        } else {
            g().files().remove(level_path());
        }
        ASSERT_NE(leveleditor_play_current_level(g(), false), nullptr);
        auto* job = g().first<lvledit_save_loader>();
        std::shared_ptr<PlayLoadState> state;
        for (int i = 0; i < 40 && level_job_running(g()); ++i) {
            if (job && job->alive() && job->play) state = job->play;
            h.frames(1);
        }
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(state->on_fallback);
        EXPECT_EQ(state->played_file, fallback_level_file);
        EXPECT_EQ(g().room_name(), "level_editor_play_mode");
        // The fallback level has its player and no spike of ours.
        EXPECT_EQ(of("player").size(), 1u);
    }
}

TEST_F(Play, AFallbackThatCannotBePlayedEitherLeadsBackToTheEditor) {
    ASSERT_TRUE(g().files().write(fallback_level_file, "2.08\nnot a level\n"));
    ASSERT_TRUE(g().files().write(level_path(), "2.08_MODDED\n"));
    ASSERT_NE(leveleditor_play_current_level(g(), false), nullptr);
    for (int i = 0; i < 60 && (level_job_running(g()) || g().room_name() != "level_editor"); ++i) h.frames(1);
    settle();
    EXPECT_EQ(g().room_name(), "level_editor");
    EXPECT_FALSE(level_job_running(g()));
    ASSERT_FALSE(g().messages().empty());
    EXPECT_NE(g().messages().back().find("cannot be played"), std::string::npos);
}

TEST_F(Play, CraftedLevelWideValuesPlaySafely) {
    place("player", 150, 930);
    const std::string base = edited_level();
    const struct {
        double ltyp, bgvis;
        const char* styler;
    } cases[] = {{9, 1, "levelstyler"}, {-3, 1, "levelstyler"}, {2.5, 1, "levelstyler"},
                 {1, 2, "levelstyler_disco"}, {4, 2, "levelstyler_winter"}, {0, 17, "levelstyler"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ltyp) + " " + std::to_string(c.bgvis));
        std::string t = base;
        const auto at = [&t](const std::string& key) { return t.find("\n" + key + "\n") + key.size() + 2; };
        t.replace(at("ltyp"), t.find('\n', at("ltyp")) - at("ltyp"), format_number(c.ltyp));
        t.replace(at("bgvis"), t.find('\n', at("bgvis")) - at("bgvis"), format_number(c.bgvis));
        play_text(t);
        ASSERT_EQ(g().room_name(), "level_editor_play_mode");
        std::vector<Instance*> stylers = of("levelstyler");
        ASSERT_EQ(stylers.size(), 1u);
        EXPECT_EQ(g().kinds.info(stylers[0]->kind()).name, c.styler);
        EXPECT_EQ(of("player").size(), 1u);
    }
}

TEST_F(Play, AGlitchyBackgroundWhereTheStylerDrawsNoneKeepsTheStandardOne) {
    place("player", 150, 930);
    rec("player").property("bgvis")->value = 2;
    ASSERT_NE(leveleditor_play_current_level(g(), true), nullptr);
    for (int i = 0; i < 40 && g().room_name() != "level_editor_play_mode"; ++i) h.frames(1);
    ASSERT_EQ(g().room_name(), "level_editor_play_mode");
    // Before the styler comes: with its pattern layer hidden it makes no background.
    g().set_layer_visible("BackPatterns", false);
    settle();
    std::vector<Instance*> stylers = of("levelstyler");
    ASSERT_EQ(stylers.size(), 1u);
    EXPECT_TRUE(of("backdraw").empty());
    EXPECT_FALSE(field_bool(*stylers[0], "glitchy"));
    EXPECT_EQ(of("player").size(), 1u);
}

// ---------------------------------------------------------------- back to the editor

TEST_F(Play, WinningOrF3LeadsBackToTheEditorWithTheLevel) {
    place("player", 150, 930);
    place("spike", 330, 930);
    save_and_play();
    // F3 during a play-test.
    h.input->add({h.next_frame(), ScriptedInput::Event::key_down, 114});
    h.input->add({h.next_frame() + 1, ScriptedInput::Event::key_up, 114});
    h.frames(2);
    settle();
    ASSERT_EQ(g().room_name(), "level_editor");
    EXPECT_EQ(g().count(g().kinds.find("lvlobj_parent")), 2);
    // A win: the snail leaves the room.
    save_and_play();
    player* p = g().first<player>();
    ASSERT_NE(p, nullptr);
    p->x = -200;
    for (int i = 0; i < 120 && g().room_name() == "level_editor_play_mode"; ++i) h.frames(1);
    settle();
    EXPECT_EQ(g().room_name(), "level_editor");
    EXPECT_EQ(g().count(g().kinds.find("lvlobj_parent")), 2);
}

TEST_F(Play, TheMusicTableGivesEachIndexItsTrack) {
    const struct {
        double index;
        const char* track;  // null: no track
        double multi;
    } cases[] = {{0, "mus_main", 1}, {10, "mus_underwater", 1}, {22, "snd_failure", 0}, {23, nullptr, 1}, {-1, nullptr, 1}};
    for (const auto& c : cases) {
        auto* m = static_cast<music_parent*>(leveleditor_spawn_music_manual(g(), false, c.index, 1.5));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->play_music, c.track ? g().sounds().find(c.track) : no_sound_asset) << c.index;
        EXPECT_EQ(m->play_music_volume_multi, c.multi) << c.index;
        EXPECT_EQ(m->music_pitch, 1.5);
        m->instance_destroy();
        g().commit();
    }
}

}  // namespace
}  // namespace vk
