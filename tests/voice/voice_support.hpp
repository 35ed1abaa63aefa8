#pragma once
#include "ai/squid_face.hpp"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "harness.hpp"
#include "loca/loca.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "voice/aivl_parent.hpp"
#include "voice/voice_player.hpp"

namespace vk::test {

// The whole game set up and started in a shipped room with a snail, the controller's clock at
// hand, and texts of the test's own keys put into the text maps.
struct VoiceRoom {
    Harness h{true};
    Game& g = h.g();

    explicit VoiceRoom(const std::string& room = "test_flat") {
        g.start(g.room_id(room));
        ensure_controller(g);
        // The shipped greeting of the room must not take part in the tests' own lines.
        g.each<aivl_parent>([](aivl_parent& l) { l.instance_destroy(); });
        g.commit();
        gl().save_played_locakeys.clear();
        // Lines need Squid's face; rooms without a snail (empty shells) get one as a room of play has.
        if (!squid_face(g)) g.create_by_name("ai_representation", 0, 0, "Instances");
    }
    Globals& gl() { return g.state<Globals>(); }
    persistent& ctl() { return *controller(g); }
    player* p() { return find_player(g); }
    // A key with a text (and so the placeholder recording at least) and a mood name.
    void text(const std::string& key, const std::string& words = "words", const std::string& mood = "Neutral") {
        loca(g).loca_map_text_translations[key] = words;
        loca(g).loca_map_text_moods[key] = mood;
    }
    std::vector<aivl_parent*> lines() { return g.all<aivl_parent>(); }
    // A line by handle: nullptr once it is gone (its memory is reclaimed at the next commit).
    aivl_parent* line(Handle hd) { return g.get<aivl_parent>(hd); }
    int line_count() { return static_cast<int>(lines().size()); }
    void silence() {
        g.each<aivl_parent>([](aivl_parent& l) { l.instance_destroy(); });
        g.commit();
    }
    bool played(const std::string& key) {
        const auto& v = gl().save_played_locakeys;
        return std::find(v.begin(), v.end(), key) != v.end();
    }
    // Frames until no line exists (at most limit); the number run.
    int until_silent(int limit = 2000) {
        int n = 0;
        while (g.exists<aivl_parent>() && n < limit) {
            h.frames(1);
            ++n;
        }
        return n;
    }
};

}  // namespace vk::test
