/*
 * Turns room file text into a RoomFile, writes a RoomFile back as text, and expands one into the
 * RoomDef the runtime takes. Reading goes through a single Reader: run checks encoding and header,
 * collects grid rows itself and hands other lines to directive, and finish_grid checks the cells
 * after the last line, when the whole legend is known. A bad line costs that line or the grid,
 * while bad encoding or a bad header makes the whole file unusable and resets the output. Cells
 * stay characters until room_def_of turns them into instances.
 */
#include "runtime/room_file.hpp"

#include <cassert>
#include <charconv>
#include <cmath>
#include <set>

namespace vk {

namespace {

constexpr size_t max_messages = 50;
constexpr size_t max_line_bytes = 65536;
// The real-valued bounds apply to the absolute value and are inclusive: a position of -1000000
// passes, 1000001 is refused.
constexpr double max_position = 1e6;
constexpr double max_scale = 1e4;
constexpr double max_angle = 1e6;
constexpr double max_depth = 1e6;
constexpr int max_config = 1000000;

// Printable ASCII except space and '#'. The empty cell '.' passes too, so code that needs a
// placing symbol tests for it separately.
bool is_cell_char(char c) { return c > ' ' && c < 127 && c != '#'; }

// The tokens are views into line and stay valid only while the text behind it lives; whatever is
// kept must be copied. A run of spaces and tabs is one separator, so no token is empty and a blank
// line gives an empty list.
std::vector<std::string_view> split_tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        size_t start = k;
        while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
        if (k > start) out.push_back(line.substr(start, k - start));
    }
    return out;
}

bool parse_int(std::string_view t, long lo, long hi, long& out) {
    long v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole token must be the number: for "12px" from_chars stops at the 'p', short of the
    // end, and the token is refused. On failure out keeps its old value.
    if (ec != std::errc() || p != t.data() + t.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parse_real(std::string_view t, double bound, double& out) {
    double v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars also accepts "inf" and "nan". The isfinite test is what stops nan, because
    // comparing nan with the bound is false and would let it through.
    if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v) || std::fabs(v) > bound) return false;
    out = v == 0 ? 0.0 : v;  // no negative zero
    return true;
}

// Six hex digits, red first; stored with red in the low byte as the runtime's colours are.
bool parse_colour(std::string_view t, uint32_t& out) {
    // The length test refuses short forms such as FFF; the end test below refuses 0x12AB, where
    // base 16 parsing stops after the first 0.
    if (t.size() != 6) return false;
    uint32_t rgb = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), rgb, 16);
    if (ec != std::errc() || p != t.data() + t.size()) return false;
    // Swaps the outer bytes and leaves green in place: FF8000 is read as 0xFF8000 and stored as
    // 0x0080FF. The high byte stays 0.
    out = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

bool parse_bool(std::string_view t, bool& out) {
    if (t == "yes") out = true;
    else if (t == "no") out = false;
    else return false;
    return true;
}

// The inverse of parse_colour: 0x0080FF gives "FF8000". The high byte of c is ignored.
std::string colour_text(uint32_t c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    std::string s(6, '0');
    // Fills from the last digit backwards, so leading zeros remain and the text has the six digits
    // parse_colour demands.
    for (int k = 5; k >= 0; --k, rgb >>= 4) s[static_cast<size_t>(k)] = hex[rgb & 0xF];
    return s;
}

// The shortest text that reads back as the same double.
std::string real_text(double d) {
    // The shortest form of a double takes far fewer than 64 characters, so to_chars cannot run out
    // of room.
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
    assert(ec == std::errc());
    return std::string(buf, p);
}

// The state of one read. It holds references to the caller's label, output and conventions, so it
// must not outlive the read_room_file call that makes it. Lines are judged as they come; what
// depends on the whole file waits for finish_grid.
struct Reader {
    std::string_view text;
    const std::string& label;
    RoomFile& out;
    const RoomConventions& conv;
    RoomReadResult result;
    // Errors refused by the cap; finish_grid turns the count into one closing message.
    size_t dropped_messages = 0;

    // Directives already accepted, for those that may be given once.
    std::set<std::string> once_seen;
    std::set<std::string> layer_names;
    std::set<char> legend_seen;
    // Grows together with out.grid, one entry per row, so finish_grid can index both with the same
    // r.
    std::vector<int> grid_row_lines;  // file line of each grid row, for cell messages
    // Set by the first grid line even when that line is refused, so a later grid counts as a
    // second one.
    bool grid_seen = false;
    size_t places_dropped = 0;
    // The last line read, used for messages about the file as a whole.
    int last_line = 0;

