// Text tables: loading both shipped tables and preparing each language, loading from the cache, a
// table of thousands of keys with its voice streams, and right-to-left breaking and box fitting.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "loca/loca.hpp"
#include "loca/loca_shaping.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

struct BenchGame {
    std::string user = make_temp_dir("varnok-loca-bench");
    std::unique_ptr<Game> g;
    explicit BenchGame(const std::string& data = find_data_dir()) {
        HeadlessOptions o;
        o.data_dir = data;
        o.user_dir = user;
        g = std::make_unique<Game>(make_headless_backends(o));
        loca_find_available(*g);
    }
    ~BenchGame() {
        g.reset();
        std::error_code ec;
        fs::remove_all(user, ec);
    }
    void drop_cache() {
        std::error_code ec;
        fs::remove_all(fs::path(user) / loca_folder / "Cache", ec);
    }
};

// Parsing both tables and preparing one language (argument: its index in the header), then
// writing its cache.
void BM_LocaLoadTables(benchmark::State& st) {
    BenchGame b;
    LocaState& s = loca(*b.g);
    if (static_cast<size_t>(st.range(0)) >= s.loca_list_available_text.size()) {
        st.SkipWithError("shipped tables not found");
        return;
    }
    loca_globals(*b.g).setting_loca_text = s.loca_list_available_text[static_cast<size_t>(st.range(0))];
    st.SetLabel(loca_globals(*b.g).setting_loca_text);
    for (auto _ : st) {
        st.PauseTiming();
        b.drop_cache();
        st.ResumeTiming();
        loca_text_load(*b.g);
        benchmark::DoNotOptimize(s.loca_map_text_translations.size());
    }
}
BENCHMARK(BM_LocaLoadTables)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// Every language in turn, from the tables: what a language page cycling through all costs.
void BM_LocaPrepareEveryLanguage(benchmark::State& st) {
    BenchGame b;
    LocaState& s = loca(*b.g);
    for (auto _ : st) {
        for (const std::string& lang : s.loca_list_available_text) {
            st.PauseTiming();
            b.drop_cache();
            st.ResumeTiming();
            loca_globals(*b.g).setting_loca_text = lang;
            loca_text_load(*b.g);
        }
    }
    st.counters["languages"] = static_cast<double>(s.loca_list_available_text.size());
}
BENCHMARK(BM_LocaPrepareEveryLanguage)->Unit(benchmark::kMillisecond);

void BM_LocaLoadFromCache(benchmark::State& st) {
    BenchGame b;
    LocaState& s = loca(*b.g);
    loca_globals(*b.g).setting_loca_text = "Persian";
    loca_text_load(*b.g);
    for (auto _ : st) {
        loca_text_load(*b.g);
        if (!s.loaded_from_cache) st.SkipWithError("no cache");
    }
}
BENCHMARK(BM_LocaLoadFromCache)->Unit(benchmark::kMicrosecond);

// A table of n keys in three languages (one Persian), with a voice folder holding a recording
// for every tenth key: loading it and preparing the voice streams, as at start-up.
void BM_LocaThousandsOfKeys(benchmark::State& st) {
    std::string data = make_temp_dir("varnok-loca-bench-data");
    fs::path loca_dir = fs::path(data) / loca_folder;
    fs::create_directories(loca_dir / "English");
    std::ofstream(loca_dir / "English" / "basic_placeholder.ogg") << "x";
    {
        std::ofstream t(loca_dir / loca_main_table);
        t << "key\tnote\tmood\tEnglish\tFrench\tPersian\n";
        const char* heads[] = {"language_code", "import_method", "font_path", "font_path_accessibility",
                               "font_texture_size", "credits", "language_state", "h9", "h10", "h11"};
        for (const char* h : heads) {
            if (std::string(h) == "import_method") t << h << "\t\t\tNone\tNone\tPersian\n";
            else if (std::string(h) == "language_state") t << h << "\t\t\tOFFICIAL_TRANSLATION\tOFFICIAL_TRANSLATION\tOFFICIAL_TRANSLATION\n";
            else t << h << "\t\t\t\t\t\n";
        }
        for (int64_t i = 0; i < st.range(0); ++i)
            t << "line_" << i << "\t\tNeutral\tThe snail jumps over spike number " << i
              << ".\tL'escargot saute.\tحلزون از روی خار شماره " << i << " می پرد.\n";
    }
    for (int64_t i = 0; i < st.range(0); i += 10) std::ofstream(loca_dir / "English" / ("line_" + std::to_string(i) + ".ogg")) << "x";
    for (auto _ : st) {
        st.PauseTiming();
        BenchGame b(data);
        loca_globals(*b.g).setting_loca_text = "Persian";
        st.ResumeTiming();
        loca_text_load(*b.g);
        loca_load_all_audio_into_memory(*b.g);
        benchmark::DoNotOptimize(loca_globals(*b.g).loca_map_all_audio_voice_lines.size());
        st.PauseTiming();
        b.g.reset();
        st.ResumeTiming();
    }
    st.counters["keys"] = static_cast<double>(st.range(0));
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_LocaThousandsOfKeys)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LocaPersianShaping(benchmark::State& st) {
    std::u32string text = U"اسکوئید یاد می گیرد پیش بینی کند حلزون کجا خواهد بود. هر اتاق یک سؤال است.";
    for (auto _ : st) benchmark::DoNotOptimize(import_method_persian(text));
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LocaPersianShaping)->UseRealTime();

