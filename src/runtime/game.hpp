#pragma once
#include <array>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/backend.hpp"
#include "runtime/files.hpp"
#include "runtime/input_state.hpp"
#include "runtime/instance.hpp"
#include "runtime/kind.hpp"
#include "runtime/random.hpp"
#include "runtime/room.hpp"
#include "runtime/sprites.hpp"
#include "runtime/type_slot.hpp"
#include "runtime/view.hpp"

namespace vk {

class Collision;
class Draw;
class Paths;
class Particles;
class Sounds;

// Room configuration: code that runs for a placed instance after its create operation and before
// the room's first frame, selected by the placed instance's configuration entry.
using RoomConfigFn = std::function<void(Instance&)>;
// The kind a room places where its file names a kind this build does not have (when registered).
inline constexpr const char* placeholder_kind_name = "room_placeholder";
// The layer that takes a placed instance whose entry names no layer; every room has it.
inline constexpr const char* default_instance_layer = "Instances";
// Room code: runs once after the room's placed instances were created, before room start.
using RoomCodeFn = std::function<void(Game&)>;

// Everything of one run: the kinds, the instances, the rooms, the backends, the generators and
// the game's own state. No state lives outside it, so a test builds a fresh Game and nothing leaks.
class Game {
public:
    explicit Game(Backends backends);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    KindRegistry kinds;
    Sprites sprites;
    Backends backend;
    // Play randomness; `fx_rng` serves cosmetic effects so that they never shift play.
    Rng rng{1};
    Rng fx_rng{2};

    FileSystem& files() { return *files_; }
    Collision& collision() { return *collision_; }
    Draw& draw() { return *draw_; }
    Paths& paths() { return *paths_; }
    Particles& particles() { return *particles_; }
    Sounds& sounds() { return *sounds_; }
    View& view() { return view_; }
    const InputState& input() const { return input_; }
    InputState& input_mut() { return input_; }

    // ---- the game's own state, one object per type, made on first use ----
    //
    // A state type may declare `using shared_state_base = B;` (T derives from B): making T's object
    // then makes it answer state<B>() too, so a lower subsystem keeps its part of a higher one's
    // state in a struct of its own and reads it without naming the higher one. T's object is made
    // first when anything asks for B: a B asked for before T exists is a fault (reported).
    template <class T>
    T& state() {
        const size_t slot = type_slot<T>;
        if (slot >= states_.size() || !states_[slot]) [[unlikely]] {
            auto made = std::make_shared<T>();
            if constexpr (requires { typename T::shared_state_base; }) {
                using B = typename T::shared_state_base;
                share_state(type_slot<B>, std::shared_ptr<void>(made, static_cast<B*>(made.get())));
            }
            make_state(slot, std::move(made));
        }
        return *static_cast<T*>(states_[slot].get());
    }
    template <class T>
    bool has_state() const {
        const size_t slot = type_slot<T>;
        return slot < states_.size() && states_[slot] != nullptr;
    }
    // The state object of type T when one was made, else nullptr.
    template <class T>
    const T* find_state() const {
        const size_t slot = type_slot<T>;
        return slot < states_.size() ? static_cast<const T*>(states_[slot].get()) : nullptr;
    }

    // ---- instances ----
    // Creates an instance of K, runs its create operation, and returns it (removed() tells whether
    // create removed it). Fields written by the caller right after are in place before its first step.
    template <class K>
    K* create(double x, double y, const std::string& layer_name) {
        return static_cast<K*>(create_kind(kinds.id_of<K>(), x, y, find_layer(layer_name), 0, true));
    }
    template <class K>
    K* create_depth(double x, double y, double depth) {
        return static_cast<K*>(create_kind(kinds.id_of<K>(), x, y, -1, depth, false));
    }
    Instance* create_by_name(const std::string& kind, double x, double y, const std::string& layer_name);
    // Lower-level: create `k` on layer (>= 0) or at depth (layer -1). `run_create` false defers the
    // create operation to the caller (room loading sets placement fields first).
    Instance* create_kind(KindId k, double x, double y, LayerId layer, double depth, bool use_layer,
                          bool run_create = true);
    void run_create(Instance* i);