    void error(int line, const std::string& what) {
        if (result.errors.size() < max_messages) result.errors.push_back(label + ":" + std::to_string(line) + ": " + what);
        else ++dropped_messages;
    }

    // Call this after the arguments have been checked. A malformed line then does not use up the
    // directive: after a refused "size 0 5", a later "size 10 20" still counts.
    bool once(int line, const std::string& directive) {
        if (once_seen.insert(directive).second) return true;
        error(line, "'" + directive + "' given twice; the first one counts");
        return false;
    }

    void run();
    void directive(int line, std::string_view body);
    void layer(int line, const std::vector<std::string_view>& t);
    void legend(int line, const std::vector<std::string_view>& t);
    void place(int line, const std::vector<std::string_view>& t);
    void finish_grid();
};

// Returning early leaves result.usable false, which makes read_room_file discard what was
// gathered; only the path to the end sets it.
void Reader::run() {
    size_t bad = 0;
    if (!valid_utf8(text, &bad)) {
        int line = 1;
        for (size_t k = 0; k < bad; ++k) line += text[k] == '\n';
        error(line, "not UTF-8 text (or a NUL byte); the file is not used");
        return;
    }
    bool header_seen = false;
    // Grid rows still expected after a grid line; -1 while skipping the rows of a refused grid.
    long rows_left = 0;
    int line = 0;
    size_t pos = 0;
    // pos may equal text.size(): that pass sees the empty piece after a final newline and stops at
    // the break below without counting a line. A last line without a newline is handled normally,
    // and pos then moves past the end.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        bool last = end == text.size();
        pos = end + 1;
        if (last && raw.empty()) break;
        ++line;
        last_line = line;
        // Accepts CRLF files. This has to come before the row test, since '\r' is not a cell
        // character and no grid row would be recognised.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.size() > max_line_bytes) {
            error(line, "line longer than " + std::to_string(max_line_bytes) + " bytes; skipped");
            continue;
        }

        // A grid row is a run of cell characters with nothing else on the line.
        bool row_like = !raw.empty();
        for (char c : raw) row_like = row_like && is_cell_char(c);
        // Rows of a refused grid are swallowed silently, so one bad grid line does not cause an
        // error for each row. The first line that is not row-like ends the skipping and is handled
        // as usual below.
        if (rows_left < 0) {
            if (row_like) continue;
            rows_left = 0;
        } else if (rows_left > 0) {
            if (row_like) {
                std::string row(raw);
                size_t r = out.grid.size();
                // With 5 columns, "ab" becomes "ab..." and "abcdefg" becomes "abcde". Each stored
                // row thus has exactly grid_cols characters.
                if (row.size() != static_cast<size_t>(out.grid_cols)) {
                    error(line, "grid row " + std::to_string(r + 1) + " has " + std::to_string(row.size()) +
                                    " cells, expected " + std::to_string(out.grid_cols) + "; padded or cut");
                    row.resize(static_cast<size_t>(out.grid_cols), room_empty_cell);
                }
                out.grid.push_back(std::move(row));
                grid_row_lines.push_back(line);
                --rows_left;
                continue;
            }
            // A blank, comment or directive line cuts the grid short. Directives need arguments
            // and so contain a separator, which is why they cannot pass for a row. There is no
            // continue here: the line still goes through the checks below.
            error(line, "grid ends after " + std::to_string(out.grid.size()) + " of " + std::to_string(out.grid_rows) +
                            " rows; the missing rows are empty");
            rows_left = 0;
        }

        // Grid rows were taken above, so a '#' here starts a comment. Without one, find gives npos
        // and substr keeps the whole line.
        std::string_view body = raw.substr(0, raw.find('#'));
        // Blank means the same separators that split_tokens uses, so from here on a line has at
        // least one token and t[0] is valid.
        bool blank = true;
        for (char c : body) blank = blank && (c == ' ' || c == '\t');
        if (blank) continue;
        bool control = false;
        // The cast keeps bytes of non-ASCII characters from counting as control characters where
        // char is signed. Only the part before a comment is tested.
        for (char c : body) control = control || (static_cast<unsigned char>(c) < 32 && c != '\t');
        if (control) {
            error(line, "control character in line; skipped");
            continue;
        }

        // The first line that is neither blank nor a comment must be the header; otherwise reading
        // stops.
        if (!header_seen) {
            auto t = split_tokens(body);
            long version = 0;
            if (t.size() != 2 || t[0] != "varnok-room" || !parse_int(t[1], 1, 1000000, version)) {
                error(line, "expected the header 'varnok-room " + std::to_string(room_file_version) + "'; the file is not used");
                return;
            }
            if (version > room_file_version) {
                error(line, "room file version " + std::to_string(version) + " is newer than this game reads (" +
                                std::to_string(room_file_version) + "); the file is not used");
                return;
            }
            header_seen = true;
            continue;
        }

        auto t = split_tokens(body);
        // grid is handled here and not in directive because it changes how the following lines are
        // read, through rows_left.
        if (t[0] == "grid") {
            long cols = 0, rows = 0;
            if (grid_seen) {
                error(line, "a second grid; skipped");
                rows_left = -1;
            } else if (t.size() != 3 || !parse_int(t[1], 1, room_max_grid_side, cols) ||
                       !parse_int(t[2], 1, room_max_grid_side, rows)) {
                error(line, "expected 'grid COLUMNS ROWS', each 1 to " + std::to_string(room_max_grid_side) +
                                "; the grid is skipped");
                grid_seen = true;
                rows_left = -1;
            } else {
                grid_seen = true;
                out.grid_cols = static_cast<int>(cols);
                out.grid_rows = static_cast<int>(rows);
                out.grid.reserve(static_cast<size_t>(rows));
                rows_left = rows;
            }
            continue;
        }
        directive(line, body);
    }
    if (!header_seen) {
        error(std::max(line, 1), "expected the header 'varnok-room " + std::to_string(room_file_version) +
                                     "'; the file is not used");
        return;
    }
    if (rows_left > 0)
        error(line, "file ends after " + std::to_string(out.grid.size()) + " of " + std::to_string(out.grid_rows) +
                        " grid rows; the missing rows are empty");
    // From here on the file counts as usable, whatever errors were collected; finish_grid repairs
    // or drops what does not fit.
    result.usable = true;
    finish_grid();
}

