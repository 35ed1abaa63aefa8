/*
 * Reduces the simulation state to one 64-bit number by feeding it, word by word, through a running
 * hasher. Both public functions walk the live instances with the same helper; they differ in what
 * they write around it and in whether persistent instances count. Adding, dropping or reordering a
 * written value changes the results, so hashes taken before such a change no longer compare.
 */
#include "runtime/state_hash.hpp"

#include <bit>
#include <cmath>
#include <string_view>

#include "runtime/game.hpp"

namespace vk {

namespace {

struct Hasher final : StateHashWriter {
    uint64_t h = 0x6a09e667f3bcc908ULL;

    void word(uint64_t v) override {
        // Each word is folded in and the state stirred with a 64-bit finaliser, so the order of
        // the words matters and one changed bit changes the whole hash.
        h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
    }
    void real(double d) override {
        if (d == 0) d = 0;                    // -0 and 0 are the same position
        if (std::isnan(d)) d = std::nan("");  // every NaN alike
        word(std::bit_cast<uint64_t>(d));
    }
    // The length goes in first so that neighbouring texts cannot run together: "ab", "c" and "a",
    // "bc" differ. Characters are packed eight to a word, so "abc" writes 3 and then 0x616263.
    void text(std::string_view s) override {
        word(s.size());
        uint64_t w = 0;
        size_t n = 0;
        for (char c : s) {
            w = (w << 8) | static_cast<unsigned char>(c);
            if (++n % 8 == 0) {
                word(w);
                w = 0;
            }
        }
        if (n % 8) word(w);
    }
    // The leading 1 or 0 keeps a text apart from a number.
    void value(const Value& v) {
        if (v.is_string()) {
            word(1);
            text(std::get<std::string>(v.v));
        } else {
            word(0);
            real(v.real());
        }
    }
};

}  // namespace

namespace {

void hash_instances(const Game& g, Hasher& h, bool with_persistent) {
    Rng::State rs = g.rng.state();
    for (uint64_t s : rs.s) h.word(s);
    auto counted = [with_persistent](const Instance* i) { return !i->removed() && (with_persistent || !i->persistent); };
    uint64_t live = 0;
    for (const Instance* i : g.instances()) live += counted(i);
    h.word(live);
    for (const Instance* i : g.instances()) {
        if (!counted(i)) continue;
        // The kind goes in by name, so the hash does not depend on the id it was registered under.
        h.text(g.kinds.info(i->kind()).name);
        h.word(static_cast<uint64_t>(i->id()));
        h.real(i->x);
        h.real(i->y);
        h.real(i->hspeed);
        h.real(i->vspeed);
        for (int a : i->alarm) h.word(static_cast<uint64_t>(static_cast<int64_t>(a)));
        // The instance's own kind comes first, then its ancestors, until a negative parent id ends
        // the chain.
        for (KindId k = i->kind(); k >= 0; k = g.kinds.info(k).parent)
            for (const FieldDesc& f : g.kinds.info(k).fields) {
                h.text(f.name);
                h.value(f.get(*i));
            }
    }
}

}  // namespace

uint64_t room_state_hash(const Game& g) {
    Hasher h;
    h.text(g.room_name());
    hash_instances(g, h, false);
    return h.h;
}

uint64_t state_hash(const Game& g) {
    Hasher h;
    h.word(static_cast<uint64_t>(g.frame_number()));
    h.text(g.room_name());
    hash_instances(g, h, true);
    if (const StateHashParts* extra = g.find_state<StateHashParts>())
        for (const auto& part : extra->parts) part(g, h);
    return h.h;
}

}  // namespace vk