    void destroy(Instance* i, bool run_destroy = true);
    Instance* get(Handle h) const;
    template <class K>
    K* get(Handle h) const {
        Instance* i = get(h);
        return i && i->is(kinds.id_of<K>()) ? static_cast<K*>(i) : nullptr;
    }

    // Calls fn for every live instance of kind k or its descendants, in creation order. Safe while fn
    // creates or removes instances: newcomers are not visited, removed ones are skipped at once.
    template <class Fn>
    void each(KindId k, Fn&& fn) {
        ensure_kinds();
        if (k < 0 || static_cast<size_t>(k) >= by_kind_.size()) return;
        const auto& kinds_list = kinds.self_and_descendants(k);
        if (kinds_list.size() == 1) {
            auto& lst = by_kind_[static_cast<size_t>(k)];
            size_t n = lst.size();
            ++iterating_;
            for (size_t i = 0; i < n; ++i) {
                Instance* in = lst[i];
                if (!in->removed()) fn(*in);
            }
            --iterating_;
            return;
        }
        // Nested iterations each take their own scratch list from a pool kept across frames.
        while (static_cast<size_t>(iterating_) >= scratch_lists_.size())
            scratch_lists_.push_back(std::make_unique<std::vector<Instance*>>());
        std::vector<Instance*>& tmp = *scratch_lists_[static_cast<size_t>(iterating_)];
        ++iterating_;
        collect(k, tmp);
        for (size_t i = 0; i < tmp.size(); ++i)
            if (!tmp[i]->removed()) fn(*tmp[i]);
        --iterating_;
    }
    template <class K, class Fn>
    void each(Fn&& fn) {
        each(kinds.id_of<K>(), [&](Instance& i) { fn(static_cast<K&>(i)); });
    }
    // Every live instance of kind k (descendants included), in creation order.
    void collect(KindId k, std::vector<Instance*>& out) const;
    std::vector<Instance*> all(KindId k) const {
        std::vector<Instance*> v;
        collect(k, v);
        return v;
    }
    template <class K>
    std::vector<K*> all() const {
        std::vector<K*> out;
        std::vector<Instance*> v;
        collect(kinds.id_of<K>(), v);
        for (auto* i : v) out.push_back(static_cast<K*>(i));
        return out;
    }
    // The first live instance in creation order, or nullptr.
    Instance* first(KindId k) const;
    template <class K>
    K* first() const { return static_cast<K*>(first(kinds.id_of<K>())); }
    bool exists(KindId k) const { return first(k) != nullptr; }
    template <class K>
    bool exists() const { return first<K>() != nullptr; }
    int count(KindId k) const;
    template <class K>
    int count() const { return count(kinds.id_of<K>()); }
    // Instances of exactly kind k (no descendants).
    int count_exact(KindId k) const;
    // Every live instance of the current room and the persistent ones, in creation order.
    const std::vector<Instance*>& instances() const { return active_; }

    // Numbered user operation on one instance, or on all of a kind.
    void user(Instance& i, int n) { if (i.alive()) i.user(n); }
    void user_all(KindId k, int n) { each(k, [n](Instance& i) { i.user(n); }); }

    // ---- rooms ----
    // The fixed room order; a room's index in it is its number.
    void set_room_order(std::vector<RoomDef> rooms);
    void add_room(RoomDef room);
    const std::vector<RoomDef>& rooms() const { return rooms_; }
    RoomId room_id(const std::string& name) const;  // no_room when unknown
    const RoomDef* room_def(RoomId id) const;
    // The size the room has from its next start on (rooms whose size a loader decides).
    void set_room_size(RoomId id, int w, int h);
    // The running room's size from now on (rooms that lay themselves out at creation); its next
    // start takes it too.
    void set_current_room_size(int w, int h) {
        set_room_size(room_, w, h);
        room_w_ = w;
        room_h_ = h;
    }
    RoomId room() const { return room_; }
    const std::string& room_name() const;
    int room_width() const { return room_w_; }
    int room_height() const { return room_h_; }
    // Room changes take effect at the end of the frame in which they are asked for; the last ask wins.
    void goto_room(RoomId r);
    void goto_room(const std::string& name) { goto_room(room_id(name)); }
    void restart_room();
    bool room_change_pending() const { return pending_room_ != no_room || pending_restart_; }
    // The current room is kept when left and resumed as it was when entered again.
    void set_room_aside(bool on) { current_set_aside_ = on; }
    bool room_set_aside() const { return current_set_aside_; }
    bool room_is_set_aside(RoomId r) const { return saved_rooms_.count(r) > 0; }
    // The current room was entered by resuming it as it was set aside (not made anew).
    bool room_resumed() const { return room_resumed_; }
    // Starts the first room: the room at index 0 of the order unless told otherwise.
    void start(RoomId first = 0);
    void game_restart();
    void game_end() { ended_ = true; }
    bool ended() const { return ended_; }

