/*
 * Turns the room order into the game's list of rooms and afterwards checks that list. Loading
 * parses the order into names, then turns each name into one room, falling back to an empty shell
 * at every failure, and leaves its report in the game's state. The content check reads that report
 * and the rooms held by the game, so it has to run after loading. Checking a single room depends
 * only on the room and the kind registry, and returns its findings as text that the wider check
 * sorts into errors and warnings.
 */
#include "runtime/room_loader.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "runtime/game.hpp"
#include "runtime/room_file.hpp"

namespace vk {

// Layers are matched by name alone, so a room's own layer keeps its settings even where the
// standard one differs, and a second call adds nothing. A room with "back" under standards "back"
// and "front" ends as "back", "front".
void add_standard_layers(RoomDef& room, const RoomConventions& conv) {
    for (const auto& s : conv.layers) {
        bool has = false;
        for (const auto& l : room.layers) has = has || l.name == s.name;
        if (!has) room.layers.push_back(s);
    }
}

RoomDef shell_room(const std::string& name, const RoomConventions& conv) {
    RoomDef r;
    r.name = name;
    add_standard_layers(r, conv);
    return r;
}

std::string room_file_name(const std::string& room) { return "rooms/" + room + ".room"; }

namespace {

// What stands at a room file's place in the user or the data folder when it is not a regular file:
// "a folder", "a FIFO", "a device", "a socket", "something else"; empty when nothing stands there.
std::string not_a_file(const FileSystem& files, const std::string& name) {
    // The first folder with something other than a regular file there decides the answer, the user
    // folder being asked first.
    for (const std::string* root : {&files.user_dir(), &files.data_dir()}) {
        // An empty root would make the path relative to the working directory, and so test an
        // unrelated place.
        if (root->empty()) continue;
        // With an error code, status reports failure through its type instead of throwing; a
        // failed query that yields none counts as nothing standing there.
        std::error_code ec;
        const std::filesystem::file_status st = std::filesystem::status(std::filesystem::path(*root) / name, ec);
        switch (st.type()) {
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::none:
        case std::filesystem::file_type::regular: continue;
        case std::filesystem::file_type::directory: return "a folder";
        case std::filesystem::file_type::fifo: return "a FIFO";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character: return "a device";
        case std::filesystem::file_type::socket: return "a socket";
        default: return "something else";
        }
    }
    return {};
}

}  // namespace

RoomDef shell_room(Game& g, const std::string& name) { return shell_room(name, g.state<RoomConventions>()); }

const RoomLoadReport& load_rooms(Game& g, FileSystem& files) {
    const RoomConventions& conv = g.state<RoomConventions>();
    RoomLoadReport& rep = g.state<RoomLoadReport>();
    // The report lives in the game's state, so it is emptied first; otherwise a second load would
    // add to the first one's lists.
    rep = RoomLoadReport{};
    auto error = [&](const std::string& text) {
        rep.errors.push_back(text);
        g.log(text);
    };

    std::vector<std::string> names;
    // A too large order is read again below, so the status test that follows judges whichever read
    // came last.
    ReadResult order = files.read_bounded(room_order_file, room_order_max_bytes);
    if (order.status == ReadStatus::too_large) {
        error(std::string(room_order_file) + ": larger than " + std::to_string(room_order_max_bytes >> 20) +
              " MiB; the shipped room order serves");
        // The data folder alone, as both folders: the user's file is passed over.
        order = FileSystem(files.data_dir(), files.data_dir()).read_bounded(room_order_file, room_order_max_bytes);
    }
    if (order.ok()) {
        std::set<std::string> seen;
        int line = 0;
        for (std::string& raw : split_lines(order.bytes)) {
            ++line;
            // Without a '#', find gives npos and substr keeps the whole line. For "  hall  #
            // first" the body is "  hall  ", a is 2 and b is 5, and the name is the 4 characters
            // "hall".
            std::string body = raw.substr(0, raw.find('#'));
            size_t a = body.find_first_not_of(" \t"), b = body.find_last_not_of(" \t");
            // Blank and comment-only lines are passed over silently, but they were counted
            // already, so messages give the true line number.
            if (a == std::string::npos) continue;
            std::string name = body.substr(a, b - a + 1);
            std::string where = std::string(room_order_file) + ":" + std::to_string(line) + ": ";
            // The order of these tests matters: a bad name never enters the set, and a repeat is
            // reported as a repeat even when the list is full. Skipped lines take no place, so a
            // good, a bad and a good line give positions 0 and 1.
            if (!valid_room_name(name)) {
                error(where + "not a room name (A-Z a-z 0-9 _, at most 64); skipped");
            } else if (!seen.insert(name).second) {
                error(where + "room " + name + " listed twice; the first place counts");
            } else if (names.size() >= room_order_max_rooms) {
                error(where + "more than " + std::to_string(room_order_max_rooms) + " rooms; the rest are skipped");
                break;
            } else {
                names.push_back(std::move(name));
            }
        }
    } else {
        error(std::string(room_order_file) + ": missing; the game has no rooms");
    }

    // Each pass of the loop below adds exactly one room, whichever way it ends, so rooms[i] always
    // belongs to names[i]. A new early exit must push a shell room too, or every later room would
    // move down by one.
    std::vector<RoomDef> rooms;
    rooms.reserve(names.size());
    for (const std::string& name : names) {
        const std::string file = room_file_name(name);
        std::string path = files.resolve_read(file);
        // An empty path means no readable place was resolved; what stands there instead decides
        // between unusable, which is an error, and missing, which is only logged.
        if (path.empty()) {
            // Something that is not a file (a folder, a pipe, a device) where the room's file
            // belongs is a fault of the installation, not a room still to be made.
            if (std::string what = not_a_file(files, file); !what.empty()) {
                error(file + ": is " + what + ", not a file; " + name + " is an empty room");
                rep.unusable.push_back(name);
                rooms.push_back(shell_room(name, conv));
                continue;
            }
            // Not an error: a room whose content is not made yet is an empty shell, so the numbers
            // of the rooms after it hold.
            g.log(file + ": missing; " + name + " is an empty room");
            rep.missing.push_back(name);
            rooms.push_back(shell_room(name, conv));
            continue;
        }
        ReadResult text = files.read_bounded(file, room_file_max_bytes);
        if (!text.ok()) {
            std::string why = text.status == ReadStatus::too_large
                                  ? "larger than " + std::to_string(room_file_max_bytes >> 20) + " MiB"
                                  : "cannot be read";
            error(file + ": " + why + "; " + name + " is an empty room");
            rep.unusable.push_back(name);
            rooms.push_back(shell_room(name, conv));
            continue;
        }
        RoomFile rf;
        RoomReadResult res = read_room_file(text.bytes, file, rf, conv);
        // Messages are passed on even when the file is usable, so a partly damaged room is loaded
        // and still reported.
        for (auto& e : res.errors) error(e);
        if (!res.usable) {
            error(file + ": " + name + " is an empty room");
            rep.unusable.push_back(name);
            rooms.push_back(shell_room(name, conv));
            continue;
        }
        RoomDef def = room_def_of(rf, conv);
        // The order's name wins over anything taken from the file, which keeps the room's name in
        // step with the report and with the file name that check_room builds from it.
        def.name = name;
        add_standard_layers(def, conv);
        rooms.push_back(std::move(def));
    }
    rep.order = names;
    g.set_room_order(std::move(rooms));
    return rep;
}

std::vector<std::string> check_room(const KindRegistry& kinds, const RoomDef& room) {
    std::vector<std::string> out;
    const std::string file = room_file_name(room.name);
    std::set<std::string> layers;
    for (const auto& l : room.layers) layers.insert(l.name);

    struct Tally {
        int count = 0;
        const PlacedInstance* first = nullptr;
    };
    // Sorted maps make the messages come out by name, whatever order the instances stand in.
    std::map<std::string, Tally> unknown_kind, unplaceable, unknown_layer;
    Tally outside;
    // Only the first instance is remembered, by pointer into the room, which outlives the tallies.
    // Three calls on one tally leave count at 3 and first at the earliest.
    auto note = [](Tally& t, const PlacedInstance& p) {
        if (t.count++ == 0) t.first = &p;
    };
    for (const auto& p : room.instances) {
        KindId k = kinds.find(p.kind);
        if (k == no_kind) note(unknown_kind[p.kind], p);
        else if (!kinds.info(k).make) note(unplaceable[p.kind], p);
        // Both arms yield a string value, so the reference keeps a temporary alive until the end
        // of this pass.
        const std::string& layer = p.layer.empty() ? std::string(default_instance_layer) : p.layer;
        if (!layers.count(layer)) note(unknown_layer[layer], p);
        // The far edges are exclusive: in a room 1920 wide, x = 1919.5 is inside and x = 1920 is
        // outside. One instance may count here and in the other tallies as well.
        if (p.x < 0 || p.y < 0 || p.x >= room.width || p.y >= room.height) note(outside, p);
    }
    auto at = [](const PlacedInstance& p) {
        return p.kind + " at (" + format_real(p.x) + ", " + format_real(p.y) + ")";
    };
    auto times = [](int n) { return n == 1 ? std::string("1 instance") : std::to_string(n) + " instances"; };
    // The words ": unknown kind " are searched for by check_rooms to tell this problem from the
    // others; change them in both places.
    for (const auto& [kind, t] : unknown_kind)
        out.push_back(file + ": unknown kind " + kind + " (" + times(t.count) + ", first " + at(*t.first) + ")");
    for (const auto& [kind, t] : unplaceable)
        out.push_back(file + ": kind " + kind + " cannot be placed (" + times(t.count) + ")");
    for (const auto& [layer, t] : unknown_layer)
        out.push_back(file + ": unknown layer " + layer + " (" + times(t.count) + ", first " + at(*t.first) + ")");
    if (outside.count)
        out.push_back(file + ": " + times(outside.count) + " outside the room of " + std::to_string(room.width) + " x " +
                      std::to_string(room.height) + " (first " + at(*outside.first) + ")");
    return out;
}

RoomCheck check_rooms(Game& g) {
    RoomCheck out;
    const RoomLoadReport& rep = g.state<RoomLoadReport>();
    out.errors = rep.errors;
    const bool placeholders = g.kinds.find(placeholder_kind_name) != no_kind;
    for (const RoomDef& r : g.rooms()) {
        for (auto& problem : check_room(g.kinds, r)) {
            // With placeholders an unknown kind still holds its place and entry number.
            if (placeholders && problem.find(": unknown kind ") != std::string::npos)
                out.warnings.push_back(problem + ", placed as a placeholder");
            else
                out.errors.push_back(std::move(problem));
        }
    }
    // The added checks run after the rooms' own and receive the result so far, to which they can
    // add errors or warnings.
    for (const auto& extra : g.state<RoomCheckHooks>().checks) extra(g, out);
    std::set<std::string> listed(rep.order.begin(), rep.order.end());
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(g.files().data_dir()) / "rooms";
    std::vector<std::string> unlisted;
    // A folder that cannot be opened sets ec and ends the loop at once, without an exception or a
    // warning.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const auto& p = it->path();
        // For "hall.room" the extension is ".room" and the stem "hall", which is the form the
        // order lists.
        if (p.extension() == ".room" && !listed.count(p.stem().string()))
            unlisted.push_back(room_file_name(p.stem().string()) + ": not in the room order; never loaded");
    }
    // Directory iteration has no fixed order, so sorting keeps the output the same between runs.
    std::sort(unlisted.begin(), unlisted.end());
    out.warnings.insert(out.warnings.end(), unlisted.begin(), unlisted.end());
    return out;
}

}  // namespace vk