// Takes a line with at least one token. Each branch checks all arguments before it writes to the
// room, so a refused line leaves the earlier values or defaults in place.
void Reader::directive(int line, std::string_view body) {
    auto t = split_tokens(body);
    const std::string_view d = t[0];
    RoomDef& r = out.room;
    const long side = room_max_side_px;
    if (d == "size") {
        long w = 0, h = 0;
        if (t.size() != 3 || !parse_int(t[1], 1, side, w) || !parse_int(t[2], 1, side, h)) {
            error(line, "expected 'size WIDTH HEIGHT', each 1 to " + std::to_string(side) + "; skipped");
        } else if (once(line, "size")) {
            r.width = static_cast<int>(w);
            r.height = static_cast<int>(h);
        }
    } else if (d == "view") {
        long w = 0, h = 0;
        // With "off" the width and height are still required and stored; only view_enabled
        // changes.
        bool ok = (t.size() == 3 || (t.size() == 4 && t[3] == "off")) && parse_int(t[1], 1, side, w) &&
                  parse_int(t[2], 1, side, h);
        if (!ok) {
            error(line, "expected 'view WIDTH HEIGHT' or 'view WIDTH HEIGHT off'; skipped");
        } else if (once(line, "view")) {
            r.view_w = static_cast<int>(w);
            r.view_h = static_cast<int>(h);
            r.view_enabled = t.size() == 3;
        }
    } else if (d == "set_aside") {
        bool v = false;
        if (t.size() != 2 || !parse_bool(t[1], v)) error(line, "expected 'set_aside yes' or 'set_aside no'; skipped");
        else if (once(line, "set_aside")) r.set_aside = v;
    } else if (d == "background") {
        uint32_t c = 0;
        if (t.size() != 2 || !parse_colour(t[1], c)) error(line, "expected 'background RRGGBB' (six hex digits); skipped");
        else if (once(line, "background")) r.background_colour = c;
    } else if (d == "layer") {
        layer(line, t);
    } else if (d == "legend") {
        legend(line, t);
    } else if (d == "place") {
        place(line, t);
    } else {
        error(line, "unknown directive '" + std::string(d.substr(0, 40)) + "'; skipped");
    }
}