TextMeasure bench_measure() {
    TextMeasure m;
    m.line_height = 30;
    m.width = [](std::u32string_view s) { return 12.0 * static_cast<double>(s.size()); };
    return m;
}

// Right-to-left breaking of a dialog page: a cache miss each time (the width changes).
void BM_LocaRtlBreakMiss(benchmark::State& st) {
    std::u32string text = import_method_persian(
        U"جایی که حلزون قرار بود برسد خار گذاشت. حتی قبل از اینکه به آنجا برسد. پس فقط تماشا نمی کند. دارد پیش بینی می کند.");
    TextMeasure m = bench_measure();
    LineBreakCache cache;
    double w = 300;
    for (auto _ : st) {
        w = w >= 600 ? 300 : w + 1;
        benchmark::DoNotOptimize(break_rtl_lines(text, w, m, &cache));
    }
}
BENCHMARK(BM_LocaRtlBreakMiss);

// draw_text_in_box as the timers call it every frame, in right-to-left mode.
void BM_LocaDrawTextInBoxRtl(benchmark::State& st) {
    Game g(make_headless_backends());
    loca(g).measure = bench_measure();
    arab_text_ext_ini_and_set_active(g, true);
    std::string text = "ﺖﺳﺍ ﻦﻣ ﺦﺳﺎﭘ ﻪﻠﺗ ﺮﻫ .ﺖﺳﺍ ﻝﺍﺆﺳ ﻚﯾ ﻕﺎﺗﺍ ﺮﻫ";
    for (auto _ : st) {
        draw_text_in_box(g, text, 400, 25, 1.2, -1, 960, 540, false);
        loca(g).drawn.clear();
    }
}
BENCHMARK(BM_LocaDrawTextInBoxRtl);

// The same with the shipped language's real font measuring (argument 0 English, 1 Persian): what a
// timer's box costs each frame once the measure is the font's own.
void BM_LocaDrawTextInBoxRealFont(benchmark::State& st) {
    BenchGame b;
    loca_globals(*b.g).setting_loca_text = st.range(0) ? "Persian" : "English";
    loca_text_load(*b.g);
    loca_use_font(*b.g);
    st.SetLabel(loca_globals(*b.g).setting_loca_text);
    std::string text = loca_text(*b.g, "demo_story");
    for (auto _ : st) draw_text_in_box(*b.g, text, 400, 60, 1.2, -1, 960, 540, false);
}
BENCHMARK(BM_LocaDrawTextInBoxRealFont)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One measurement of a line in the real font, as the line breaking makes them.
void BM_LocaMeasureLineRealFont(benchmark::State& st) {
    BenchGame b;
    loca_text_load(*b.g);
    loca_use_font(*b.g);
    TextMeasure m = loca_text_measure(*b.g);
    std::u32string line = U"Every room is a question. Squid watches how you move.";
    for (auto _ : st) benchmark::DoNotOptimize(m.width(line));
}
BENCHMARK(BM_LocaMeasureLineRealFont);

}  // namespace
}  // namespace vk
