// Voice lines: what a refused call costs (room objects try their lines every frame and rely on
// the refusal), a line accepted and removed, and the death comments walking their rules.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "game_setup.hpp"
#include "platform/headless.hpp"
#include "player/player.hpp"
#include "voice/aivl_parent.hpp"
#include "voice/death_comments.hpp"
#include "voice/voice_keys.hpp"
#include "voice/voice_player.hpp"

namespace vk {
namespace {

struct VoiceBenchGame {
    std::string user = make_temp_dir("varnok-voice-bench");
    std::unique_ptr<Game> g;
    VoiceBenchGame() {
        HeadlessOptions o;
        o.user_dir = user;
        g = std::make_unique<Game>(make_headless_backends(o));
        setup_game(*g);
        g->start(g->room_id("test_flat"));
        ensure_controller(*g);
        g->each<aivl_parent>([](aivl_parent& l) { l.instance_destroy(); });
        g->commit();
        // A long save: every line played once.
        g->state<Globals>().save_played_locakeys = voice_line_keys();
    }
    ~VoiceBenchGame() {
        g.reset();
        std::error_code ec;
        std::filesystem::remove_all(user, ec);
    }
};

// A line heard before in this save (argument 1: the key at the end of a list of 400 keys).
void BM_VoiceRefusedAsPlayed(benchmark::State& st) {
    VoiceBenchGame b;
    const std::string key = b.g->state<Globals>().save_played_locakeys.back();
    for (auto _ : st) benchmark::DoNotOptimize(aivl_play(*b.g, key, 3));
}
BENCHMARK(BM_VoiceRefusedAsPlayed);

// A new line while Squid talks, as a room's introduction tries it every frame.
void BM_VoiceRefusedWhileTalking(benchmark::State& st) {
    VoiceBenchGame b;
    b.g->state<Globals>().save_played_locakeys.clear();
    aivl_play(*b.g, "demo_room_intro", 3);
    for (auto _ : st) benchmark::DoNotOptimize(aivl_play(*b.g, "squid_yo", 3));
}
BENCHMARK(BM_VoiceRefusedWhileTalking);

// A line accepted (object made, recording started) and removed again.
void BM_VoiceAcceptedAndRemoved(benchmark::State& st) {
    VoiceBenchGame b;
    for (auto _ : st) {
        benchmark::DoNotOptimize(aivl_play_ext(*b.g, "squid_yo", {}, {}, 3, 0, true));
        b.g->each<aivl_parent>([](aivl_parent& l) { l.instance_destroy(); });
        b.g->commit();
    }
}
BENCHMARK(BM_VoiceAcceptedAndRemoved);

// A spike death in a save where every comment was heard: all 53 rules walked, nothing said.
void BM_VoiceDeathRulesAllHeard(benchmark::State& st) {
    VoiceBenchGame b;
    Globals& gl = b.g->state<Globals>();
    gl.last_death_by = static_cast<double>(b.g->kinds.find("spike"));
    find_player(*b.g)->active_time = 500;
    for (auto _ : st) aivl_event_death(*b.g);
}
BENCHMARK(BM_VoiceDeathRulesAllHeard);

}  // namespace
}  // namespace vk
