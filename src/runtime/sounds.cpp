#include "runtime/sounds.hpp"

#include <chrono>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "runtime/game.hpp"

namespace vk {

// Where a sound's file name reads from: an absolute path as it is; a relative name through the
// game's FileSystem (user folder first, then the shipped data; names that climb out find nothing).
static std::string sound_path(const FileSystem& files, const std::string& name) {
    if (name.empty()) return {};
    if (name[0] == '/') {
        std::error_code ec;
        return std::filesystem::is_regular_file(name, ec) ? name : std::string();
    }
    return files.resolve_read(name);
}

// Gives the memory freed by the allocator back to the system: the mixing buffers of a piece are
// many times its samples, and left to the allocator they would stay part of the game's footprint.
static void release_free_memory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

Sounds::Sounds(Game& g) : game_(g) {}

Sounds::~Sounds() {
    // A worker preparing assets stops after the one it is making.
    stop_preparing_->store(true);
    preparers_.clear();
    // The device outlives the game (the backends hold it), so what the game loaded is given back.
    for (size_t i = 0; i < entries_.size(); ++i) unload(static_cast<SoundAsset>(i));
}

AudioDevice* Sounds::device() const { return game_.backend.audio.get(); }

SoundAsset Sounds::add(SoundAssetDef def) {
    auto it = by_name_.find(def.name);
    if (it != by_name_.end()) {
        unload(it->second);
        Entry& e = entries_[static_cast<size_t>(it->second)];
        if (e.passed_by) e.passed_by->store(true);
        e.passed_by.reset();
        e.ahead.reset();  // waits for a worker of make_ahead still making the old PCM
        e.def = std::move(def);
        e.failed = false;
        return it->second;
    }
    auto a = static_cast<SoundAsset>(entries_.size());
    by_name_[def.name] = a;
    entries_.push_back({std::move(def)});
    return a;
}

SoundAsset Sounds::add_generated(const std::string& name, std::function<Pcm()> generate, SoundGroup group,
                                 double gain) {
    SoundAssetDef d;
    d.name = name;
    d.group = group;
    d.gain = gain;
    d.generate = std::move(generate);
    return add(std::move(d));
}

SoundAsset Sounds::add_file(const std::string& name, const std::string& path, SoundGroup group, double gain) {
    SoundAssetDef d;
    d.name = name;
    d.group = group;
    d.gain = gain;
    d.path = path;
    return add(std::move(d));
}

SoundAsset Sounds::find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? no_sound_asset : it->second;
}

void Sounds::fail(Entry& e, const std::string& why) {
    e.failed = true;
    game_.log("sound " + e.def.name + ": " + why);
}

bool Sounds::load(SoundAsset a) {
    if (!valid(a)) return false;
    Entry& e = entries_[static_cast<size_t>(a)];
    if (e.sound >= 0) return true;
    AudioDevice* dev = device();
    if (!dev || e.failed) return false;
    if (e.def.generate) {
        const bool made = e.ahead && e.ahead->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (e.ahead && e.passed_by && !made) {
            // Played before its turn: made now, and the worker passes it by.
            e.passed_by->store(true);
            e.passed_by.reset();
            e.ahead.reset();
        }
        if (e.ahead && !wait_for_ahead_ && !made) return false;
        Pcm pcm;
        if (e.ahead) {
            pcm = e.ahead->get();
            e.ahead.reset();
            e.passed_by.reset();
        } else {
            pcm = e.def.generate();
        }
        if (pcm.samples.empty()) {
            fail(e, "generated no samples");
            return false;
        }
        e.sound = dev->load_pcm(pcm.samples, pcm.channels, pcm.rate);
        if (e.sound < 0) fail(e, "the audio device refused its samples");
    } else if (!e.def.path.empty()) {
        std::string full = sound_path(game_.files(), e.def.path);
        if (full.empty()) {
            fail(e, "missing file " + e.def.path);
            return false;
        }
        e.sound = dev->open_stream(full);
        if (e.sound < 0) fail(e, "cannot open " + full + " as a sound");
    } else {
        fail(e, "neither samples nor a file");
    }
    if (e.sound >= 0) by_sound_[e.sound] = a;
    return e.sound >= 0;
}

