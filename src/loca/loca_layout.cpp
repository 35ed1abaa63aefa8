/*
 * Breaks UTF-32 texts into lines and turns them into measured blocks that a drawer can place,
 * without touching game state. plan_text is the centre: right-to-left texts go through
 * break_rtl_lines into a single block, others are split at "@#@" and wrapped piece by piece, and
 * fit_text_in_box repeats the plan at shrinking scales. Widths come from the TextMeasure passed
 * in, in unscaled units. The one thing kept between calls is the caller's LineBreakCache, which is
 * keyed by width and text alone, so its entries hold only for the measure they were made with.
 */
#include "loca/loca_layout.hpp"

#include <algorithm>

namespace vk {

namespace {

// Characters between which a line may break without a blank: CJK ideographs, kana, Hangul and
// the full-width forms.
bool is_wide(char32_t c) {
    // The first range also takes in CJK punctuation such as U+3002, which is why wrap_paragraph
    // asks no_line_start as well. estimate_measure uses the same test to give these characters a
    // full em.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that never starts a line.
bool no_line_start(char32_t c) {
    // The ASCII marks matter after a wide character, where a break would otherwise be allowed. A
    // mark that follows a blank can still start a line, since breaks at blanks do not ask this.
    switch (c) {
    case U'，': case U'。': case U'、': case U'！': case U'？': case U'：': case U'；': case U'）':
    case U'」': case U'』': case U'】': case U'》': case U'〉': case U'”': case U'’': case U'…':
    case U'.': case U',': case U'!': case U'?': case U':': case U';': case U')':
        return true;
    default:
        return false;
    }
}

// A measure without a width function reports 0, so texts count as fitting any width from 0 up.
double text_width(const TextMeasure& m, std::u32string_view s) { return m.width ? m.width(s) : 0.0; }

// Greedy wrapping that looks one candidate back: when the text up to a new candidate is too wide,
// the line ends at the previous one. With width 5 and one unit per character, "aa bbb cc" becomes
// "aa", "bbb", "cc", since "aa bbb" and "bbb cc" both measure 6. A negative width means no
// wrapping, and a single word wider than the width is left whole and overflows.
void wrap_paragraph(std::u32string_view p, double width, const TextMeasure& m, std::vector<std::u32string>& out) {
    if (width < 0 || text_width(m, p) <= width) {
        out.emplace_back(p);
        return;
    }
    // Break candidates in order: the position where a line would end and where the next starts.
    size_t start = 0;
    size_t last_end = std::u32string_view::npos, last_resume = 0;
    auto consider = [&](size_t end, size_t resume) {
        // Requiring last_end to lie beyond start prevents an empty line when the previous
        // candidate sits right at the line's start, as with two blanks in a row.
        if (last_end != std::u32string_view::npos && last_end > start &&
            text_width(m, p.substr(start, end - start)) > width) {
            out.emplace_back(p.substr(start, last_end - start));
            start = last_resume;
        }
        last_end = end;
        last_resume = resume;
    };
    for (size_t i = 0; i < p.size(); ++i) {
        // The blank at a break belongs to neither line: one ends before it, the next starts after
        // it. Between wide characters nothing is dropped, so end and start coincide. Directly
        // after a blank no second candidate is made, as it would keep that blank at the line's
        // end.
        if (p[i] == U' ') consider(i, i + 1);
        else if (i > 0 && (is_wide(p[i]) || is_wide(p[i - 1])) && p[i - 1] != U' ' && !no_line_start(p[i]))
            consider(i, i);
    }
    // The paragraph's end serves as a last candidate, so the final word is tested too.
    consider(p.size(), p.size());
    out.emplace_back(p.substr(start));
}

}  // namespace

TextMeasure estimate_measure(double size_px) {
    TextMeasure m;
    m.line_height = size_px * 1.3;
    // At size 20 a line is 26 high, "ab" is 22 wide and one ideograph 20. The size is captured by
    // value, so the measure may outlive this call.
    m.width = [size_px](std::u32string_view s) {
        double w = 0;
        for (char32_t c : s) w += is_wide(c) ? size_px : size_px * 0.55;
        return w;
    };
    return m;
}

// Any negative separation selects the font's spacing; 0 is taken literally.
double line_spacing(double separation, const TextMeasure& m) { return separation < 0 ? m.line_height : separation; }

// Empty paragraphs keep their line: "a\n\nb" gives "a", "" and "b". Only an entirely empty text
// gives no lines.
std::vector<std::u32string> wrap_lines(std::u32string_view text, double width, const TextMeasure& m) {
    std::vector<std::u32string> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find(U'\n', start);
        std::u32string_view para = text.substr(start, nl == std::u32string_view::npos ? text.size() - start : nl - start);
        wrap_paragraph(para, width, m, lines);
        if (nl == std::u32string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::vector<std::u32string_view> split_keep_empty(std::u32string_view text, std::u32string_view sep) {
    std::vector<std::u32string_view> out;
    // An empty separator would be found at the same place forever, so the text is returned as one
    // piece. The pieces are views into text, which must outlive them.
    if (text.empty() || sep.empty()) {
        if (!text.empty()) out.push_back(text);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::u32string_view::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
    return out;
}

// ---------------------------------------------------------------- right-to-left breaking

const std::u32string* LineBreakCache::find(double width, std::u32string_view text) const {
    // Widths are compared exactly, so only a repeat of the same computation hits. The pointer
    // leads into the cache's own entry; copy the result before the next add, which may drop that
    // entry.
    for (const Entry& e : entries_)
        if (e.width == width && e.text == text) return &e.result;
    return nullptr;
}

void LineBreakCache::add(double width, std::u32string text, std::u32string result) {
    // The oldest entry leaves first, and a hit does not renew one. Duplicates are not checked for
    // here; break_rtl_lines adds only after a miss.
    entries_.push_back({width, std::move(text), std::move(result)});
    if (entries_.size() > capacity) entries_.pop_front();
}

std::u32string break_rtl_lines(std::u32string_view text, double width, const TextMeasure& m, LineBreakCache* cache) {
    if (cache) {
        if (const std::u32string* hit = cache->find(width, text)) {
            ++cache->hits;
            return *hit;
        }
        ++cache->misses;
    }
    std::u32string result;
    // A text that fits whole is one line: every piece of it fits as well, so the walk would split
    // nothing. This keeps wide boxes from measuring every blank of a long text.
    if (text_width(m, text) <= width) {
        result = std::u32string(text);
    } else {
        std::vector<std::u32string_view> finished;
        size_t end = text.size();  // the current line is text[i, end)
        size_t prev = std::u32string_view::npos;  // the previous break point
        // The text is in visual order, so its reading starts at the right end and lines are cut
        // from there. With width 5 and one unit per character, "cc bbb aa" gives "aa", then "bbb",
        // then "cc". Index 0 counts as a break point so that the leftmost word is tested too.
        for (size_t i = text.size(); i-- > 0;) {
            if (text[i] != U' ' && i != 0) continue;
            if (prev != std::u32string_view::npos && text[prev] == U' ' &&
                text_width(m, text.substr(i, end - i)) > width) {
                finished.push_back(text.substr(prev + 1, end - prev - 1));
                end = prev;
            }
            prev = i;
        }
        if (end > 0) finished.push_back(text.substr(0, end));
        // Blanks at the text's right end can produce empty lines first; these are skipped so the
        // block starts with visible text. Empty lines further down stay.
        size_t first = 0;
        while (first < finished.size() && finished[first].empty()) ++first;
        for (size_t k = first; k < finished.size(); ++k) {
            if (k > first) result += U'\n';
            result += finished[k];
        }
    }
    if (cache) cache->add(width, std::u32string(text), result);
    return result;
}

// ---------------------------------------------------------------- plans

namespace {

TextBlock make_block(std::vector<std::u32string> lines, double spacing, const TextMeasure& m) {
    TextBlock b;
    b.spacing = spacing;
    for (const auto& l : lines) b.width = std::max(b.width, text_width(m, l));
    // Every line counts a full spacing, the last included: 3 lines at 26 make 78.
    b.height = spacing * static_cast<double>(lines.size());
    b.lines = std::move(lines);
    return b;
}

std::vector<std::u32string> split_lines32(std::u32string_view s) {
    std::vector<std::u32string> out;
    if (s.empty()) return out;
    for (auto piece : split_keep_empty(s, U"\n")) out.emplace_back(piece);
    return out;
}

}  // namespace

// A right-to-left text always becomes one block at the font's own line height; separation and
// "@#@" have no effect there.
TextPlan plan_text(std::u32string_view text, double separation, double width, bool rtl, const TextMeasure& m,
                   LineBreakCache* cache, bool step_plus_separation) {
    TextPlan plan;
    if (rtl) {
        std::u32string broken = break_rtl_lines(text, width, m, cache);
        plan.blocks.push_back(make_block(split_lines32(broken), m.line_height, m));
    } else {
        auto pieces = split_keep_empty(text, U"@#@");
        if (pieces.empty()) return plan;
        double spacing = line_spacing(separation, m);
        // Counted on the unsplit text, with "@#@" wrapped like ordinary characters. If that gives
        // 3 lines at spacing 20, the pieces start at 0, 60 and 120, however many lines each has.
        double whole = spacing * static_cast<double>(wrap_lines(text, width, m).size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            TextBlock b = make_block(wrap_lines(pieces[i], width, m), spacing, m);
            b.dy = whole * static_cast<double>(i);
            if (step_plus_separation) b.dy_fixed = separation * static_cast<double>(i);
            plan.blocks.push_back(std::move(b));
        }
    }
    for (const TextBlock& b : plan.blocks) {
        plan.width = std::max(plan.width, b.width);
        // An empty piece adds no height itself, but still moves the pieces after it down by one
        // step.
        if (!b.lines.empty()) plan.height = std::max(plan.height, b.dy + b.height);
    }
    return plan;
}

BoxFit fit_text_in_box(std::u32string_view text, double box_w, double box_h, double start_scale, double separation,
                       bool rtl, const TextMeasure& m, LineBreakCache* cache) {
    BoxFit fit;
    fit.scale = start_scale;
    for (int tries = 0; tries < 20; ++tries) {
        ++fit.measurements;
        // Dividing by the scale turns the box into unscaled units: a box 100 wide at scale 0.5
        // wraps at 200. The plan's sizes are multiplied back for the comparison. start_scale must
        // not be 0.
        TextPlan p = plan_text(text, separation, box_w / fit.scale, rtl, m, cache);
        if (p.width * fit.scale <= box_w && p.height * fit.scale <= box_h) {
            fit.fits = true;
            break;
        }
        fit.scale *= 0.9;
    }
    // On success this repeats the division of the fitting try, so a drawer wrapping at this width
    // gets the same lines. After 20 failures fits stays as it was, and the scale is about 0.12 of
    // start_scale, one step below the last one measured.
    fit.wrap_width = box_w / fit.scale;
    return fit;
}

}  // namespace vk
