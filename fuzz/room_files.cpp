// Room files and the room order. The first byte chooses: even, the rest is one room file; odd, the
// rest is a room order, a NUL, then the file of the first room it lists. Properties: a usable room
// file written back reads as the same file and writes the same text again; any order gives one room
// per listed name, each name valid and listed once.
#include <filesystem>
#include <fstream>
#include <set>

#include "fuzz_support.hpp"
#include "runtime/room_file.hpp"
#include "runtime/room_loader.hpp"
#include "game_setup.hpp"

using namespace vk;
namespace fs = std::filesystem;

namespace {

std::string first_listed(const std::string& order) {
    for (const std::string& raw : split_lines(order)) {
        std::string body = raw.substr(0, raw.find('#'));
        size_t a = body.find_first_not_of(" \t"), b = body.find_last_not_of(" \t");
        if (a != std::string::npos) return body.substr(a, b - a + 1);
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        RoomFile a;
        RoomReadResult r = read_room_file(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), "fuzz", a,
                                          game_room_conventions());
        if (!r.usable) return 0;
        const std::string text = write_room_file(a);
        RoomFile b;
        RoomReadResult again = read_room_file(text, "fuzz", b, game_room_conventions());
        FUZZ_CHECK(again.usable);
        FUZZ_CHECK(again.errors.empty());
        FUZZ_CHECK(b == a);
        FUZZ_CHECK(write_room_file(b) == text);
        return 0;
    }

    fuzz::FuzzGame& w = fuzz::shared_game(false, true);
    Game& g = w.g();
    w.clear_user_dir();
    std::error_code ec;
    fs::remove_all(w.own_data_dir + "/rooms", ec);
    auto parts = fuzz::split_parts(data + 1, size - 1, 2);
    fs::create_directories(w.own_data_dir + "/rooms", ec);
    std::ofstream(w.own_data_dir + "/" + room_order_file, std::ios::binary) << parts[0];
    std::string first = first_listed(parts[0]);
    if (parts.size() > 1 && valid_room_name(first))
        std::ofstream(w.own_data_dir + "/" + room_file_name(first), std::ios::binary) << parts[1];

    const RoomLoadReport& rep = load_rooms(g, g.files());
    FUZZ_CHECK(g.rooms().size() == rep.order.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < rep.order.size(); ++i) {
        FUZZ_CHECK(valid_room_name(rep.order[i]));
        FUZZ_CHECK(seen.insert(rep.order[i]).second);
        FUZZ_CHECK(g.rooms()[i].name == rep.order[i]);
    }
    return 0;
}
