#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk::test {

// The room lines of the shipped data/rooms/order.txt in file order ('#' lines and blank lines
// skipped); empty when the file is missing.
inline std::vector<std::string> read_room_order(Game& g) {
    std::vector<std::string> names;
    std::ifstream in(g.files().data_dir() + "/rooms/order.txt");
    for (std::string l; std::getline(in, l);) {
        while (!l.empty() && (l.back() == ' ' || l.back() == '\t' || l.back() == '\r')) l.pop_back();
        if (l.empty() || l[0] == '#') continue;
        names.push_back(l);
    }
    return names;
}

// Registers an empty room for every room of the order, so that room numbers match the game's.
inline std::vector<std::string> register_room_shells(Game& g) {
    std::vector<std::string> names = read_room_order(g);
    for (const std::string& n : names) {
        RoomDef r;
        r.name = n;
        r.layers = {{"Instances", 0}};
        g.add_room(r);
    }
    return names;
}

}  // namespace vk::test
