#pragma once
// The upload tags screen: five groups of tags, one chosen tag (or none) in each, an upload button
// that needs all five and a cancel button. Upload opens it with the current campaign's tags; while
// it is shown the editor's input is held (`editor_input_disabled`). A complete upload stores the
// tags in the campaign record and saves the current level with the upload as its follow-up.
#include <array>
#include <string>
#include <vector>

#include "editor/campaigns.hpp"
#include "editor/level_editor.hpp"

namespace vk {

// A group's name and tags are the stored values (kept in the campaign record as they stand); the
// keys name their texts in the text tables, one per tag in the same order, which the screen shows.
struct UploadTagGroup {
    std::string group_name;
    std::vector<std::string> tags;
    std::string group_key;
    std::vector<std::string> tag_keys;
};

inline constexpr int upload_tag_group_count = 5;
// The text key of the note shown when upload is pressed with a group left without a tag.
inline constexpr const char* incomplete_tags_key = "upload_tags_incomplete";

// `campaignUploadTags` and `current_upload_tags`.
struct UploadTags {
    std::vector<UploadTagGroup> campaignUploadTags;
    std::vector<std::string> current_upload_tags;
};
inline UploadTags& upload_tags(Game& g) { return g.state<UploadTags>(); }

// The five groups in column order, their tags in row order.
std::vector<UploadTagGroup> upload_tag_groups();
// One chosen tag per group from a record's tags: a missing entry, or a text that is not one of its
// group's tags, is the empty text (no tag chosen).
std::vector<std::string> upload_tags_from_record(const std::vector<std::string>& record_tags);

void editor_open_tags_screen(Game& g, level_editor& ed);
void editor_tags_screen(Game& g, level_editor& ed);

// Top-left corners of the screen's buttons: tag n (from 1) of group c, and upload and cancel. A
// right-to-left language reads the screen mirrored: the first group rightmost, the buttons left.
inline constexpr double tag_button_w = 229, tag_button_h = 102;
inline constexpr double confirm_button_w = 286.25, confirm_button_h = 127.5;
inline constexpr double upload_button_y = 455, cancel_button_y = 625;
inline double tag_column_x(int c, bool rtl = false) {
    const double x = 192 + 240.0 * c;
    return rtl ? 1920 - x - tag_button_w : x;
}
inline double tag_button_y(int n) { return 183.6 + 106.0 * n; }
inline double confirm_button_x(bool rtl = false) { return rtl ? 1920 - 1477 - confirm_button_w : 1477; }

}  // namespace vk