    // Configuration entry `entry` (0 and up) for every room, or for one room only; a room's own
    // entry wins over the shared one of the same number.
    void set_room_config(int entry, RoomConfigFn fn) { room_configs_[entry] = std::move(fn); }
    void set_room_config(const std::string& room, int entry, RoomConfigFn fn) {
        room_entry_configs_[{room, entry}] = std::move(fn);
    }
    void set_room_code(const std::string& room, RoomCodeFn fn) { room_codes_[room] = std::move(fn); }
    // Adds to a room's code: the code set before runs first, then fn.
    void add_room_code(const std::string& room, RoomCodeFn fn) {
        RoomCodeFn before = room_codes_[room];
        room_codes_[room] = [before = std::move(before), fn = std::move(fn)](Game& g) {
            if (before) before(g);
            fn(g);
        };
    }

    // ---- layers of the current room ----
    LayerId find_layer(const std::string& name) const;  // -1 when the room has none
    LayerId add_layer(const std::string& name, double depth);
    Layer* layer(LayerId id);
    Layer* layer(const std::string& name) { return layer(find_layer(name)); }
    const std::vector<Layer>& layers() const { return layers_; }
    void set_layer_visible(const std::string& name, bool visible);
    // Sprite elements on layers.
    int32_t add_layer_element(LayerId l, const LayerElement& e);
    LayerElement* layer_element(int32_t id);
    void remove_layer_element(int32_t id);

    // ---- the frame ----
    // Runs one whole frame: input, every phase, drawing (when draw is true) and a pending room change.
    void frame(bool draw = true);
    // As frame(false), except that a frame whose input holds an edge is drawn: the GUI reads its
    // buttons while drawing, so a press that arrives on a catch-up frame of a stall still counts.
    void frame_drawn_on_input();
    int64_t frame_number() const { return frame_number_; }
    // Game speed 0.5 to 2: the frame rate is 60 times it. It changes how often frames run, never
    // what one frame does.
    void set_game_speed(double s);
    double game_speed() const { return game_speed_; }
    double frame_rate() const { return 60.0 * game_speed_; }
    // Real time the previous frame took, in microseconds, and the frames measured in the last second.
    int64_t delta_time_us() const { return delta_us_; }
    void set_delta_time_us(int64_t us) { delta_us_ = us; }
    int fps() const { return fps_; }
    void set_fps(int f) { fps_ = f; }
    FrameTiming timing() const { return timing_; }
    void set_timing(FrameTiming t) { timing_ = t; }
    int sleep_margin_ms() const { return sleep_margin_ms_; }
    void set_sleep_margin_ms(int ms) { sleep_margin_ms_ = ms; }

    // ---- asynchronous replies ----
    // Sends a request for `owner`; its reply arrives as owner.on_http, unless owner is gone.
    int http_send(Instance& owner, const HttpRequest& r);
    void poll_async();

    // Messages shown without stopping the game (kept for tests; passed to the system backend).
    void message(const std::string& text);
    const std::vector<std::string>& messages() const { return messages_; }
    // Debug lines, kept for tests.
    void log(const std::string& text);
    // Where each log line goes as well as into log_lines(): the game sends them to standard error.
    void set_log_sink(std::function<void(const std::string&)> sink) { log_sink_ = std::move(sink); }
    const std::vector<std::string>& log_lines() const { return log_; }

    // Called when a tracked field of i changes (position, scale, angle, sprite, mask).
    void transform_changed(Instance* i);
    // Sweeps removed instances; runs at the commit points between phases.
    void commit();

