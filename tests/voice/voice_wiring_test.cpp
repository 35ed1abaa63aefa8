// The game's own setup installs the voice: the demo room greets, a death and a win are commented
// through the voice lines seam, the fade reaches the level-start comments.
#include <gtest/gtest.h>

#include "core/room_transition.hpp"
#include "core/seams.hpp"
#include "player/player_death.hpp"
#include "player/player_victory.hpp"
#include "voice/voice_keys.hpp"
#include "voice_support.hpp"

namespace vk {
namespace {

TEST(VoiceWiring, TheDemoRoomGreetsAndCommentsADeathAndAWin) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("demo_room"));
    h.frames(3);
    aivl_parent* greeting = g.first<aivl_parent>();
    ASSERT_NE(greeting, nullptr) << "the room's introduction speaks at once";
    EXPECT_EQ(greeting->current_keyword, demo_room_intro_key);
    EXPECT_NE(greeting->sound_playing, -1);
    greeting->instance_destroy();
    g.commit();

    Globals& gl = g.state<Globals>();
    gl.last_death_by = static_cast<double>(g.kinds.find("spike"));
    find_player(g)->active_time = 500;  // well into its life: no comment on an early death
    player_death(g, 90, 10);
    aivl_parent* comment = g.first<aivl_parent>();
    ASSERT_NE(comment, nullptr) << "the player's death reaches the death comments";
    EXPECT_EQ(comment->current_keyword.rfind("death_first_", 0), 0u) << comment->current_keyword;

    EXPECT_TRUE(voice_lines(g).built()) << "the fade's level-start comments reach the voice";
    voice_lines(g).aivl_event_win(g);  // the call the victory makes
}

TEST(VoiceWiring, AWinInATestRoomIsAFirstTry) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("test_flat"));
    h.frames(2);
    voice_lines(g).aivl_event_win(g);
    aivl_parent* l = g.first<aivl_parent>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->current_keyword, "level_on_first_try_001");
}

// The glitched chapter's rooms, as shipped, speak their own death lines: the bar its first-death
// line, then its second, then the chapter's; the chapter's other rooms the chapter's from the start.
TEST(VoiceWiring, TheGlitchedChaptersRoomsSpeakTheirOwnDeathLines) {
    auto deaths = [](const std::string& room, int n) {
        test::VoiceRoom r(room);
        std::vector<std::string> said;
        for (int i = 0; i < n; ++i) {
            r.h.frames(200);  // back on its feet
            r.silence();
            r.ctl().list_last_aivl_timings.clear();  // and long past the last comment
            r.gl().last_death_by = static_cast<double>(r.g.kinds.find("spike"));
            r.p()->active_time = 500;
            player_death(r.g, 90, 10);
            aivl_parent* l = r.g.first<aivl_parent>();
            said.push_back(l ? l->current_keyword : std::string());
        }
        return said;
    };
    const auto bar = deaths("X_04_bartender", 3);
    EXPECT_EQ(bar[0], "bartender_first_death");
    EXPECT_EQ(bar[1], "bartender_death");
    EXPECT_EQ(bar[2].rfind("death_chapterX_", 0), 0u) << bar[2];
    for (const char* room : {"X_06_snowman_mafia", "x_07_underw_madness", "x_08_underw_crazyness"})
        for (const std::string& k : deaths(room, 2)) EXPECT_EQ(k.rfind("death_chapterX_", 0), 0u) << room << ": " << k;
}

}  // namespace
}  // namespace vk