// Builds the layer in a local and adds it once everything has passed, so a bad option drops the
// whole layer and leaves its name free for a later line.
void Reader::layer(int line, const std::vector<std::string_view>& t) {
    LayerDef l;
    if (t.size() < 3 || !valid_room_name(t[1]) || !parse_real(t[2], max_depth, l.depth)) {
        error(line, "expected 'layer NAME DEPTH [visible=yes|no] [background=RRGGBB]'; skipped");
        return;
    }
    l.name = std::string(t[1]);
    std::set<std::string_view> keys;
    for (size_t k = 3; k < t.size(); ++k) {
        size_t eq = t[k].find('=');
        std::string_view key = t[k].substr(0, eq), val = eq == std::string_view::npos ? "" : t[k].substr(eq + 1);
        // An option needs an '=' and may appear once: in "visible=no visible=yes" the second
        // insert fails and the layer is refused.
        bool ok = eq != std::string_view::npos && keys.insert(key).second;
        if (ok && key == "visible") {
            ok = parse_bool(val, l.visible);
        } else if (ok && key == "background") {
            ok = parse_colour(val, l.bg_colour);
            l.background = true;
        } else {
            ok = false;
        }
        if (!ok) {
            error(line, "layer " + l.name + ": bad option '" + std::string(t[k].substr(0, 40)) + "'; layer skipped");
            return;
        }
    }
    if (layer_names.count(l.name)) {
        error(line, "layer " + l.name + " given twice; the first one counts");
        return;
    }
    if (out.room.layers.size() >= room_max_layers) {
        error(line, "more than " + std::to_string(room_max_layers) + " layers; skipped");
        return;
    }
    layer_names.insert(l.name);
    out.room.layers.push_back(std::move(l));
}

void Reader::legend(int line, const std::vector<std::string_view>& t) {
    // The symbol must be one a grid row can hold, and not '.', which stands for an empty cell. '#'
    // cannot arrive here as a symbol, since run cuts the line at it.
    if (t.size() < 3 || t.size() > 4 || t[1].size() != 1 || !is_cell_char(t[1][0]) || t[1][0] == room_empty_cell ||
        !valid_room_name(t[2]) || (t.size() == 4 && !valid_room_name(t[3]))) {
        error(line, "expected 'legend CHARACTER KIND [LAYER]' (one character other than '.' and '#'); skipped");
        return;
    }
    char c = t[1][0];
    if (!legend_seen.insert(c).second) {
        error(line, std::string("legend '") + c + "' given twice; the first one counts");
        return;
    }
    // An empty layer stays empty here; room_def_of fills in the conventions' grid layer. Layer
    // names are not checked against the layers of the file.
    out.legend.push_back({c, std::string(t[2]), t.size() == 4 ? std::string(t[3]) : std::string()});
}

// Like layer, fills a local and keeps it only when every option is good. Options not given keep
// the defaults of PlacedInstance.
void Reader::place(int line, const std::vector<std::string_view>& t) {
    PlacedInstance p;
    if (t.size() < 4 || !valid_room_name(t[1]) || !parse_real(t[2], max_position, p.x) ||
        !parse_real(t[3], max_position, p.y)) {
        error(line, "expected 'place KIND X Y [xscale=] [yscale=] [angle=] [blend=] [layer=] [config=]'; skipped");
        return;
    }
    p.kind = std::string(t[1]);
    std::set<std::string_view> keys;
    for (size_t k = 4; k < t.size(); ++k) {
        size_t eq = t[k].find('=');
        std::string_view key = t[k].substr(0, eq), val = eq == std::string_view::npos ? "" : t[k].substr(eq + 1);
        bool ok = eq != std::string_view::npos && keys.insert(key).second;
        long cfg = 0;
        // A token without '=' or a repeated key goes straight to the error below, with no value
        // parsed.
        if (!ok) {
        } else if (key == "xscale") {
            ok = parse_real(val, max_scale, p.xscale);
        } else if (key == "yscale") {
            ok = parse_real(val, max_scale, p.yscale);
        } else if (key == "angle") {
            ok = parse_real(val, max_angle, p.angle);
        } else if (key == "blend") {
            ok = parse_colour(val, p.blend);
        } else if (key == "layer") {
            ok = valid_room_name(val);
            p.layer = std::string(val);
        } else if (key == "config") {
            ok = parse_int(val, 0, max_config, cfg);
            p.config = static_cast<int>(cfg);
        } else {
            ok = false;
        }
        if (!ok) {
            error(line, "place " + p.kind + ": bad option '" + std::string(t[k].substr(0, 40)) + "'; skipped");
            return;
        }
    }
    if (out.room.instances.size() >= room_max_instances) {
        // Counted instead of reported line by line, so an oversized list gives one message in
        // finish_grid.
        ++places_dropped;
        return;
    }
    out.room.instances.push_back(std::move(p));
}

