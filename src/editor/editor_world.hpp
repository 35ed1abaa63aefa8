#pragma once
// What the editor level holds beside its placeholders: the wires between wireable placeholders
// and the editor paths (points of the path tool, by path id).
#include <cstdint>
#include <map>
#include <vector>

#include "runtime/game.hpp"
#include "runtime/handle.hpp"

namespace vk {

class lvlobj_parent;

struct lvlwire {
    Handle from_obj, to_obj;
};

// One point of an editor path, at the position its placeholder had when it registered.
struct lvlpath {
    double x = 0, y = 0;
    Handle obj;
};

struct EditorWorld {
    std::vector<lvlwire> lvl_wires;
    std::map<int, std::vector<lvlpath>> lvl_paths;
    // The frame a placement past the level's limits was last refused on (its message shows once).
    int64_t placement_refused_frame = -1;
};

inline EditorWorld& editor_world(Game& g) { return g.state<EditorWorld>(); }

void ini_leveleditor_wires(Game& g);
void ini_leveleditor_paths(Game& g);
// Joins two wireable placeholders; a pair that already has a wire (either way round), a
// placeholder with itself, or one that is gone or not wireable is left alone. True when made.
bool lvlwire_create(Game& g, Handle a, Handle b);
// Removes the wire between two placeholders (either way round); false when there is none.
bool lvlwire_destroy(Game& g, Handle a, Handle b);
// Removes every wire with the placeholder at either end.
void lvlwire_destroy_every_wire_connected_to(Game& g, Handle p);
// Drops every wire that lost an end.
void lvlwire_delete_non_valids(Game& g);
// Draws every wire as a line between the two wire ends.
void lvlwire_draw_all(Game& g);
// Draws the editor paths: segments with direction arrows between their points' current
// positions (the selected path id bright, the others half), and every point's path id.
void lvl_drawpaths(Game& g);

}  // namespace vk
