// varnok-fuzz-seeds OUT: writes the seed inputs of the fuzz targets (fuzz/) into OUT/<target>/,
// made of the files the game ships and the files it writes itself, in each target's input form.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/save_game.hpp"
#include "core/save_slots.hpp"
#include "core/settings_file.hpp"
#include "editor/campaigns.hpp"
#include "editor/nlkvp.hpp"
#include "game_setup.hpp"
#include "input/keybindings.hpp"
#include "loca/loca.hpp"
#include "platform/headless.hpp"
#include "platform/zip_archiver.hpp"
#include "runtime/files.hpp"
#include "runtime/game.hpp"
#include "runtime/room_loader.hpp"

using namespace vk;
namespace fs = std::filesystem;

namespace {

// Reads a whole file as raw bytes, binary mode keeping line ends as they are on disk. A file that
// cannot be opened gives an empty string, so a seed built from it keeps its other parts.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes one seed file per call below root. put makes the target's folder when it is missing and
// truncates an existing file, so a second run into the same folder replaces seeds of the same
// name.
struct Out {
    fs::path root;
    void put(const std::string& target, const std::string& name, const std::string& bytes) const {
        fs::create_directories(root / target);
        std::ofstream(root / target / name, std::ios::binary | std::ios::trunc) << bytes;
    }
};

// One zero byte, put between the parts of a seed. The count constructor is needed because a plain
// "\0" literal would turn into an empty string.
const std::string nul(1, '\0');

}  // namespace