// Runs once, after the last line, so a legend line may stand below the grid that uses it.
// Afterwards the grid is either full size with known symbols only, or gone.
void Reader::finish_grid() {
    // Rows that never came are empty.
    while (out.grid.size() < static_cast<size_t>(out.grid_rows)) {
        out.grid.emplace_back(static_cast<size_t>(out.grid_cols), room_empty_cell);
        // Keeps the two lists the same length. These rows hold only empty cells, so no cell
        // message uses this line number.
        grid_row_lines.push_back(last_line);
    }
    size_t filled = 0;
    for (size_t r = 0; r < out.grid.size(); ++r)
        for (size_t c = 0; c < out.grid[r].size(); ++c) {
            // A reference, because an unknown character is replaced by '.' in the stored grid
            // itself. Writing the file back therefore gives '.' there.
            char& ch = out.grid[r][c];
            if (ch == room_empty_cell) continue;
            if (!legend_lookup(out, ch, conv)) {
                error(grid_row_lines[r], std::string("unknown grid character '") + ch + "' in column " +
                                             std::to_string(c + 1) + "; the cell is empty");
                ch = room_empty_cell;
                continue;
            }
            ++filled;
        }
    // place has limited the placed list alone; this limits the sum. With 150000 filled cells and
    // 60000 placed instances the sum is 210000, over 200000, so the whole grid goes and the placed
    // list stays.
    if (filled + out.room.instances.size() > room_max_instances) {
        error(last_line, "the grid fills " + std::to_string(filled) + " cells and " +
                             std::to_string(out.room.instances.size()) + " instances are placed: more than " +
                             std::to_string(room_max_instances) + "; the grid is dropped");
        out.grid.clear();
        out.grid_cols = out.grid_rows = 0;
    }
    if (places_dropped)
        error(last_line, std::to_string(places_dropped) + " placed instances beyond " +
                             std::to_string(room_max_instances) + " dropped");
    if (dropped_messages) {
        // Pushed directly, past the cap in error, so the list can hold one entry more than
        // max_messages.
        result.errors.push_back(label + ": " + std::to_string(dropped_messages) + " more errors not shown");
        dropped_messages = 0;
    }
}

}  // namespace

