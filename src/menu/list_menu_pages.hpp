#pragma once
// The pages of the list menu: the root page `menu_MAIN`, the settings tree under it, the colour,
// language, subtitle and font pages, and key rebinding. Choice and stepper pages are one class
// template each over a small table of their own; the pages that do more are classes of their own.
#include <functional>
#include <string>
#include <vector>

#include "input/trigger_names.hpp"
#include "menu/list_menu.hpp"

namespace vk {

// ---- pattern templates ----

// A choice page: one entry per value, every move applies the value, confirm closes and keeps it.
struct ChoiceEntry {
    const char* label;  // a text key, or the label as it stands when `plain`
    Value value;
};
struct ChoiceSpec {
    std::vector<ChoiceEntry> entries;
    std::function<int(Game&)> preselect;
    std::function<void(Game&, const Value&)> set;
    // Text key of every entry's tooltip, or none; or each entry's own tooltip text.
    const char* tooltip_key = nullptr;
    std::function<std::string(Game&, size_t)> tooltip_of;
    bool plain = false;
};
template <class Tag>
class choice_page : public menu_instance {
public:
    void build() override;
    // The difficulty page draws the difficulty markers under its entries.
    void draw_before_entries() override {
        if constexpr (requires { Tag::difficulty_markers; }) menu_show_difficulty_marker(game());
    }
};

// A stepper page: "[+]" and "[-]" apply a step and its negation; the value is the tooltip.
struct StepperSpec {
    std::function<void(Game&, double)> change;
    double step = 0.1;
    std::function<std::string(Game&)> value;
    bool sounds = false;
};
template <class Tag>
class stepper_page : public menu_instance {
public:
    void build() override;
};

// ---- pages with their own behaviour ----

class menu_MAIN : public menu_instance {
public:
    void build() override;
    void draw_before_entries() override;
};

class menu_Colors : public menu_instance {
public:
    SpriteId preview_sprite = no_sprite;
    void build() override;
    void draw_after_entries() override;
    void clean_up() override;
    void change_color_scheme(int step);
    // Loads the preview of the current scheme (the returned picture is not used by the build).
    SpriteId return_color_preview_image();
};

class menu_Language : public menu_instance {
public:
    LanguagePage text, voice;
    void build() override;
    void clean_up() override;
};

class menu_LanguageVoice : public menu_instance {
public:
    LanguagePage voice;
    void build() override;
    void clean_up() override;
};

class menu_LanguageText : public menu_instance {
public:
    LanguagePage text;
    std::string img_draw_language_state;
    void create() override;
    void build() override;
    void clean_up() override;
};

class menu_Font : public menu_instance {
public:
    void build() override;
};

class menu_Controls : public menu_instance {
public:
    void build() override;
};

// Adds or removes one binding of one input action and writes the key-bindings file.
class menu_ControlAddRemove : public menu_instance {
public:
    InputAction* my_input_action = nullptr;
    KeybindingListenResult output_struct;
    bool waiting_for_buttonInput = false;
    int add_or_remove_button = 0;
    int waiting_for_buttonInput_time = 0;
    // What the last taken input came to when it was not a plain success (a refusal, a failed
    // write), shown above the binding list; empty otherwise.
    std::string notice;

    void create() override;
    void build() override;
    void page_step() override;
    void on_alarm(int n) override;
    void clean_up() override;
    void StartAddButton();
    void StartRemoveButton();

protected:
    // The derived kinds name their action.
    virtual InputAction* action() { return nullptr; }

private:
    void start(int mode);
};

// The nine rebinding kinds.
template <class Tag>
class control_page : public menu_ControlAddRemove {
protected:
    InputAction* action() override;
};

// The tooltip and label texts of a language's icon: the picture, or the missing-icon text.
MenuLabel language_icon_label(const LanguagePage& p);

// Menu operations of the pages (also used by tests).
void change_squid_alpha(Game& g, double step);
std::string return_diff_1_description(Game& g);
// True when the colour scheme n can be shown: its folder holds a preview picture, or the colour
// file from which the game paints one.
bool color_scheme_exists(Game& g, int n);

}  // namespace vk