// Plays a short headless game so that the game's own writers produce the saves, settings and
// caches, then adds the shipped data files and hand-written edge cases. Seeds made of several
// parts join them with a zero byte, and many carry a leading byte in front.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: varnok-fuzz-seeds OUT_DIR\n";
        return 2;
    }
    Out out{argv[1]};
    Backends b = make_headless_backends();
    // Both paths are copied here because b is moved into the game below, while the folders are
    // still needed after the game is gone.
    const std::string user = b.user_dir, data = b.data_dir;
    {
        // The game lives in this inner block only, so it is destroyed before the user folder it
        // works in is removed at the end.
        Game g(std::move(b));
        setup_game(g);
        // Registered before the start, so the room's code is already in place when the room is
        // started.
        g.set_room_code("T_02_first_jumpies", [](Game& game) { ensure_controller(game); });
        g.start(g.room_id("T_02_first_jumpies"));
        Globals& gl = g.state<Globals>();

        // Two saves of some progress: the pair, and each file alone.
        gl.save_deaths = 17;
        gl.save_played_locakeys = {"voice_a", "voice_b"};
        save_game(g);
        // Changed values between the two saves keep their contents apart: 17 deaths in the first,
        // 18 and an unlocked dialog in the second.
        gl.save_deaths = 18;
        gl.save_unlocked_dialogs = {"dlg_a"};
        save_game(g);
        std::string primary = g.files().read(save_file_primary(g)).value_or("");
        std::string alternate = g.files().read(save_file_alternate(g)).value_or("");
        // A file the game did not write reads as empty, so the part stays in its place and only
        // its bytes are missing.
        out.put("save_file", "pair", "\x03" + primary + nul + alternate);
        out.put("save_file", "primary_only_mid_run", "\x05" + primary);
        // The separator stays although nothing comes before it: the alternate save must remain the
        // second part.
        out.put("save_file", "alternate_only", "\x02" + nul + alternate);

        save_settings(g);
        out.put("settings_file", "written", g.files().read(settings_file_name).value_or(""));

        out.put("key_bindings", "defaults", keybinding_serialise(gl));

        // The slot changes only now, after both save files were read back, so the save seeds above
        // come from the slot the game started with.
        gl.active_save_slot = 2;
        save_save_slot_data(g);
        out.put("ini_save_slots", "written", g.files().read(save_slots_file).value_or(""));

        const fs::path loca_dir = fs::path(data) / loca_folder;
        const std::string main_table = slurp(loca_dir / loca_main_table);
        const std::string dialogs = slurp(loca_dir / loca_dialog_table);
        // The leading zero byte is built by count for the same reason as nul; written as a literal
        // it would vanish and the table's first byte would take its place.
        out.put("text_tables", "shipped", std::string(1, '\0') + main_table + nul + dialogs);
        out.put("text_tables", "shipped_main_only", std::string(1, '\0') + main_table);
        loca_find_available(g);
        // The language has to match the cache name read below: loading the English texts comes
        // first, then English-Cache.txt is read back. Without that file the seed is the single
        // byte 1.
        gl.setting_loca_text = "English";
        loca_text_load(g);
        std::string cache = g.files().read(std::string(loca_folder) + "/Cache/English-Cache.txt").value_or("");
        out.put("text_tables", "written_cache", "\x01" + cache);

        std::string zip_error;
        ZipArchiver z;
        // Packs the user folder after the saves, settings and slot data have been written into it.
        // The archive first lands directly in OUT, which the earlier put calls have made.
        z.zip_folder(user, (fs::path(argv[1]) / "written.zip").string(), zip_error);
    }
    // The archives do not go through put, so their folder is made by hand before the rename and
    // the second archive need it.
    fs::create_directories(out.root / "zip_archive");
    fs::rename(out.root / "written.zip", out.root / "zip_archive" / "user_folder.zip");
    {
        ZipArchiver z;
        std::string error;
        z.zip_folder((fs::path(data) / "Colors" / "1").string(), (out.root / "zip_archive" / "colours.zip").string(), error);
    }

    for (const auto& e : fs::recursive_directory_iterator(fs::path(data) / "Colors")) {
        if (!e.is_regular_file()) continue;
        // The path below Colors becomes a flat file name, so equal names in different folders stay
        // apart: 1/a.txt is stored as 1_a.txt. generic_string gives forward slashes on every
        // platform, so one character is enough to replace.
        std::string rel = e.path().lexically_relative(fs::path(data) / "Colors").generic_string();
        for (char& c : rel)
            if (c == '/') c = '_';
        out.put("colour_files", rel, slurp(e.path()));
    }

    const fs::path rooms = fs::path(data) / "rooms";
    const std::string order = slurp(rooms / "order.txt");
    for (const auto& e : fs::directory_iterator(rooms))
        if (e.path().extension() == ".room") out.put("room_files", e.path().filename().string(), std::string(1, '\0') + slurp(e.path()));
    std::string first_room;
    // Finds the first room named in the order: the text from '#' on is cut, then blanks are
    // trimmed. In "  hall # first" the '#' is at 7, the name runs from 2 to 5, and substr(2, 4)
    // gives "hall". Lines with nothing left are passed over.
    for (const std::string& line : split_lines(order)) {
        std::string body = line.substr(0, line.find('#'));
        size_t a = body.find_first_not_of(" \t"), z = body.find_last_not_of(" \t");
        if (a != std::string::npos) {
            first_room = body.substr(a, z - a + 1);
            break;
        }
    }
    out.put("room_files", "order", "\x01" + order + nul + slurp(rooms / (first_room + ".room")));
    // An order of one hand-written name, followed by that room's own file.
    out.put("room_files", "order_with_a_room", "\x01" "test_small\n" + nul + slurp(rooms / "test_small.room"));

    // Each of these seeds is three strings with a zero byte between them; the first is a file name
    // or path, and the other two vary with the case.
    out.put("file_names", "save", std::string("DudezGame23-2.sav") + nul + "SaveFileBackup-2026-12-26-12-0-0.sav" + nul + "1\n");
    out.put("file_names", "slot", std::string("S2-_alt_DudezGame23-2.sav") + nul + "S2-SaveFileBackup_alt_-1.sav" + nul + "2\n");
    out.put("file_names", "cache", std::string(loca_folder) + "/Cache/English-Cache.txt" + nul + "VARNOK LOCA\\Cache" + nul + "x");
    out.put("file_names", "override", std::string("Colors/1/Overrides/001.txt") + nul + "Colors/2" + nul + "RGB:1,2,3\n");

    // Walking right, a jump, letting go; and a pad's button.
    out.put("input_script", "walk_and_jump", "# frame key down|up\n1 39 down\n30 32 down\n34 32 up\n90 39 up\n");
    // Mixes CRLF and LF line ends, has an empty line, and ends with frame 5 after frame 20, so the
    // frames are not in rising order.
    out.put("input_script", "pad", "1 32769 down\r\n20 32769 up\r\n\r\n5 37 down\n");

    // The input check: the run's length in two bytes, then a script; the shipped recordings and
    // the forms the check and the parser once disagreed on.
    const std::string frames_300("\x2c\x01", 2);
    // Takes only the recordings whose names begin with A_0; rfind from position 0 is a prefix
    // test.
    for (const auto& e : fs::directory_iterator(fs::path(data) / "inputs" / "rooms"))
        if (e.path().extension() == ".txt" && e.path().filename().string().rfind("A_0", 0) == 0)
            out.put("input_check", e.path().filename().string(), std::string("\xff\xff", 2) + slurp(e.path()));
    // The prefix is low byte first: 0x2c is 44, plus 1 times 256, makes 300 frames. The script
    // mixes indents, tabs and a lone carriage return between words.
    out.put("input_check", "blanks_and_comments", frames_300 + "  # indented\n \t \nroom\tdemo_room\n1 39\rdown\n5 focus lost\n");
    // The last line's frame is the largest 32-bit signed integer, far beyond the 300 frames of the
    // run.
    out.put("input_check", "touch", frames_300 + "1 touch 0 down 960 540.5\n9 touch 0 up\n2147483647 39 down\n");

    // The rooms' configurations: a kind-choosing byte, then the file.
    for (const auto& e : fs::directory_iterator(rooms))
        if (e.path().extension() == ".cfg") out.put("room_config", e.path().filename().string(), std::string(1, '\0') + slurp(e.path()));
    // Frame ranges that end at the largest 32-bit signed integer, and 1e300, a finite double that
    // no built-in integer type can hold.
    out.put("room_config", "limits", std::string(1, '\1') +
                                         "2147483646-2147483647 set lookdir 1\n0 set setting_calculate_frames_ahead 1e300\n"
                                         "1 diff=1e300 facing -1\n2 hat=3 global save_speedrun_current_chapter 1e300\n");

    // The hand-over: a record's index, then values as key bytes and raw doubles (1e300, NaN, -0.5, 3).
    {
        std::string values;
        const double vs[] = {1e300, std::numeric_limits<double>::quiet_NaN(), -0.5, 3, -1e18, std::numeric_limits<double>::infinity()};
        // Each value takes nine bytes, its index 0 to 5 and then the eight bytes of the double in
        // the machine's own order, 54 bytes in all. The bound 6 must follow the length of vs.
        for (size_t k = 0; k < 6; ++k) {
            values += static_cast<char>(k);
            values.append(reinterpret_cast<const char*>(&vs[k]), sizeof(double));
        }
        // Every third index from 0 to 93, 32 seeds in all, each with the same values behind a
        // different first byte.
        for (int r = 0; r < 96; r += 3) out.put("level_handover", "record_" + std::to_string(r), std::string(1, static_cast<char>(r)) + values);
    }

    // The editor's files: the shipped campaign's record and levels, a list the game writes, and
    // records of the format's own forms.
    const fs::path mod = fs::path(data) / "modData";
    const std::string shipped_list = slurp(mod / "modList.nlkvp");
    std::string first_record;
    for (const auto& e : fs::directory_iterator(mod)) {
        if (!e.is_directory()) continue;
        for (const auto& f : fs::directory_iterator(e.path())) {
            // The campaign's folder name goes in front, since every campaign's record has the same
            // file name and would otherwise overwrite the one before.
            const std::string name = e.path().filename().string() + "_" + f.path().filename().string();
            if (f.path().extension() == ".lvl") out.put("level_files", name, slurp(f.path()));
            if (f.path().filename() == "_CampaignInfo.nlkvp") {
                out.put("nlkvp_records", name, slurp(f.path()));
                // Keeps the first record that is not empty, for the storage seed below. Directory
                // order is unspecified, so with several campaigns it may be a different one
                // elsewhere.
                if (first_record.empty()) first_record = slurp(f.path());
            }
        }
    }
    {
        KvStruct list{{"campaigns", KvArray{"SnailWorkshop001", "A", "B"}}, {"version", 0.0}};
        const std::string list_text = nlkvp_serialise(list).text;
        out.put("nlkvp_records", "campaign_list", list_text);
        // Covers an empty struct and an empty list, structs nested three deep, a string that
        // begins with a tab, and an integer beside it.
        out.put("nlkvp_records", "forms",
                nlkvp_serialise(KvStruct{{"e", KvStruct{}}, {"l", KvArray{}},
                                         {"d", KvStruct{{"a", KvStruct{{"b", KvStruct{{"t", "\tx"}, {"n", int64_t{7}}}}}}}},
                                         {"s", KvStruct{}}})
                    .text);
        CampaignRecord two = leveleditor_create_campaign_struct("Two", "", {"a", "", "", "", "b"},
                                                                {leveleditor_create_level_struct("L1", "One"),
                                                                 leveleditor_create_level_struct("L2", "Two")});
        const std::string two_text = nlkvp_serialise(campaign_to_kv(two)).text;
        out.put("campaign_storage", "both_lists", "\x03" + list_text + nul + "B\nA\n" + nul + first_record + nul + two_text);
        // Here the first and last parts are empty, yet their separators stay, so this seed has
        // four parts like the one above.
        out.put("campaign_storage", "shipped_list", "\x02" + nul + shipped_list + "A\n" + nul + two_text + nul);
    }

    std::error_code ec;
    // The error code form does not throw, so a folder that cannot be removed does not turn a
    // finished run into a failure.
    fs::remove_all(user, ec);
    std::cout << "seeds written to " << out.root.string() << "\n";
    return 0;
}