bool valid_room_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// On failure bad_offset gets the start of the bad sequence, not the byte inside it that failed,
// because k moves on only after a whole sequence has passed. On success it is not written.
bool valid_utf8(std::string_view s, size_t* bad_offset) {
    size_t k = 0;
    auto fail = [&] {
        if (bad_offset) *bad_offset = k;
        return false;
    };
    while (k < s.size()) {
        auto b = static_cast<unsigned char>(s[k]);
        if (b == 0) return fail();
        if (b < 0x80) {
            ++k;
            continue;
        }
        size_t n;
        uint32_t cp;
        // n is the number of continuation bytes and cp starts with the payload bits of the lead
        // byte. For C3 A9, n is 1 and cp goes from 0x03 to 0xE9.
        if ((b & 0xE0) == 0xC0) n = 1, cp = b & 0x1F;
        else if ((b & 0xF0) == 0xE0) n = 2, cp = b & 0x0F;
        else if ((b & 0xF8) == 0xF0) n = 3, cp = b & 0x07;
        else return fail();
        for (size_t j = 1; j <= n; ++j) {
            if (k + j >= s.size()) return fail();
            auto c = static_cast<unsigned char>(s[k + j]);
            if ((c & 0xC0) != 0x80) return fail();
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        static constexpr uint32_t min_of[4] = {0, 0x80, 0x800, 0x10000};
        // min_of is indexed by n and gives the smallest value that needs that many bytes. C0 80
        // decodes to 0, below 0x80, and is refused.
        if (cp < min_of[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail();
        k += n + 1;
    }
    return true;
}

// The result points into f or conv and is valid only while that legend is not changed.
const LegendEntry* legend_lookup(const RoomFile& f, char symbol, const RoomConventions& conv) {
    for (const auto& e : f.legend)
        if (e.symbol == symbol) return &e;
    for (const auto& e : conv.legend)
        if (e.symbol == symbol) return &e;
    return nullptr;
}

RoomReadResult read_room_file(std::string_view text, const std::string& label, RoomFile& out,
                              const RoomConventions& conv) {
    // The reader appends to the lists in out and numbers grid rows by out.grid.size(), so out has
    // to come in with its lists empty.
    Reader r{text, label, out, conv, {}};
    r.run();
    if (!r.result.usable) {
        // Nothing of an unusable file is kept.
        std::string name = out.room.name;
        // The name is not part of the text, so it is carried over the reset.
        out = RoomFile{};
        out.room.name = std::move(name);
    }
    return std::move(r.result);
}

// Optional parts are left out when they equal what the reader assumes, so a plain instance is just
// "place KIND X Y".
std::string write_room_file(const RoomFile& f) {
    const RoomDef& r = f.room;
    std::string s = "varnok-room " + std::to_string(room_file_version) + "\n";
    s += "size " + std::to_string(r.width) + " " + std::to_string(r.height) + "\n";
    s += "view " + std::to_string(r.view_w) + " " + std::to_string(r.view_h) + (r.view_enabled ? "" : " off") + "\n";
    s += std::string("set_aside ") + (r.set_aside ? "yes" : "no") + "\n";
    s += "background " + colour_text(r.background_colour) + "\n";
    for (const auto& l : r.layers) {
        assert(valid_room_name(l.name));
        s += "layer " + l.name + " " + real_text(l.depth);
        if (!l.visible) s += " visible=no";
        if (l.background) s += " background=" + colour_text(l.bg_colour);
        s += "\n";
    }
    for (const auto& e : f.legend) {
        assert(is_cell_char(e.symbol) && e.symbol != room_empty_cell && valid_room_name(e.kind));
        s += std::string("legend ") + e.symbol + " " + e.kind + (e.layer.empty() ? "" : " " + e.layer) + "\n";
    }
    // The reader refuses a side of 0, so an absent grid gets no line at all. The rows must follow
    // the grid line directly, as run expects them there.
    if (f.grid_rows > 0 && f.grid_cols > 0) {
        assert(f.grid.size() == static_cast<size_t>(f.grid_rows));
        s += "grid " + std::to_string(f.grid_cols) + " " + std::to_string(f.grid_rows) + "\n";
        for (const auto& row : f.grid) {
            assert(row.size() == static_cast<size_t>(f.grid_cols));
            s += row + "\n";
        }
    }
    for (const auto& p : r.instances) {
        assert(valid_room_name(p.kind));
        s += "place " + p.kind + " " + real_text(p.x) + " " + real_text(p.y);
        if (p.xscale != 1) s += " xscale=" + real_text(p.xscale);
        if (p.yscale != 1) s += " yscale=" + real_text(p.yscale);
        if (p.angle != 0) s += " angle=" + real_text(p.angle);
        // Compares the three colour bytes only, since colour_text does not write the high one.
        if ((p.blend & 0xFFFFFF) != 0xFFFFFF) s += " blend=" + colour_text(p.blend);
        if (!p.layer.empty()) s += " layer=" + p.layer;
        if (p.config >= 0) s += " config=" + std::to_string(p.config);
        s += "\n";
    }
    return s;
}

// The layers are copied from the file alone; conv supplies the fallback legend and the grid layer.
RoomDef room_def_of(const RoomFile& f, const RoomConventions& conv) {
    RoomDef def = f.room;
    def.instances.clear();
    // An upper bound for the reserve, as cells with an unknown symbol are counted too.
    size_t filled = 0;
    for (const auto& row : f.grid)
        for (char c : row) filled += c != room_empty_cell;
    def.instances.reserve(filled + f.room.instances.size());
    for (size_t r = 0; r < f.grid.size(); ++r)
        for (size_t c = 0; c < f.grid[r].size(); ++c) {
            char ch = f.grid[r][c];
            if (ch == room_empty_cell) continue;
            const LegendEntry* e = legend_lookup(f, ch, conv);
            // read_room_file has already emptied unknown cells, but a RoomFile built or changed
            // elsewhere, or read with other conventions, may still hold some; they place nothing.
            if (!e) continue;
            PlacedInstance p;
            p.kind = e->kind;
            // Counted from 0, the cell in column 3 of row 2 lands at x = 180, y = 120.
            p.x = static_cast<double>(c) * room_cell_px;
            p.y = static_cast<double>(r) * room_cell_px;
            p.layer = e->layer.empty() ? conv.grid_layer : e->layer;
            def.instances.push_back(std::move(p));
        }
    // Placed instances keep an empty layer as it is; the grid layer applies to cells only.
    def.instances.insert(def.instances.end(), f.room.instances.begin(), f.room.instances.end());
    return def;
}

}  // namespace vk
