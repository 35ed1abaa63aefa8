#pragma once
#include <functional>
#include <string>

#include "runtime/game.hpp"

namespace vk {

// Where the level table and the automatic difficulty reach subsystems that stand above them (the
// level styler; the voice lines and the editor through core/seams.hpp) or that do nothing in this edition (the
// achievement and statistics hooks). Those subsystems install their functions at setup; an empty
// hook does nothing (a query answers its default), so core runs alone in tests.
// The hooks run synchronously inside the level-table or difficulty operation that calls them.
struct ProgressHooks {
    // Sets `difficulty_backup` of the current room's level styler, when one exists, so that it sees
    // no change to react to.
    std::function<void(int difficulty)> set_levelstyler_difficulty_backup;
    // Sets `difficulty_set_by_ai` of the current room's level styler, when one exists, so that it
    // takes the change for the automatic difficulty's.
    std::function<void(int difficulty)> set_levelstyler_difficulty_set_by_ai;
    // True while the current room holds a `dontRestartLevelOnDifficultyChange` marker. Empty: false.
    std::function<bool()> room_has_dont_restart_marker;
    // Achievement and statistics hooks; they do nothing in this edition, tests observe them.
    std::function<void(const std::string& id)> set_achievement;
    std::function<void(const std::string& name, double amount)> add_stats;
    std::function<void()> reset_all_achievements;
};

inline ProgressHooks& progress_hooks(Game& g) { return g.state<ProgressHooks>(); }

inline void set_achievement(Game& g, const std::string& id) {
    if (auto& f = progress_hooks(g).set_achievement) f(id);
}
inline void add_stats(Game& g, const std::string& name, double amount) {
    if (auto& f = progress_hooks(g).add_stats) f(name, amount);
}
inline void reset_all_achievements(Game& g) {
    if (auto& f = progress_hooks(g).reset_all_achievements) f();
}

}  // namespace vk
