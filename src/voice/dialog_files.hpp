#pragma once
#include <string>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// The dialog files: the written conversations between the Unicorn and Zezevi, read at a pedestal
// in the rooms. A dialog's item list comes from the story-dialog table (`loca_dialog`): item 0 its
// number as text, item 1 the title, then one pair of speaker mood and text per page.

// ---------------------------------------------------------------- the pedestal

// A base on the floor and a head floating 120 px above it. The snail presses the head down by
// landing on it; once the head is at the base the reader opens and holds the snail until it
// closes. Reading to the end runs the completion: the hook (user 1, which variants fill), the
// room's voice packages (their user 2), a generic comment unless one of them or the hook claimed
// the moment, the unlock in `save_unlocked_dialogs` with one save, and the first discovery's
// chime, particles and flash. User 0 refreshes the colour.
//
// A pedestal whose `dialog_file` is empty or names no dialog of the tables has nothing to show: it
// stays a bare base and never opens a reader (logged once per key).
class dialog_file_pedestal : public Instance {
public:
    dialog_file_pedestal();

    std::string dialog_file;
    bool simply_missing = false;
    bool library_mode = false;
    bool discovered = false;
    double discovered_fx = 0;
    bool block_unlock_vls = false;
    bool in_the_dark = false;
    double time = 0;
    std::string file_number, file_name;
    // Height of the head above the base (120 at rest, 0 at the base).
    double head_height = 120;
    uint32_t colour = 0;
    // The dialog was found in the tables at set-up.
    bool has_dialog = false;
    bool set_up = false;
    bool was_reading = false;
    bool in_label_band = false;
    double label_pop = 0;
    Handle reader;

    static constexpr double rest_height = 120;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void user(int n) override;

    double head_y() const { return y - head_height; }
    // Library mode and never read: drawn locked, cannot be pressed.
    bool locked() const { return library_mode && !discovered; }
    // The landing damping: 0.9 at rest height, 0.4 at the base, 0.1 more under water.
    double damping() const;

private:
    void setup();
    void refresh_colour();
    void land_snail();
    void open_reader();
    void complete();
};

// The variants: each replaces the completion hook.
class dialog_file_enditvl : public dialog_file_pedestal {
public:
    void user(int n) override;
};
class dialog_file_memories : public dialog_file_pedestal {
public:
    void user(int n) override;
};
class dialog_file_shot : public dialog_file_pedestal {
public:
    void user(int n) override;
};
class dialog_file_2ndWipe : public dialog_file_pedestal {
public:
    bool has_been_activated = false;
    void user(int n) override;
};

// ---------------------------------------------------------------- the reader

// The reader of one dialog: a title page, then one page per spoken line with the speaker's
// portrait, name and text. Next: navigate down or confirm, or move right once the reader is 60
// frames old; Back: navigate up, or move left after those 60 frames. Paging past the last page sets
// the pedestal's `discovered_fx` to 1 and locks jump, move right and pause until they are released,
// so the press that ends the reading neither jumps nor pauses. Whatever removes the reader (the
// end, the pause key, the room's end) gives the snail its input back.
class dialog_drawer : public Instance {
public:
    dialog_drawer();

    std::vector<std::string> items;
    Handle dialog_file_parent;
    int iDialogPos = -1;
    std::string name_unicorn, name_zezevi;
    double scroll = 1;
    double time = 0;
    double frames_since_change = 0;
    int dialog_number = -1;
    bool is_other_unicorn = false;
    // Direction of the last page change (1 Next, -1 Back, 0 none yet).
    int last_change = 0;

    void create() override;
    void step() override;
    void draw() override;
    void clean_up() override;

    int pages() const { return items.size() < 2 ? 0 : static_cast<int>((items.size() - 2) / 2); }
    // The speaker mood and text of the page shown (empty on the title page).
    std::string page_mood() const;
    std::string page_text() const;
    // The number of the dialog, from item 0 (-1 when it reads as no number).
    void read_number();

private:
    void next();
    void back();
};

// Which sound and which picture a speaker mood brings.
struct BabbleRow {
    const char* folder = nullptr;  // nullptr: the mood plays no babble
    const char* base = nullptr;
    int clips = 0;
};
BabbleRow babble_for_mood(const std::string& mood);
// Every babble row (one per base name), in table order.
const std::vector<BabbleRow>& babble_rows();

enum class Speaker { none, unicorn, zezevi };
struct PortraitChoice {
    Speaker speaker = Speaker::none;
    int frame = -1;  // frame of spr_dialog_portraits, -1 none
    bool glitchy = false;
};
PortraitChoice portrait_for_mood(const std::string& mood);
// Portrait frames: the Unicorn's first, then Zezevi's.
inline constexpr int portrait_unicorn_happy = 1, portrait_unicorn_kawaii = 2, portrait_unicorn_glitchy = 8;
inline constexpr int portrait_count = 15;

// ---------------------------------------------------------------- babble

// The recently chosen clips, shared by every reader of the run.
struct DialogBabbleState {
    std::vector<std::string> li_last_dialog_sounds_played;  // "Zezevi_Happy7": base name and number
    double li_last_dialog_sounds_played_at = -10000;
};
// The path of a clip in the localisation folder: "VARNOK LOCA/SFX_Zezevi/Zezevi_Happy_07.ogg".
std::string babble_clip_path(const std::string& folder, const std::string& base, int clip);
// A freshly chosen clip's sound stream, or -1 when none may or can play: within 30 frames of the
// last chosen clip, when ten redraws all hit recent clips, or when the file is missing (a message
// names it, and the clip does not count as chosen).
SoundId get_dialog_audiostream_sound(Game& g, const std::string& folder, const std::string& base, int clips);

// One babble clip: the creator sets the fields and runs user 0, which starts the clip; the object
// goes once it has stopped and frees its stream.
class dialog_file_audio : public Instance {
public:
    dialog_file_audio() { visible = false; }
    std::string locaSubfolder = "SFX_Unicorn";
    std::string baseName = "Unicorn_Neutral";
    int numberOfAudioClips = 8;
    double ppitch = 1;
    double volume = 0.9;
    SoundId stream = -1;
    VoiceId sound = -1;
    bool started = false;

    void step() override;
    void user(int n) override;
    void clean_up() override;
};
// Starts the babble of a mood (nothing for a mood without a row); returns the object or nullptr.
dialog_file_audio* play_dialog_babble(Game& g, const std::string& mood, double pitch);

// The Unicorn flying across the screen when the final boss is made easier.
class unicorn_decreased_diff_fx : public Instance {
public:
    double gx = -420;
    void create() override;
    void step() override;
    void draw_gui() override;
};

// ---------------------------------------------------------------- the enable button

// A floor button that reveals every pedestal of the room that starts missing.
class button_enable_dialog_files;

void register_dialog_files(Game& g);

}  // namespace vk
