// Sounds made ahead as a room starts: each kind names what it can play, and a room holding the
// kind has those made on the worker before any frame plays them.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "core/kind_assets.hpp"
#include "elements/spikes.hpp"
#include "runtime/sounds.hpp"

namespace vk {
namespace {

bool made_or_making(Game& g, const char* name) {
    const SoundAsset a = g.sounds().find(name);
    return g.sounds().being_made(a) || g.sounds().loaded(a);
}

TEST(RoomSounds, EveryDeclaredKindAndSoundExistsInTheGame) {
    test::Harness h(true);
    Game& g = h.g();
    for (const KindSounds& row : kind_sounds_table()) {
        const KindId k = g.kinds.find(row.kind);
        ASSERT_NE(k, no_kind) << row.kind;
        for (const char* s : row.sounds) {
            EXPECT_NE(g.sounds().find(s), no_sound_asset) << row.kind << ": " << s;
            const auto& declared = g.kinds.info(k).sounds;
            EXPECT_NE(std::find(declared.begin(), declared.end(), s), declared.end()) << row.kind << ": " << s;
        }
    }
}

TEST(RoomSprites, EveryDeclaredKindAndSpriteExistsInTheGame) {
    test::Harness h(true);
    Game& g = h.g();
    for (const KindSprites& row : kind_sprites_table()) {
        const KindId k = g.kinds.find(row.kind);
        ASSERT_NE(k, no_kind) << row.kind;
        for (const char* s : row.sprites) EXPECT_NE(g.sprites.find(s), no_sprite) << row.kind << ": " << s;
    }
}

// The first drawn frame of a room with Squid finds the traps' sprites painted before any trap
// is set, and a room without Squid leaves them unpainted.
TEST(RoomSprites, ARoomPaintsWhatItsKindsDrawAndCreateAtItsStart) {
    struct Case {
        const char* room;
        bool traps;
    };
    for (const Case& c : {Case{"A_03_hello_spikes", true}, Case{"T_01_first_contact", false}}) {
        SCOPED_TRACE(c.room);
        test::Harness h(true);
        Game& g = h.g();
        start_run(g, g.room_id(c.room));
        ASSERT_EQ(g.first<spike>(), nullptr);
        g.frame(true);
        EXPECT_FALSE(g.sprites.get(g.sprites.find("spr_flare")).regions.empty());
        EXPECT_EQ(!g.sprites.get(g.sprites.find("spr_spikewarning")).regions.empty(), c.traps);
        EXPECT_EQ(!g.sprites.get(g.sprites.find("spr_spike")).regions.empty(), c.traps);
    }
}

// Entering a room makes its kinds' sounds ahead only when switched on (the game's executables);
// a frame that then plays one finds it made.
TEST(RoomSounds, ARoomStartMakesAheadWhatItsKindsCanPlay) {
    struct Case {
        const char* room;
        std::vector<const char*> made;
        std::vector<const char*> not_made;
    };
    const std::vector<Case> cases = {
        {"T_02_first_jumpies", {"snd_level_start", "snd_hum", "snd_jump", "snd_land"}, {"mus_boss_victory", "snd_waterboss_voice"}},
        {"A_03_hello_spikes", {"snd_spike_1", "snd_spike_warning", "snd_level_start"}, {"mus_boss_victory"}},
        {"C_14_underw_boss_fight", {"snd_waterboss_voice", "mus_boss_victory", "snd_mg_boss_explosion"}, {"snd_danceboss_kopter"}},
    };
    for (const Case& c : cases) {
        for (bool on : {false, true}) {
            SCOPED_TRACE(std::string(c.room) + (on ? " on" : " off"));
            test::Harness h(true);
            Game& g = h.g();
            g.sounds().set_make_room_sounds_ahead(on);
            start_run(g, g.room_id(c.room));
            // Off, nothing is handed to the worker (what the room's creation plays is made then).
            for (const char* s : c.made) {
                if (on) EXPECT_TRUE(made_or_making(g, s)) << s;
                else EXPECT_FALSE(g.sounds().being_made(g.sounds().find(s))) << s;
            }
            for (const char* s : c.not_made) EXPECT_FALSE(g.sounds().being_made(g.sounds().find(s))) << s;
            if (!on) continue;
            g.sounds().finish_made_ahead();
            for (const char* s : c.made) {
                EXPECT_TRUE(g.sounds().loaded(g.sounds().find(s))) << s;
                EXPECT_FALSE(g.sounds().being_made(g.sounds().find(s))) << s;
            }
        }
    }
}

}  // namespace
}  // namespace vk