    // Phases, for tests that pin the order; frame() runs them all.
    void run_begin_step();
    void run_alarms();
    void run_step();
    void run_motion_and_collisions();
    void run_end_step();
    void run_outside_room();
    void run_animation();
    void run_draw();
    void apply_room_change();

private:
    struct Slot {
        std::unique_ptr<Instance> inst;
        uint32_t generation = 0;
    };
    struct SavedRoom {
        std::vector<std::unique_ptr<Instance>> instances;  // creation order
        std::vector<Layer> layers;
        View view;
        int next_element = 0;
    };

    // Kinds may be registered after the first room started (tests do); the tables follow.
    void ensure_kinds() const {
        if (!kinds.finalised() || by_kind_.size() < kinds.size()) const_cast<Game*>(this)->refresh_kinds();
    }
    void refresh_kinds();
    void frame_impl(bool draw, bool draw_on_input);
    void make_state(size_t slot, std::shared_ptr<void> made);
    void share_state(size_t base_slot, std::shared_ptr<void> base);
    void leave_room(bool restarting);
    void enter_room(RoomId r, bool restart);
    void link(Instance* i);
    void unlink_all_removed();
    // The live instances whose kind overrides an operation, in creation order: the frame calls
    // begin step, step and end step, and runs collision operations, for these alone.
    enum PhaseList { begin_steppers, steppers, end_steppers, colliders, phase_list_count };
    std::vector<Instance*>& phase_list(PhaseList which);
    bool in_phase_list(const Instance& i, PhaseList which) const;
    void rebuild_phase_lists();
    void run_room_start_all();
    void do_path(Instance& i);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_slots_;
    std::vector<Instance*> active_;
    std::vector<std::vector<Instance*>> by_kind_;
    std::vector<std::unique_ptr<std::vector<Instance*>>> scratch_lists_;
    std::vector<std::unique_ptr<Instance>> graveyard_;
    std::array<std::vector<Instance*>, phase_list_count> phase_lists_;
    bool phase_lists_valid_ = false;  // false: built again from active_ at the next phase
    // What the draw list is built in, kept between frames.
    struct DrawItem {
        double depth;
        int order;  // 0 a layer's own drawing, 1 an instance, 2 a particle system
        int64_t id;
        Instance* inst;
        const Layer* layer;
        int32_t system;
    };
    std::vector<DrawItem> draw_items_, draw_last_items_, draw_sorted_;
    std::vector<Instance*> gui_drawers_;
    bool sweep_needed_ = false;
    int iterating_ = 0;
    int64_t next_id_ = 100000;

    std::vector<RoomDef> rooms_;
    std::unordered_map<std::string, RoomId> room_by_name_;
    std::map<RoomId, SavedRoom> saved_rooms_;
    std::map<int, RoomConfigFn> room_configs_;
    std::map<std::pair<std::string, int>, RoomConfigFn> room_entry_configs_;
    std::map<std::string, RoomCodeFn> room_codes_;
    RoomId room_ = no_room;
    RoomId pending_room_ = no_room;
    bool pending_restart_ = false;
    bool current_set_aside_ = false;
    bool room_resumed_ = false;
    int room_w_ = 1920, room_h_ = 1080;
    std::vector<Layer> layers_;
    int32_t next_element_id_ = 1;
    bool ended_ = false;
    RoomId first_room_ = 0;

    InputState input_;
    View view_;
    int64_t frame_number_ = 0;
    double game_speed_ = 1;
    int64_t delta_us_ = 16667;
    int fps_ = 60;
    FrameTiming timing_ = FrameTiming::vsync;
    int sleep_margin_ms_ = 10;

    std::map<int, Handle> http_owners_;
    std::vector<std::string> messages_, log_;
    std::function<void(const std::string&)> log_sink_;

    // By type slot (type_slot<T>); empty until the type is first asked for.
    std::vector<std::shared_ptr<void>> states_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<Collision> collision_;
    std::unique_ptr<Draw> draw_;
    std::unique_ptr<Paths> paths_;
    std::unique_ptr<Particles> particles_;
    std::unique_ptr<Sounds> sounds_;
};

template <class K>
bool Instance::is() const {
    return is(game().kinds.id_of<K>());
}
template <class K>
K* Instance::as() {
    return is<K>() ? static_cast<K*>(this) : nullptr;
}

}  // namespace vk
