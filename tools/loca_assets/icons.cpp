// The language icons of "VARNOK LOCA/ICONS": each language's own name ("language_name_native") in
// its own font, white on a rounded card, painted by the game's renderer offscreen. The file name is
// "L_" + the language name's letters + ".png" (64 x 58 pixels and wider for long names; the game
// loads it with its origin at (0, 29)).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/globals.hpp"
#include "core/services.hpp"
#include "game_setup.hpp"
#include "loca/loca.hpp"
#include "platform/egl_offscreen.hpp"
#include "runtime/draw.hpp"

namespace vk {

// Each language is handled on its own: a failure is reported and skipped, so the other icons are
// still written. The target folder is not created here, so it must already exist for the copies to
// succeed.
int paint_language_icons(const std::string& out_dir) {
    std::string error;
    HeadlessOptions o;
    auto b = make_offscreen_backends(o, 512, 128, error);
    if (!b) {
        std::fprintf(stderr, "no offscreen renderer: %s\n", error.c_str());
        return 1;
    }
    Game g(std::move(*b));
    setup_game(g);
    start_run(g, g.room_id("empty_black_room"));
    Globals& gl = g.state<Globals>();
    // A copy, so the loop and the final count do not depend on what reloading the texts does to
    // the list.
    const std::vector<std::string> languages = loca(g).loca_list_available_text;
    int written = 0;
    for (const std::string& lang : languages) {
        // Set before the load, which is given no language of its own.
        gl.setting_loca_text = lang;
        services(g).loca_text_load(g);
        const std::string name = loca_text(g, "language_name_native");
        Draw& d = g.draw();
        d.begin_frame();
        // Chosen before measuring, since the text's width depends on the current font.
        loca_use_font(g);
        const double scale = 1.4;
        const double tw = d.string_width(name) * scale;
        // Leaves 14 pixels on either side of the scaled name: a width of 100.6 gives 128, while 50
        // gives 78 and is raised to 96.
        const int w = std::max(96, static_cast<int>(tw) + 28), h = 58;
        SurfaceId s = d.surface_create(w, h);
        if (s == no_surface || !d.surface_set_target(s)) {
            std::fprintf(stderr, "%s: no surface\n", lang.c_str());
            d.end_frame();
            continue;
        }
        // Fully transparent, so the corners outside the rounded card stay see-through.
        d.clear_alpha(0, 0);
        d.set_alpha(1);
        d.set_colour(0xF0E0FF);
        d.roundrect_ext(1, 1, w - 2, h - 2, 14, 14, false);
        d.set_colour(0x781E3C);
        // Inset 3 pixels further than the first card, which stays visible as a rim: at w = 96 they
        // span 1 to 94 and 4 to 91.
        d.roundrect_ext(4, 4, w - 5, h - 5, 11, 11, false);
        loca_use_font(g);
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        d.set_colour(0xFFFFFF);
        d.text_transformed(w / 2.0, h / 2.0, name, scale, scale, 0);
        d.surface_reset_target();
        const std::string file = loca_icon_file_name(lang);
        const bool ok = d.surface_save(s, file);
        d.end_frame();
        d.surface_free(s);
        if (!ok) {
            std::fprintf(stderr, "%s: could not be saved\n", file.c_str());
            continue;
        }
        std::error_code ec;
        // The surface was saved under a bare name and is picked up from the user folder.
        const std::filesystem::path from = std::filesystem::path(g.files().user_dir()) / file;
        std::filesystem::copy_file(from, std::filesystem::path(out_dir) / file,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), ec.message().c_str());
            continue;
        }
        std::printf("%s/%s\n", out_dir.c_str(), file.c_str());
        ++written;
    }
    // One skipped language is enough for 1; an empty list gives 0.
    return written == static_cast<int>(languages.size()) ? 0 : 1;
}

}  // namespace vk
