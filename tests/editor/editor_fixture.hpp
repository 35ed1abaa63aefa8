#pragma once
// A game standing in the room `level_editor` with no persistent controller, so tests set the
// editor's input values themselves and call its parts directly.
#include <gtest/gtest.h>

#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "editor/placeholders.hpp"
#include "editor/tools.hpp"
#include "harness.hpp"

namespace vk::test {

struct EditorRoom {
    Harness h{true};
    level_editor* ed = nullptr;

    EditorRoom() {
        Game& game = h.g();
        game.start(game.room_id("level_editor"));
        h.frames(1);
        ed = the_level_editor(game);
    }
    Game& g() { return h.g(); }
    Globals& gl() { return g().state<Globals>(); }
    leveleditor_database_element& rec(const std::string& id) {
        leveleditor_database_element* r = get_leveleditor_database_element(g(), id);
        EXPECT_NE(r, nullptr) << id;
        return *r;
    }
    // The cursor in the middle of a cell of the level.
    void cursor_cell(int cx, int cy, double dx = 30, double dy = 30) {
        gl().cursor_in_level_x = cx * 60 + dx;
        gl().cursor_in_level_y = cy * 60 + dy;
    }
    // A drag of a record's placement (or deletion) from one cell to another, committed.
    void drag(const std::string& id, int x0, int y0, int x1, int y1, bool deletion = false) {
        leveleditor_database_element& r = rec(id);
        const std::string& s = deletion ? r.deletion_script : r.placement_script;
        cursor_cell(x0, y0);
        run_tool_script(g(), *ed, s, r, 0);
        run_tool_script(g(), *ed, s, r, 1);
        cursor_cell(x1, y1);
        run_tool_script(g(), *ed, s, r, 1);
        run_tool_script(g(), *ed, s, r, 2);
        g().commit();
    }
    // A placeholder made directly, its copied values included.
    lvlobj_parent* place(const std::string& id, double x, double y) {
        leveleditor_database_element& r = rec(id);
        lvlobj_parent* p = create_placeholder(g(), r, x, y, r.image_angle, r.image_xscale, r.image_yscale);
        if (p) hlp_copy_tool_properties_to_newly_created_obj(r, *p);
        return p;
    }
    int live(const std::string& id) {
        int n = 0;
        for (Handle hd : rec(id).li_placed_instances)
            if (Instance* i = g().get(hd); i && i->alive()) ++n;
        return n;
    }
    int count_kind(const std::string& kind) { return g().count(g().kinds.find(kind)); }
};

}  // namespace vk::test
