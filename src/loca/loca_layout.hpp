#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

// Text measuring as the line breaking and box fitting need it: the unscaled width of one line in
// the current font and the font's own line height. The game's measure comes from the drawing
// module; tests pass a monospace fake, so every rule here is checked without a font.
struct TextMeasure {
    std::function<double(std::u32string_view line)> width;
    double line_height = 0;
};

// A rough measure for a font of size_px when no real one is at hand: Latin-width characters at
// 0.55 of the size, wide (CJK, full-width) ones at the whole size.
TextMeasure estimate_measure(double size_px);

// ---- the platform's wrapped text, as the drawers use it with the right-to-left mode off ----
// Lines of a text wrapped at width (a negative width never wraps): "\n" ends a line; a line breaks
// at its last blank (which is dropped) or between two wide characters before it grows wider than
// the width; a word wider than the width stands whole on its own line. The empty text has no line.
std::vector<std::u32string> wrap_lines(std::u32string_view text, double width, const TextMeasure& m);
// The spacing of wrapped lines: the separation, or the font's line height for a negative one.
double line_spacing(double separation, const TextMeasure& m);

// ---- right-to-left line breaking ----
// The last ten texts broken, oldest first; a hit does not move its entry. Entries are keyed by the
// width and the text together (never by their concatenation, which would let width 10 with "05 a"
// answer for width 100 with "5 a").
class LineBreakCache {
public:
    static constexpr size_t capacity = 10;
    const std::u32string* find(double width, std::u32string_view text) const;
    void add(double width, std::u32string text, std::u32string result);
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    // Counts for tests and benchmarks.
    int hits = 0, misses = 0;

private:
    struct Entry {
        double width;
        std::u32string text, result;
    };
    std::deque<Entry> entries_;
};

// Breaks a visual-order text into lines no wider than width where possible, scanning from the
// text's end so that the sentence's beginning (the string's end) forms the top line. Lines are
// joined by "\n"; a word wider than the width stays whole. Uses and fills the cache when given.
std::u32string break_rtl_lines(std::u32string_view text, double width, const TextMeasure& m,
                               LineBreakCache* cache);

// ---- what a text drawer draws ----
// One block of lines drawn at one position: the drawer aligns the block as a whole. dy is the
// block's offset below the drawing position in unscaled units (the drawer multiplies it by the y
// scale); dy_fixed is added after scaling.
struct TextBlock {
    std::vector<std::u32string> lines;
    double dy = 0, dy_fixed = 0;
    double spacing = 0;        // distance of line tops
    double width = 0, height = 0;
};
struct TextPlan {
    std::vector<TextBlock> blocks;
    double width = 0, height = 0;  // unscaled extent of everything drawn
};

// Plans a text that wraps at width. With rtl on, the text is broken by break_rtl_lines and drawn
// as one block (the separation is not used). With rtl off, the text is split at every "@#@" and
// piece i is wrapped on its own and drawn one whole-text height H lower per piece (H is the wrapped
// height of the whole text, markers included as characters); `step_plus_separation` (the drawer's
// second form) steps by H scaled plus the separation instead. The plan's width and height are
// those of what is drawn, so a measured text never overflows the space it was measured for.
TextPlan plan_text(std::u32string_view text, double separation, double width, bool rtl, const TextMeasure& m,
                   LineBreakCache* cache, bool step_plus_separation = false);

// Fitting a text into a box: starting at start_scale, up to 20 measurements at the wrap width
// box_w / scale; each miss multiplies the scale by 0.9. After 20 misses the scale is
// start_scale * 0.9^20 and `fits` is false.
struct BoxFit {
    double scale = 1, wrap_width = 0;
    bool fits = false;
    int measurements = 0;
};
BoxFit fit_text_in_box(std::u32string_view text, double box_w, double box_h, double start_scale, double separation,
                       bool rtl, const TextMeasure& m, LineBreakCache* cache);

// The last layouts made (plans, box fits), by everything a layout depends on: the measuring font
// (its id and revision), the sizes, the modes and the text. Drawers lay out the same texts every
// frame.
struct TextLayoutKey {
    int font = -1;
    int font_revision = 0;
    double width = 0, height = 0, scale = 0, separation = 0;
    bool rtl = false, step_plus_separation = false;
    std::string text;
    bool operator==(const TextLayoutKey&) const = default;
};
template <class Layout>
class TextLayoutCache {
public:
    static constexpr size_t capacity = 16;
    const Layout* find(const TextLayoutKey& key) const {
        for (const Entry& e : entries_)
            if (e.key == key) return &e.layout;
        return nullptr;
    }
    void add(TextLayoutKey key, Layout layout) {
        if (entries_.size() < capacity) {
            entries_.push_back({std::move(key), std::move(layout)});
            return;
        }
        entries_[next_] = {std::move(key), std::move(layout)};
        next_ = (next_ + 1) % capacity;
    }
    void clear() {
        entries_.clear();
        next_ = 0;
    }

private:
    struct Entry {
        TextLayoutKey key;
        Layout layout;
    };
    std::vector<Entry> entries_;
    size_t next_ = 0;  // the entry replaced next once full
};

// Splits at every occurrence of sep, empty fields included; the empty text gives no field.
std::vector<std::u32string_view> split_keep_empty(std::u32string_view text, std::u32string_view sep);

}  // namespace vk