void Sounds::make_ahead(SoundAsset a) {
    if (!valid(a)) return;
    Entry& e = entries_[static_cast<size_t>(a)];
    if (!e.def.generate || e.sound >= 0 || e.failed || e.ahead || !device()) return;
    // One asset is made at a time, in the order asked: a piece's mixing buffers are many times its
    // samples, and two at once would add up in the game's peak memory.
    e.ahead = std::make_shared<std::future<Pcm>>(
        std::async(std::launch::async, [lane = ahead_lane_, ticket = take_ticket(), generate = e.def.generate] {
            Pcm made;
            in_turn(*lane, ticket, [&] {
                made = generate();
                release_free_memory();
            });
            return made;
        }));
}

void Sounds::make_room_sounds_ahead(const Game& g) {
    if (!room_sounds_ahead_ || !device()) return;
    const KindRegistry& k = g.kinds;
    std::vector<uint8_t> seen(k.size(), 0);
    for (const Instance* i : g.instances()) {
        if (i->removed()) continue;
        for (KindId id = i->kind(); id != no_kind && id >= 0 && !seen[static_cast<size_t>(id)]; id = k.info(id).parent) {
            seen[static_cast<size_t>(id)] = 1;
            for (const std::string& name : k.info(id).sounds) make_ahead(find(name));
        }
    }
}

void Sounds::finish_made_ahead() {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].ahead && !entries_[i].passed_by) load(static_cast<SoundAsset>(i));
}

uint64_t Sounds::take_ticket() {
    std::lock_guard<std::mutex> lock(ahead_lane_->m);
    return ahead_lane_->next_ticket++;
}

void Sounds::in_turn(AheadLane& lane, uint64_t ticket, const std::function<void()>& work) {
    {
        std::unique_lock<std::mutex> lock(lane.m);
        lane.turn.wait(lock, [&] { return lane.serving == ticket; });
    }
    struct Done {
        AheadLane& lane;
        ~Done() {
            {
                std::lock_guard<std::mutex> lock(lane.m);
                ++lane.serving;
            }
            lane.turn.notify_all();
        }
    } done{lane};
    work();
}

void Sounds::prepare_ahead(const std::vector<SoundAsset>& assets) {
    if (!device()) return;
    struct Job {
        std::promise<Pcm> made;
        std::function<Pcm()> generate;
        std::shared_ptr<std::atomic<bool>> passed_by;
    };
    auto jobs = std::make_shared<std::vector<Job>>();
    for (SoundAsset a : assets) {
        if (!valid(a)) continue;
        Entry& e = entries_[static_cast<size_t>(a)];
        if (!e.def.generate || e.sound >= 0 || e.failed || e.ahead) continue;
        Job j;
        j.generate = e.def.generate;
        j.passed_by = std::make_shared<std::atomic<bool>>(false);
        e.ahead = std::make_shared<std::future<Pcm>>(j.made.get_future());
        e.passed_by = j.passed_by;
        jobs->push_back(std::move(j));
        preparing_.push_back(a);
    }
    if (jobs->empty()) return;
    preparers_.push_back(
        std::async(std::launch::async, [lane = ahead_lane_, ticket = take_ticket(), jobs, stop = stop_preparing_] {
            in_turn(*lane, ticket, [&] {
                for (Job& j : *jobs) {
                    // A job left unmade (the game ending) leaves its future broken, which nobody reads.
                    if (*stop) return;
                    if (*j.passed_by) continue;
                    try {
                        j.made.set_value(j.generate());
                    } catch (...) {
                        j.made.set_exception(std::current_exception());
                    }
                    release_free_memory();
                }
            });
        }));
}

