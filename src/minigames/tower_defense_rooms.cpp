// The tower-defence rooms' sixteen enemy paths, registered by number (td_path_NN). Each starts at
// its room's core and ends where the enemies enter: in story rooms they run from the last point to
// the first.
#include <vector>

#include "minigames/tower_defense.hpp"
#include "runtime/paths.hpp"

namespace vk {

namespace {

struct TdPath {
    int number;
    std::vector<PathPoint> points;  // from the core outward
};

// Cores: D_06 (300, 570), D_07 (960, 300), D_13 (480, 300), D_14 (960, 840), x_10 (960, 760).
std::vector<TdPath> td_path_table() {
    return {
        // D_06_tower_defense_intro: three lanes from the right edge that meet in the middle of the
        // room and run on as one straight corridor to the core, in the line of the snail's gun.
        {0, {{300, 570}, {1000, 570}, {1180, 330}, {1400, 190}, {1700, 170}, {1860, 170}}},
        {1, {{300, 570}, {1000, 570}, {1240, 660}, {1520, 500}, {1860, 540}}},
        {2, {{300, 570}, {1000, 570}, {1160, 820}, {1400, 900}, {1600, 920}, {1860, 900}}},
        // D_07_tower_defense: the core sits high in the middle; lanes come in from both lower
        // corners and from the right side, crossing under the shelves.
        {3, {{960, 300}, {720, 420}, {460, 620}, {300, 860}, {140, 900}, {80, 700}}},
        {4, {{960, 300}, {960, 560}, {800, 760}, {1120, 900}, {1500, 880}, {1860, 960}}},
        {5, {{960, 300}, {1220, 420}, {1460, 620}, {1640, 420}, {1860, 300}}},
        // D_13_tower_defense: the core on the upper left shelf. The three lanes come in over the
        // top, through the middle and along the bottom, meet at the right and run as one long
        // corridor in the line of the snail's gun before they climb to the core.
        {6, {{480, 300}, {600, 480}, {720, 570}, {1560, 570}, {1680, 400}, {1560, 200}, {1860, 120}}},
        {7, {{480, 300}, {600, 480}, {720, 570}, {1560, 570}, {1700, 480}, {1860, 600}}},
        {8, {{480, 300}, {600, 480}, {720, 570}, {1560, 570}, {1440, 800}, {1620, 960}, {1860, 960}}},
        // D_14_tower_BOSS: the core at the bottom middle. The boss crawls straight down the middle
        // from the top; the small ones come in from both upper corners and drop the last stretch
        // straight down onto the core too, over the snail's place under it.
        {9, {{960, 840}, {960, 90}}},
        {10, {{960, 840}, {960, 560}, {620, 480}, {400, 300}, {260, 200}, {100, 150}}},
        {11, {{960, 840}, {960, 560}, {1300, 480}, {1520, 300}, {1660, 200}, {1820, 150}}},
        // x_10_pop_the_bubbles: the core floats over the middle of the floor and every lane ends
        // along the floor, rising to it from under it. One short lane comes in low from the right;
        // three long ones snake down the left wall, their lengths chosen so that their big bubbles
        // reach the floor one after another, each with time for the snail to run out to it and back.
        {12, {{960, 760}, {960, 1000}, {1770, 1000}, {1770, 820}}},
        {13, {{960, 760}, {960, 1000}, {150, 1000}, {150, 700}, {500, 700}, {500, 400}, {150, 400}, {150, 200}}},
        {14, {{960, 760}, {960, 1000}, {150, 1000}, {150, 560}, {560, 560}, {560, 290}, {860, 290}}},
        {15, {{960, 760}, {960, 1000}, {150, 1000}, {150, 120}, {810, 120}}},
    };
}

}  // namespace

void register_tower_defense_paths(Game& g) {
    for (const TdPath& p : td_path_table()) {
        PathDef d;
        d.name = td_path_name(p.number);
        d.points = p.points;
        g.paths().add(d);
    }
}

}  // namespace vk
