#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/audio.hpp"

namespace vk {

class Game;

// A sound asset of the game, by index in the registry; -1 none.
using SoundAsset = int32_t;
inline constexpr SoundAsset no_sound_asset = -1;

struct SoundAssetDef {
    std::string name;
    SoundGroup group = SoundGroup::fx;
    double gain = 1;  // each new voice starts at it
    // Either PCM made on first play...
    std::function<Pcm()> generate;
    // ...or a file streamed as it plays: a name in the game's folders (user folder first, then the
    // shipped data) or an absolute path.
    std::string path;
};

// The game's sounds by name over the audio device. Registering costs nothing: an asset's PCM is
// made, or its file opened, when it first plays (or on load()). Without an audio device every call
// is harmless: nothing plays and voices read as -1.
class Sounds {
public:
    explicit Sounds(Game& g);
    ~Sounds();
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;

    // Adds an asset, or replaces the one of the same name (stopping and freeing what it loaded).
    SoundAsset add(SoundAssetDef def);
    SoundAsset add_generated(const std::string& name, std::function<Pcm()> generate,
                             SoundGroup group = SoundGroup::fx, double gain = 1);
    SoundAsset add_file(const std::string& name, const std::string& path, SoundGroup group = SoundGroup::fx,
                        double gain = 1);

    SoundAsset find(const std::string& name) const;  // no_sound_asset when unknown
    bool valid(SoundAsset a) const { return a >= 0 && static_cast<size_t>(a) < entries_.size(); }
    const SoundAssetDef& def(SoundAsset a) const { return entries_[static_cast<size_t>(a)].def; }
    size_t size() const { return entries_.size(); }

    // Loads the asset now; false (and one message in the game's log) when it cannot be made or
    // opened, after which it never plays.
    bool load(SoundAsset a);
    bool loaded(SoundAsset a) const;
    // Starts making a generated asset's PCM on a worker thread now, so that its first play (or
    // load) finds it made, or waits only for what is left. Assets made ahead are made one after
    // another in the order asked, not side by side. The generator must use nothing but its own captured values (the
    // catalogue's do). Nothing for a file, a loaded asset or one already being made.
    void make_ahead(SoundAsset a);
    // Off: an asset still being made ahead does not hold up the frame that plays it; until it is
    // made it plays as nothing (-1), and whoever keeps it playing starts it on a later frame. On
    // (the default, as in headless runs, whose frames must not depend on a worker's speed): the
    // play waits for it.
    void set_wait_for_made_ahead(bool on) { wait_for_ahead_ = on; }
    // Makes the given generated assets on one worker thread, one after another in the order given
    // and after whatever was asked before, each handed to the device as soon as it is made (in
    // update()), so that no frame makes them at their first play. Unlike make_ahead, an asset
    // played before its turn is made at once in that frame, as it would be without this, and the
    // worker passes it by. Files, loaded assets and ones already being made are left out.
    void prepare_ahead(const std::vector<SoundAsset>& assets);
    // On (the game's executables): each room that starts makes ahead, through make_ahead, the
    // sounds its instances' kinds can play (KindInfo::sounds). Off by default: tests and tools
    // that never play leave every sound to its first play.
    void set_make_room_sounds_ahead(bool on) { room_sounds_ahead_ = on; }
    bool make_room_sounds_ahead() const { return room_sounds_ahead_; }
    // Makes ahead the sounds the kinds of the room's instances can play (when switched on above).
    void make_room_sounds_ahead(const Game& g);
    // Waits for every asset of make_ahead still being made and hands it to the device: for a run
    // whose first frame must not wait for the worker (the headless player, the benchmarks).
    void finish_made_ahead();
    // True from make_ahead or prepare_ahead until a play, a load or update() takes what was made.
    bool being_made(SoundAsset a) const { return valid(a) && entries_[static_cast<size_t>(a)].ahead != nullptr; }
    // Stops its voices and frees what it loaded; the next play loads it again.
    void unload(SoundAsset a);

    // Starts a voice at the asset's gain in the asset's group; -1 when nothing plays (unknown
    // asset, no device, a lost priority contest, a sound that cannot load). A looping generated
    // asset of the music group is made ahead (see make_ahead) at its first play.
    VoiceId play(SoundAsset a, double priority, bool loop);
    VoiceId play(const std::string& name, double priority, bool loop);
    VoiceId play_at(SoundAsset a, const Emitter& e, double priority, bool loop);
    // At a room position with height 0 and the given falloff.
    VoiceId play_at(SoundAsset a, double x, double y, double reference, double maximum, double factor,
                    double priority, bool loop);

    bool is_playing(SoundAsset a) const;  // any of its voices, paused ones included
    void stop(SoundAsset a);              // every voice of it
    std::vector<VoiceId> voices(SoundAsset a) const;
    SoundAsset asset_of(VoiceId v) const;  // no_sound_asset for an ended voice
    double length_seconds(SoundAsset a);   // loads the asset; 0 when it cannot

    AudioDevice* device() const;
    // Once per frame, from Game::frame, after the frame's phases: the device's ramps, ended voices
    // and track clocks move on by the frame's time.
    void update(double seconds);

private:
    struct Entry {
        SoundAssetDef def;
        SoundId sound = -1;
        bool failed = false;
        std::shared_ptr<std::future<Pcm>> ahead;  // being made by make_ahead or prepare_ahead
        // Set by prepare_ahead: made at once if played before its turn, when the worker passes it by.
        std::shared_ptr<std::atomic<bool>> passed_by;
    };
    void fail(Entry& e, const std::string& why);

    Game& game_;
    bool wait_for_ahead_ = true;
    bool room_sounds_ahead_ = false;
    // The workers making assets ahead take turns by ticket, in the order they were asked for.
    struct AheadLane {
        std::mutex m;
        std::condition_variable turn;
        uint64_t next_ticket = 0, serving = 0;
    };
    std::shared_ptr<AheadLane> ahead_lane_ = std::make_shared<AheadLane>();
    uint64_t take_ticket();
    // Runs work on the calling worker once the ticket's turn has come; the next in line goes on
    // however the work ends, a throwing generator included.
    static void in_turn(AheadLane& lane, uint64_t ticket, const std::function<void()>& work);
    std::vector<Entry> entries_;
    // Assets of prepare_ahead still to be handed to the device, in the order they are made.
    std::deque<SoundAsset> preparing_;
    std::shared_ptr<std::atomic<bool>> stop_preparing_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::future<void>> preparers_;
    std::unordered_map<std::string, SoundAsset> by_name_;
    std::unordered_map<SoundId, SoundAsset> by_sound_;
};

}  // namespace vk
