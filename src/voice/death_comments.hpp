#pragma once
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "runtime/game.hpp"
#include "voice/room_facts.hpp"

namespace vk {

class player;

// What the death rules read, gathered once per death.
struct DeathContext {
    Game& g;
    Globals& gl;
    player* p;           // the dying snail, or nullptr
    VoiceRoomFacts room;
    std::string killer;  // the killer's kind name; empty for a cause code
    double cause;        // `last_death_by`
    double active_time;
    // A uniform draw in 0..1 from the cosmetic generator, made only where a rule reaches it.
    double draw() { return g.fx_rng.random(1); }
    bool killed_by(const char* kind) const { return killer == kind; }
};

using DeathCond = bool (*)(DeathContext&);

// How an attempt reaches the voice-line player. `gate` tries nothing: when its condition fails the
// rule's later attempts are passed over.
enum class VlOp { play, queue, random, random_short, automanage, automanage_short, random_repeat, gate };

struct DeathAttempt {
    VlOp op;
    const char* key;
    int importance;       // unused by the automanage forms
    int count;            // variants of a random family; 0 for one key
    DeathCond when;       // nullptr: always
    bool ends_script = true;  // false: a played line lets the rule go on
};

enum class DeathConsult { none, regions, packages };

// One rule of the death comments: its condition, its attempts in order (the first that plays
// ends the script), `stop` to end the script even when none played, a consultation of the room's
// regions or packages, and what happens after a line of the rule played.
struct DeathRule {
    int number;
    DeathCond when;
    std::vector<DeathAttempt> attempts;
    bool stop = false;
    DeathConsult consult = DeathConsult::none;
    void (*after_played)(DeathContext&) = nullptr;
};

// The ordered rules; their order is the priority of the comments.
const std::vector<DeathRule>& death_rules();

// Squid comments a death of the snail (`aivl_event_death`): run by the player's death after the
// death was counted, before the death spot is remembered and the game saved. Nothing in the editor
// play room, for an always-on disco laser, or in a bonus-puzzle room.
void aivl_event_death(Game& g);

// Runs one attempt through the voice-line player; true when it played.
bool run_voice_attempt(Game& g, VlOp op, const std::string& key, int importance, int count);

}  // namespace vk
