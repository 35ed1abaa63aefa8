#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// In-level notes: a picture that fades in as the snail comes near, and a text that types out over
// a darkened screen while it stands by. Their English texts belong to the note kinds.

// The shown part of a note's text: the first round(length x fraction) characters (counted in
// code points), "#" as a line break, the typographic apostrophe as "'" and the ellipsis as "...".
std::string note_visible_text(const std::string& text, double fraction);
std::string note_prepare_text(const std::string& text);
// The picture's alpha: (range - distance from 30 px right of and 90 px below the origin) / range.
double note_picture_alpha(const Instance& note, double range);

// A typed note: the snail keeps full control. The typed fraction grows by 0.01 a frame while the
// snail has been within 80 px of the origin in the last 10 frames, and shrinks by 0.05 otherwise,
// a tick on each frame of either.
class secret_file_parent : public Instance {
public:
    secret_file_parent();
    double vision_range = 200;
    std::string text_date = "13.March 2034, 09:00 - Sender @ Recipient";
    std::string text = "This is a note.#It has not been written yet.";
    double brrrt_percentage = 0;
    double show_text_timer = 0;
    double alpha = 0;
    uint32_t colour = 0xFFFFFF;

    void create() override;
    void step() override;
    void draw() override;
    void draw_gui() override;
};

// A branching note: once its first node has typed out it holds the snail (`reading_file`) and the
// jump chooses among the node's options, left and right move the highlight. Exit closes it, and it
// opens again only after the snail spent 60 frames farther than 80 px away. A node without options
// has nothing to choose: the selection stays 0 and the jump closes the note as Exit would.
class secret_file_reworked : public Instance {
public:
    secret_file_reworked();
    double vision_range = 400;
    int file_area = 0;
    std::string text_title, text;
    std::vector<std::pair<std::string, int>> li_player_options;
    std::vector<int> li_visited_menus;
    int selected_option = 0;
    double brrrt_percentage = 0;
    double brrrt_up_speed = 0.02, brrrt_down_speed = 0.05;
    double show_text_timer = 0;
    double close_file_cooldown = 0;
    double time = 0;
    double alpha = 0;
    uint32_t colour = 0xFFFFFF;

    void create() override;
    void step() override;
    void draw() override;
    void draw_gui() override;
    void user(int n) override;
    void clean_up() override;

    bool being_read() const;
    bool visited(int node) const;
    // The option scripts the node builders use.
    void secret_file_option(const std::string& label, int target);
    void secret_file_option_once(const std::string& label, int target);
    void secret_file_option_exit();

protected:
    // The node builder (user operation 0): the current node's title, body and options. The base
    // kind's own graph answers how to get up and where the snail is.
    virtual void build_node();
    void close();
};

void register_notes(Game& g);

}  // namespace vk
