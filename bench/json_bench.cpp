/*
 * Times json_parse on one synthetic listing page, built once in memory before the timed loop, and
 * reports throughput in bytes.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/json.hpp"

namespace vk {
namespace {

// A page of the mod listing as the service sends it: 100 mods with their files and tags.
std::string mod_page() {
    std::string s = "{\"data\":[";
    for (int i = 0; i < 100; ++i) {
        if (i) s += ",";
        s += "{\"id\":" + std::to_string(1000 + i) + ",\"name\":\"Campaign" + std::to_string(i) +
             "abcdefg\",\"summary\":\"Rooms with spikes, lasers and a very patient squid \\u00e9\\u00e8.\","
             "\"date_updated\":1766900000,\"tags\":[{\"name\":\"Experts\"},{\"name\":\"Short\"}],"
             "\"modfile\":{\"id\":" + std::to_string(5000 + i) + ",\"filesize\":123456,\"download\":{\"binary_url\":"
             "\"https://files.example/mods/" + std::to_string(i) + "/campaign.zip\",\"date_expires\":1766990000}}}";
    }
    return s + "],\"result_count\":100,\"result_offset\":0,\"result_limit\":100,\"result_total\":4000}";
}

void BM_JsonModListing(benchmark::State& state) {
    const std::string page = mod_page();
    for (auto _ : state) {
        JsonReadResult r = json_parse(page);
        // Using the result keeps the optimiser from dropping the parse as dead work.
        benchmark::DoNotOptimize(r.ok);
    }
    // Every iteration parses the same unchanged page, so iterations times its size is the total.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_JsonModListing);

}  // namespace
}  // namespace vk