bool Sounds::loaded(SoundAsset a) const { return valid(a) && entries_[static_cast<size_t>(a)].sound >= 0; }

void Sounds::unload(SoundAsset a) {
    if (!valid(a)) return;
    Entry& e = entries_[static_cast<size_t>(a)];
    if (e.sound < 0) return;
    if (AudioDevice* dev = device()) dev->release(e.sound);
    by_sound_.erase(e.sound);
    e.sound = -1;
}

VoiceId Sounds::play(SoundAsset a, double priority, bool loop) {
    // A looping track that is not made yet is made on a worker thread rather than in this frame;
    // when not waiting for such work it plays as nothing until made, and its controller, which
    // keeps its track playing, starts it on a later frame.
    if (loop && valid(a) && def(a).group == SoundGroup::music) make_ahead(a);
    if (!load(a)) return -1;
    const Entry& e = entries_[static_cast<size_t>(a)];
    VoiceId v = device()->play(e.sound, priority, loop, e.def.group);
    if (v >= 0) device()->set_gain(v, e.def.gain, 0);
    return v;
}

VoiceId Sounds::play(const std::string& name, double priority, bool loop) {
    SoundAsset a = find(name);
    if (a == no_sound_asset) {
        game_.log("unknown sound: " + name);
        return -1;
    }
    return play(a, priority, loop);
}

VoiceId Sounds::play_at(SoundAsset a, const Emitter& em, double priority, bool loop) {
    if (!load(a)) return -1;
    const Entry& e = entries_[static_cast<size_t>(a)];
    VoiceId v = device()->play_at(e.sound, em, priority, loop, e.def.group);
    if (v >= 0) device()->set_gain(v, e.def.gain, 0);
    return v;
}

VoiceId Sounds::play_at(SoundAsset a, double x, double y, double reference, double maximum, double factor,
                        double priority, bool loop) {
    Emitter em;
    em.x = x;
    em.y = y;
    em.reference = reference;
    em.maximum = maximum;
    em.factor = factor;
    return play_at(a, em, priority, loop);
}

bool Sounds::is_playing(SoundAsset a) const { return !voices(a).empty(); }

void Sounds::stop(SoundAsset a) {
    AudioDevice* dev = device();
    if (!dev) return;
    for (VoiceId v : voices(a)) dev->stop(v);
}

std::vector<VoiceId> Sounds::voices(SoundAsset a) const {
    AudioDevice* dev = device();
    if (!dev || !loaded(a)) return {};
    return dev->voices_of(entries_[static_cast<size_t>(a)].sound);
}

SoundAsset Sounds::asset_of(VoiceId v) const {
    AudioDevice* dev = device();
    if (!dev) return no_sound_asset;
    auto it = by_sound_.find(dev->sound_of(v));
    return it == by_sound_.end() ? no_sound_asset : it->second;
}

double Sounds::length_seconds(SoundAsset a) {
    if (!load(a)) return 0;
    return device()->length_seconds(entries_[static_cast<size_t>(a)].sound);
}

void Sounds::update(double seconds) {
    AudioDevice* dev = device();
    if (!dev) return;
    dev->update(seconds);
    // Prepared assets go to the device as they come, in the order the worker makes them, so that
    // the samples of none wait in memory beside the device's copy longer than a frame.
    while (!preparing_.empty()) {
        Entry& e = entries_[static_cast<size_t>(preparing_.front())];
        if (!e.passed_by || !e.ahead) {
            preparing_.pop_front();  // loaded by a play, or replaced
            continue;
        }
        if (e.ahead->wait_for(std::chrono::seconds(0)) != std::future_status::ready) break;
        const SoundAsset a = preparing_.front();
        preparing_.pop_front();
        try {
            load(a);
        } catch (const std::exception& ex) {
            fail(e, std::string("its generator failed: ") + ex.what());
        }
    }
}

}  // namespace vk
