#pragma once
#include <cstdint>
#include <functional>

#include "player/wall.hpp"

namespace vk {

// A wall block, 120 x 240 px per unit of scale, whose picture shows the difficulty (frames 0-3)
// and, under automatic difficulty, frames 4-7. Its tint becomes `base_col` one frame after
// creation; the frame follows the settings every step. In the minimalist colour mode a cyan
// overlay picture is drawn over it.
class difficulty_shower : public wall {
public:
    uint32_t base_col = 0x0000FF;  // RGB 255, 0, 0

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
};

// The display block of levels built in the editor (entry "diff_display"): a solid cell whose frame
// shows whether the level being played has been completed (frame 1) or not (frame 0), read once,
// one frame after creation, from the editor's community progress; a play-test always shows 0.
class difficulty_shower_editor : public wall {
public:
    uint32_t base_col = 0x0000FF;  // RGB 255, 0, 0

    void create() override;
    void on_alarm(int n) override;
    void draw() override;
};

// Whether the editor level being played counts as completed in the active save slot. The level
// editor, which keeps the community progress, installs it at setup; without it nothing is completed.
struct EditorLevelProgressHook {
    std::function<bool(Game&)> current_level_completed = [](Game&) { return false; };
};
inline EditorLevelProgressHook& editor_level_progress_hook(Game& g) { return g.state<EditorLevelProgressHook>(); }

// The frame the difficulty display shows: 4 x auto + difficulty.
int difficulty_shower_frame(bool automatic, int difficulty);

// Its pictures and its kind, a child of `wall`; after the walls are registered.
void register_difficulty_shower(Game& g);

}  // namespace vk
