// Bounded reads: the limit is checked before a byte is read, and every reader of a user file treats
// one over its limit as damaged (its defaults, one message) without taking it into memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <algorithm>
#include <cstdint>

#include "core/globals.hpp"
#include "core/save_game.hpp"
#include "core/save_slots.hpp"
#include "core/settings_file.hpp"
#include "harness.hpp"
#include "input/keybindings.hpp"
#include "loca/loca.hpp"
#include "runtime/files.hpp"
#include "runtime/room_loader.hpp"
#include "styling/colour_files.hpp"
#include "styling/levelstyler.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

// A file of `bytes` that takes no room on the disk: reading it whole would take that much memory.
void sparse_file(const fs::path& p, uintmax_t bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).flush();
    fs::resize_file(p, bytes);
}

constexpr uintmax_t three_gb = 3ull << 30;

bool said(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST(BoundedRead, TheLimitHoldsToTheByteAndAHugeFileIsRefusedUnread) {
    std::string root = make_temp_dir("varnok-bounded");
    FileSystem files(root + "/data", root + "/user");
    ASSERT_TRUE(files.write("ten.txt", "0123456789"));
    struct Case {
        size_t limit;
        ReadStatus want;
    };
    for (Case c : {Case{10, ReadStatus::ok}, Case{11, ReadStatus::ok}, Case{9, ReadStatus::too_large},
                   Case{0, ReadStatus::too_large},
                   Case{SIZE_MAX, ReadStatus::ok}}) {
        SCOPED_TRACE(c.limit);
        ReadResult r = files.read_bounded("ten.txt", c.limit);
        EXPECT_EQ(r.status, c.want);
        EXPECT_EQ(r.bytes, c.want == ReadStatus::ok ? "0123456789" : "");
        EXPECT_EQ(files.read("ten.txt", c.limit).has_value(), c.want == ReadStatus::ok);
    }
    ASSERT_TRUE(files.write("empty.txt", ""));
    EXPECT_EQ(files.read_bounded("empty.txt", 0).status, ReadStatus::ok);
    EXPECT_EQ(files.read_bounded("none.txt", 100).status, ReadStatus::missing);
    EXPECT_EQ(files.read_bounded("../ten.txt", 100).status, ReadStatus::missing);

    sparse_file(root + "/user/huge.bin", three_gb);
    EXPECT_EQ(files.read_bounded("huge.bin", 1 << 20).status, ReadStatus::too_large);
    // The plain read has a limit of its own, far below this.
    EXPECT_FALSE(files.read("huge.bin"));
    EXPECT_FALSE(files.read_lines("huge.bin"));
    EXPECT_FALSE(files.read_ini("huge.bin"));
    EXPECT_FALSE(files.copy("huge.bin", "copy.bin"));
    fs::remove_all(root);
}

// Each reader of a user file, given a 3 GB file where its file belongs.
TEST(BoundedRead, EveryReaderTakesAnOversizedUserFileAsDamaged) {
    struct Case {
        const char* what;
        std::string file;
        // Runs before the file is made (may be empty).
        std::function<void(test::Harness&)> before;
        // Runs the reader over the oversized file and checks its defaults.
        std::function<void(test::Harness&)> read;
        // The line game.log holds once for each reading of the file ("": the reader says it elsewhere).
        const char* message;
        int readings = 1;
    };
    const Case cases[] = {
        {"key bindings", keybindings_file, {},
         [](test::Harness& h) {
             Globals& gl = h.g().state<Globals>();
             auto before = gl.inputaction_pause_menu.li_triggers;
             gl.inputaction_pause_menu.li_triggers.clear();
             keybinding_restore_default(h.g(), gl.inputaction_pause_menu);
             keybinding_load(h.g());
             EXPECT_EQ(gl.inputaction_pause_menu.li_triggers, before);
         },
         "Keybinds.sav is larger"},
        {"save slots", save_slots_file, {},
         [](test::Harness& h) {
             Globals& gl = h.g().state<Globals>();
             gl.active_save_slot = 3;
             load_save_slot_data(h.g());
             EXPECT_EQ(gl.active_save_slot, 1);
             // The next write replaces the damaged file with a good one.
             gl.active_save_slot = 2;
             ASSERT_TRUE(save_save_slot_data(h.g()));
             gl.active_save_slot = 1;
             load_save_slot_data(h.g());
             EXPECT_EQ(gl.active_save_slot, 2);
         },
         "AllSaveSlots.ini is too large", 2},
        {"save file", save_file_name, {},
         [](test::Harness& h) {
             Globals& gl = h.g().state<Globals>();
             gl.save_deaths = 9;
             load_game(h.g());
             EXPECT_EQ(gl.save_deaths, 0);
             EXPECT_EQ(gl.save_id, 0);
         },
         "the save file DudezGame23-2.sav is too large"},
        {"settings file", settings_file_name, {},
         [](test::Harness& h) {
             Globals& gl = h.g().state<Globals>();
             gl.setting_volume_master = 0.7;
             load_settings(h.g());
             EXPECT_EQ(gl.setting_volume_master, 0.7);  // as it was: nothing was read
         },
         "the settings file SettoIngs23-2.set is too large"},
        {"text table", std::string(loca_folder) + "/" + loca_main_table, {},
         [](test::Harness& h) {
             // The user's table is passed over and the shipped one serves.
             loca_text_load(h.g());
             EXPECT_FALSE(loca(h.g()).loca_map_text_translations.empty());
             EXPECT_TRUE(said(h.g().messages(), "bytes and was not read; the shipped table serves"));
         },
         ""},
        {"text cache", std::string(loca_folder) + "/Cache/English-Cache.txt",
         [](test::Harness& h) {
             // A load writes the cache and its stamp, so the next load trusts the cache.
             loca_find_available(h.g());
             loca_text_load(h.g());
             ASSERT_TRUE(h.g().files().exists(std::string(loca_folder) + "/Cache/English-Cache.txt"));
         },
         [](test::Harness& h) {
             loca_text_load(h.g());
             EXPECT_FALSE(loca(h.g()).loaded_from_cache);
             EXPECT_FALSE(loca(h.g()).loca_map_text_translations.empty());
         },
         "is too large; the tables serve"},
        {"colour file", "Colors/1/Normal.txt", {},
         [](test::Harness& h) {
             auto* s = static_cast<levelstyler*>(
                 h.g().create_kind(h.g().kinds.id_of<levelstyler>(), 0, 0, -1, 0, false, false));
             s->col_back = 0x123456;
             EXPECT_FALSE(read_color_file(h.g(), *s, "Colors/1/Normal.txt"));
             EXPECT_EQ(s->col_back, 0x123456u);
         },
         "is larger than any colour file"},
        {"room order", room_order_file, {},
         [](test::Harness& h) {
             size_t shipped = h.g().rooms().size();
             const RoomLoadReport& rep = load_rooms(h.g(), h.g().files());
             EXPECT_EQ(h.g().rooms().size(), shipped);
             EXPECT_FALSE(rep.order.empty());
         },
         "the shipped room order serves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Harness h(true);
        h.g().start(h.g().room_id("T_02_first_jumpies"));
        if (c.before) c.before(h);
        sparse_file(fs::path(h.g().files().user_dir()) / c.file, three_gb);
        size_t logged = h.g().log_lines().size();
        c.read(h);
        if (*c.message) {
            // One line for each reading, and none other about the file.
            const std::vector<std::string> fresh(h.g().log_lines().begin() + static_cast<long>(logged),
                                                 h.g().log_lines().end());
            const std::string base = fs::path(c.file).filename().string();
            auto about = [&](const std::string& part) {
                return std::count_if(fresh.begin(), fresh.end(),
                                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
            };
            EXPECT_EQ(about(c.message), c.readings);
            EXPECT_EQ(about(base), c.readings);
        }
    }
}

}  // namespace
}  // namespace vk
