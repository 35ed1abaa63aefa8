#pragma once
// Squid's secret presentation in RoomOfHaha: the voice sequence that steps through a title and
// thirteen slides from the picture files beside the game, and the big screen that shows them (or,
// once the heart is fixed, four strings of bits instead).
#include <array>
#include <cstdint>
#include <string>

#include "runtime/instance.hpp"
#include "runtime/sprites.hpp"

namespace vk {

class Game;

inline constexpr const char* haha_slide_folder = "Squids Secret Presentation";
inline constexpr int haha_slide_count = 11;
inline constexpr int haha_last_step = 13;
inline constexpr double haha_heart_mode = 7000;
// A slide file larger than this is not read at all: it counts as missing.
inline constexpr int64_t haha_slide_max_bytes = 16ll << 20;

// The length in bytes that each shipped slide file has (Slide-1.png first), as the build read it.
const std::array<int64_t, haha_slide_count>& haha_slide_lengths();
// The slide a step loads (1 to 11), or 0 for the title step and the two steps that keep the last.
int haha_slide_of_step(int step);
// The four strings the screen shows once the heart is fixed: groups of eight bits, one group a
// character of a message, separated by single blanks.
const std::string& haha_bit_string(int n);

class aivl_p_roomofhaha : public Instance {
public:
    aivl_p_roomofhaha() { visible = false; }
    double iPresentationProgress = -1;
    double iPresentationTimer = 0;
    bool bMainVLPlaying = false;
    SpriteId loaded_sprite = no_sprite;

    void create() override;
    void begin_step() override;
    void clean_up() override;
    // Frees the loaded slide, with a click.
    void ClearHahaSprite();
    // Reports "MESSED_UP" when the file's length is not the one expected; whether it did.
    bool SetAchievementIfFileSizeDoesntEqual(const std::string& path, int64_t expected);

private:
    void play_step_lines();
    void load_slide(int n);
};

class room_of_haha_screen : public Instance {
public:
    room_of_haha_screen() { depth = 50; }
    bool drawself = false;

    void step() override;
    void draw() override;
};

void register_haha_presentation(Game& g);

}  // namespace vk
