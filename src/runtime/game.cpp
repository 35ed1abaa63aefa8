/*
 * Runs the game's world: it owns the instances, the rooms with their layers, and the order of
 * phases within one frame. Instances live in slots that handles point at, while active_, the
 * per-kind lists and the phase lists hold plain pointers to them. Destroying an instance marks it
 * removed, and commit() frees it later, once iterating_ is back at zero, so handlers may create
 * and destroy while a list is being walked. Room changes are likewise only requested by handlers
 * and carried out at the end of frame_impl, where leave_room and enter_room swap the contents.
 */
#include "runtime/game.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/gui.hpp"
#include "runtime/particles.hpp"
#include "runtime/paths.hpp"
#include "runtime/sounds.hpp"

namespace vk {

// The modules are built around a reference to this object, and the particle sink captures this, so
// the Game has to stay at one address for as long as they live.
Game::Game(Backends b) : backend(std::move(b)) {
    files_ = std::make_unique<FileSystem>(backend.data_dir, backend.user_dir);
    collision_ = std::make_unique<Collision>(*this);
    draw_ = std::make_unique<Draw>(*this);
    paths_ = std::make_unique<Paths>(*this);
    particles_ = std::make_unique<Particles>(*this);
    sounds_ = std::make_unique<Sounds>(*this);
    particles_->set_quad_sink([this](const ParticleQuad& q) { draw_->particle(q); });
}

Game::~Game() {
    // The writes still queued behind (the save made as the game quits) finish first, and their
    // outcomes are told while the game is whole: a failed last save is logged, not lost unsaid.
    if (files_) files_->settle();
    // Every instance leaves memory through its clean-up operation.
    ++iterating_;
    // The size is read again on each turn because clean_up may create instances; those are
    // appended to active_ and get their own clean-up before the loop ends.
    for (size_t k = 0; k < active_.size(); ++k) {
        Instance* i = active_[k];
        if (!i->removed()) {
            i->rt().removed = true;
            i->clean_up();
        }
    }
    for (auto& [r, saved] : saved_rooms_)
        for (auto& i : saved.instances) i->clean_up();
    --iterating_;
    saved_rooms_.clear();
    active_.clear();
    for (auto& l : phase_lists_) l.clear();
    phase_lists_valid_ = false;
    by_kind_.clear();
    graveyard_.clear();
    slots_.clear();
    // Modules go before the states they may read.
    sounds_.reset();
    // The particles' quad sink calls into draw_, so they are released before it.
    particles_.reset();
    paths_.reset();
    draw_.reset();
    collision_.reset();
    states_.clear();
}

// Puts an owner's base part into the slot of its base type, so that both slots lead to one object.
// Where assert is compiled out, a part already in the slot is logged and then replaced.
void Game::share_state(size_t base_slot, std::shared_ptr<void> base) {
    if (states_.size() <= base_slot) states_.resize(base_slot + 1);
    if (states_[base_slot]) {
        // Something read the base part before its owner existed: the two would drift apart.
        log("state: a shared base part was made on its own before its owner");
        assert(false && "a shared state base asked for before its owner was made");
    }
    states_[base_slot] = std::move(base);
}

// Replaces whatever the slot held. A shared_ptr<void> remembers the deleter of the type it was
// made from, so states_ can hold unrelated types and still destroy each correctly.
void Game::make_state(size_t slot, std::shared_ptr<void> made) {
    if (states_.size() <= slot) states_.resize(slot + 1);
    states_[slot] = std::move(made);
}

// ---------------------------------------------------------------- instances

Instance* Game::create_by_name(const std::string& kind, double x, double y, const std::string& layer_name) {
    KindId k = kinds.find(kind);
    if (k == no_kind) {
        log("unknown kind: " + kind);
        return nullptr;
    }
    // find_layer gives -1 for an unknown name, which create_kind turns into no layer and depth 0.
    return create_kind(k, x, y, find_layer(layer_name), 0, true);
}

// Makes an instance, gives it a slot, identity, position and depth, then links it and runs
// create(). Returns null when the kind has no maker. With do_create false the caller sets further
// fields first and runs create() itself, as enter_room does for placed instances. The instance may
// already be marked removed on return if its create() destroyed it.
Instance* Game::create_kind(KindId k, double x, double y, LayerId layer_id, double depth, bool use_layer,
                            bool do_create) {
    refresh_kinds();
    assert(k >= 0 && static_cast<size_t>(k) < kinds.size());
    const KindInfo& info = kinds.info(k);
    if (!info.make) {
        log("kind cannot be created: " + info.name);
        return nullptr;
    }
    std::unique_ptr<Instance> made = info.make();
    Instance* i = made.get();

    uint32_t slot;
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    // A new generation on each use makes old handles fail in get(): when a slot at generation 4 is
    // reused it becomes 5, and a handle holding 4 no longer matches. On wrap-around 0 is skipped,
    // so no live instance carries generation 0.
    s.generation += 1;
    if (s.generation == 0) s.generation = 1;
    s.inst = std::move(made);

    auto& rt = i->rt();
    rt.game = this;
    rt.kind = k;
    rt.handle = Handle{slot, s.generation};
    rt.id = next_id_++;
    rt.room_id = room_;
    rt.ops = info.ops;
    rt.sprite_generation = sprites.generation_address();
    i->x.set_quietly(x);
    i->y.set_quietly(y);
    i->xstart = i->xprevious = x;
    i->ystart = i->yprevious = y;
    if (use_layer && layer_id < 0) {
        // An unknown layer name: the instance goes to depth 0 and the room says so once.
        use_layer = false;
        depth = 0;
    }
    if (use_layer) {
        i->layer = layer_id;
        i->depth = layers_[static_cast<size_t>(layer_id)].depth;
    } else {
        i->layer = -1;
        i->depth = depth;
    }
    // Linking and collision registration come before create(), so the handler can already find its
    // own instance through get(), collect() and the counts.
    link(i);
    collision_->on_create(i);
    if (do_create) i->create();
    return i;
}

void Game::run_create(Instance* i) {
    if (i && !i->removed()) i->create();
}

// Appends to active_, to the list of the instance's exact kind and, if they are valid, to the
// phase lists; by_kind_ must already reach that kind, which refresh_kinds sees to. Instances
// returning from a saved room are not newcomers, so enter_room sorts after linking them.
void Game::link(Instance* i) {
    active_.push_back(i);
    by_kind_[static_cast<size_t>(i->kind())].push_back(i);
    // A newcomer has the highest creation number, so the lists stay in creation order.
    if (phase_lists_valid_)
        for (int w = 0; w < phase_list_count; ++w)
            if (in_phase_list(*i, static_cast<PhaseList>(w))) phase_lists_[static_cast<size_t>(w)].push_back(i);
}

// The step lists go by the kind's operation bits, the collider list by whether the kind has
// collision handlers. Instances without work in a phase are thus not visited in it.
bool Game::in_phase_list(const Instance& i, PhaseList which) const {
    const KindInfo& k = kinds.info(i.kind());
    switch (which) {
        case begin_steppers: return k.ops & kind_ops::begin_step;
        case steppers: return k.ops & kind_ops::step;
        case end_steppers: return k.ops & kind_ops::end_step;
        case colliders: return !kinds.collisions_of(i.kind()).empty();
        default: return true;
    }
}

// Walking active_ from front to back gives the phase lists its creation order.
void Game::rebuild_phase_lists() {
    for (int w = 0; w < phase_list_count; ++w) {
        auto& l = phase_lists_[static_cast<size_t>(w)];
        l.clear();
        for (Instance* i : active_)
            if (in_phase_list(*i, static_cast<PhaseList>(w))) l.push_back(i);
    }
    phase_lists_valid_ = true;
}

std::vector<Instance*>& Game::phase_list(PhaseList which) {
    ensure_kinds();
    if (!phase_lists_valid_) rebuild_phase_lists();
    return phase_lists_[static_cast<size_t>(which)];
}

// The removed mark is set first, so a handler that destroys the same instance again returns at
// once and get() already reads it as none. With run_destroy false the destroy handler is skipped
// but clean_up still runs. The memory stays until commit() sweeps, so pointers held by a running
// loop remain readable.
void Game::destroy(Instance* i, bool run_destroy) {
    if (!i || i->removed()) return;
    i->rt().removed = true;
    if (run_destroy) i->destroy();
    i->clean_up();
    collision_->on_remove(i);
    sweep_needed_ = true;
}

// A handle reads as none when its slot is out of range, has moved on to another generation, holds
// a removed instance, or is empty because the instance is set aside with its room.
Instance* Game::get(Handle h) const {
    if (h.none() || h.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.slot];
    if (s.generation != h.generation || !s.inst || s.inst->removed()) return nullptr;
    return s.inst.get();
}

void Game::refresh_kinds() {
    if (!kinds.finalised()) {
        kinds.finalise();
        // The collision tables may have changed.
        phase_lists_valid_ = false;
    }
    if (by_kind_.size() < kinds.size()) by_kind_.resize(kinds.size());
}

// Gathers the living instances of a kind and its descendants in creation order. Each per-kind list
// is already in that order, so sorting is needed only when more than one contributed: lists with
// ids 3, 9 and 5 are gathered as 3, 9, 5 and sorted to 3, 5, 9. A negative kind leaves out empty.
void Game::collect(KindId k, std::vector<Instance*>& out) const {
    out.clear();
    ensure_kinds();
    if (k < 0) return;
    int lists = 0;
    for (KindId d : kinds.self_and_descendants(k)) {
        if (static_cast<size_t>(d) >= by_kind_.size()) continue;
        const auto& lst = by_kind_[static_cast<size_t>(d)];
        bool any = false;
        for (Instance* i : lst)
            if (!i->removed()) {
                out.push_back(i);
                any = true;
            }
        lists += any;
    }
    if (lists > 1)
        std::sort(out.begin(), out.end(), [](Instance* a, Instance* b) { return a->id() < b->id(); });
}

// The first living entry of a per-kind list has that list's lowest id, so the inner loop stops
// there and only these candidates are compared. With lists 3, 9 and 5 it weighs 3 against 5 and
// returns 3.
Instance* Game::first(KindId k) const {
    ensure_kinds();
    if (k < 0) return nullptr;
    Instance* best = nullptr;
    for (KindId d : kinds.self_and_descendants(k)) {
        if (static_cast<size_t>(d) >= by_kind_.size()) continue;
        for (Instance* i : by_kind_[static_cast<size_t>(d)])
            if (!i->removed()) {
                if (!best || i->id() < best->id()) best = i;
                break;
            }
    }
    return best;
}

int Game::count(KindId k) const {
    ensure_kinds();
    if (k < 0) return 0;
    int n = 0;
    for (KindId d : kinds.self_and_descendants(k)) n += count_exact(d);
    return n;
}

// Counts one kind without its descendants. Removed instances stay in the list until the next
// sweep, so the list's size would be too high.
int Game::count_exact(KindId k) const {
    if (k < 0 || static_cast<size_t>(k) >= by_kind_.size()) return 0;
    int n = 0;
    for (Instance* i : by_kind_[static_cast<size_t>(k)]) n += !i->removed();
    return n;
}

// A removed instance has left, or is about to leave, the collision module through destroy(), so
// moving it in its last handlers must not mark it again.
void Game::transform_changed(Instance* i) {
    if (!i->removed()) collision_->mark(i);
}

// Frees the removed instances. While a loop is running it returns with sweep_needed_ still set, so
// a later call does the work.
void Game::commit() {
    if (!sweep_needed_ || iterating_ > 0) return;
    sweep_needed_ = false;
    auto dead = [](Instance* i) { return i->removed(); };
    // The pointer lists are purged before the slots are reset, because the test reads removed()
    // from the instance itself.
    active_.erase(std::remove_if(active_.begin(), active_.end(), dead), active_.end());
    for (auto& lst : phase_lists_) lst.erase(std::remove_if(lst.begin(), lst.end(), dead), lst.end());
    for (auto& lst : by_kind_) lst.erase(std::remove_if(lst.begin(), lst.end(), dead), lst.end());
    for (uint32_t s = 0; s < slots_.size(); ++s) {
        Slot& slot = slots_[s];
        // A slot emptied by leave_room has no instance and is passed over here, so it does not
        // reach the free list and stays reserved for its room's return.
        if (slot.inst && slot.inst->removed()) {
            slot.inst.reset();
            free_slots_.push_back(s);
        }
    }
}

// ---------------------------------------------------------------- rooms

void Game::set_room_order(std::vector<RoomDef> rooms) {
    rooms_.clear();
    room_by_name_.clear();
    for (auto& r : rooms) add_room(std::move(r));
}

// A room's id is its index in rooms_. When two rooms share a name, the later one is found by name
// and the earlier one only by id.
void Game::add_room(RoomDef room) {
    auto id = static_cast<RoomId>(rooms_.size());
    room_by_name_[room.name] = id;
    rooms_.push_back(std::move(room));
}

RoomId Game::room_id(const std::string& name) const {
    auto it = room_by_name_.find(name);
    return it == room_by_name_.end() ? no_room : it->second;
}

// The pointer leads into rooms_, so it does not outlive a call that adds rooms or replaces the
// list.
const RoomDef* Game::room_def(RoomId id) const {
    if (id < 0 || static_cast<size_t>(id) >= rooms_.size()) return nullptr;
    return &rooms_[static_cast<size_t>(id)];
}

// Changes the definition only. The current room's size was copied into room_w_ and room_h_ on
// entry, so a change to the running room shows at its next entry.
void Game::set_room_size(RoomId id, int w, int h) {
    if (id < 0 || static_cast<size_t>(id) >= rooms_.size()) return;
    rooms_[static_cast<size_t>(id)].width = w;
    rooms_[static_cast<size_t>(id)].height = h;
}

const std::string& Game::room_name() const {
    static const std::string none;
    const RoomDef* d = room_def(room_);
    return d ? d->name : none;
}

// Only records the wish; apply_room_change carries it out at the end of the frame. The last
// request wins: restart_room() followed by goto_room(2) goes to room 2, and an unknown room leaves
// an earlier request standing.
void Game::goto_room(RoomId r) {
    if (!room_def(r)) {
        log("goto_room: no such room");
        return;
    }
    pending_room_ = r;
    pending_restart_ = false;
}

void Game::restart_room() {
    pending_restart_ = true;
    pending_room_ = no_room;
}

void Game::start(RoomId first) {
    if (!kinds.finalised()) kinds.finalise();
    by_kind_.resize(kinds.size());
    first_room_ = first;
    enter_room(first, false);
    commit();
}

void Game::game_restart() {
    // Everything goes, persistent instances included; then the first room starts again.
    // Index loops: room_end and clean_up may create instances, which grows active_.
    ++iterating_;
    // Instances created by a room_end handler get no room_end themselves, but the next loop reads
    // the size anew and destroys them too.
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k)
        if (!active_[k]->removed()) active_[k]->room_end();
    for (size_t k = 0; k < active_.size(); ++k) destroy(active_[k], false);
    for (auto& [r, saved] : saved_rooms_)
        for (auto& i : saved.instances) {
            i->clean_up();
            // The slot was kept reserved for the room's return; it is free now (its generation
            // still changes on reuse, so old handles keep reading as none).
            free_slots_.push_back(i->handle().slot);
        }
    --iterating_;
    saved_rooms_.clear();
    commit();
    // Room requests made by the handlers during the teardown are dropped here, so they cannot lead
    // away from the first room.
    pending_room_ = no_room;
    pending_restart_ = false;
    enter_room(first_room_, false);
    commit();
}

// Runs room_end, then either sets the room aside or destroys its instances. Persistent instances
// stay active both ways. Setting aside runs no destroy or clean_up handlers, since those instances
// will return.
void Game::leave_room(bool restarting) {
    ++iterating_;
    size_t n = active_.size();
    for (size_t k = 0; k < n; ++k)
        if (!active_[k]->removed()) active_[k]->room_end();
    --iterating_;
    commit();

    bool keep = current_set_aside_ && !restarting;
    if (keep) {
        SavedRoom saved;
        std::vector<Instance*> stay;
        for (Instance* i : active_) {
            if (i->removed() || i->persistent) {
                stay.push_back(i);
                continue;
            }
            collision_->on_remove(i);
            Slot& slot = slots_[i->handle().slot];
            // Ownership moves from the slot into the saved room, so the object keeps its address
            // while get() reads its handle as none.
            saved.instances.push_back(std::move(slot.inst));
            // The slot stays reserved by its generation; the handle resolves again on return.
            slot.inst.reset();
        }
        saved.layers = std::move(layers_);
        saved.view = view_;
        saved_rooms_[room_] = std::move(saved);
        active_ = std::move(stay);
        phase_lists_valid_ = false;
        // The per-kind lists must drop the instances just set aside, or collect() and the counts
        // would still find them in the next room.
        for (auto& lst : by_kind_)
            lst.erase(std::remove_if(lst.begin(), lst.end(), [](Instance* i) { return !i->persistent && !i->removed(); }),
                      lst.end());
    } else {
        // An index loop: clean_up may create instances, which grows active_.
        ++iterating_;
        for (size_t k = 0; k < active_.size(); ++k)
            if (!active_[k]->removed() && !active_[k]->persistent) destroy(active_[k], false);
        --iterating_;
        commit();
    }
    // Persistent instances now leave their old room's layers: they keep their depth.
    for (Instance* i : active_) i->layer = -1;
    if (restarting) saved_rooms_.erase(room_);
}

// Brings a room in by one of two routes: a room set aside earlier gets its layers, view and
// instances back without create(), while a fresh one is built from its definition. Both routes end
// with room_start for the active instances, persistent ones included. The room must exist, as
// start() does not check its argument.
void Game::enter_room(RoomId r, bool restart) {
    const RoomDef* def = room_def(r);
    assert(def);
    room_ = r;
    room_w_ = def->width;
    room_h_ = def->height;
    current_set_aside_ = def->set_aside;
    auto saved = saved_rooms_.find(r);
    room_resumed_ = saved != saved_rooms_.end() && !restart;
    if (room_resumed_) {
        SavedRoom s = std::move(saved->second);
        saved_rooms_.erase(saved);
        layers_ = std::move(s.layers);
        view_ = s.view;
        for (auto& up : s.instances) {
            Instance* i = up.get();
            // The slot index and generation have not changed since the room was left, so handles
            // taken before then resolve again.
            slots_[i->handle().slot].inst = std::move(up);
            link(i);
            collision_->on_create(i);
        }
        // Returning instances may be older than persistent ones already active: 12 linked after 40
        // has to come before it. The lists are sorted again because first() and the phases rely on
        // creation order.
        auto by_id = [](Instance* a, Instance* b) { return a->id() < b->id(); };
        std::stable_sort(active_.begin(), active_.end(), by_id);
        phase_lists_valid_ = false;
        for (auto& lst : by_kind_) std::stable_sort(lst.begin(), lst.end(), by_id);
        // A resumed room is set aside again at its next departure, whatever its definition says.
        current_set_aside_ = true;
    } else {
        layers_.clear();
        for (const auto& ld : def->layers) {
            Layer l;
            // A layer's id is its index in layers_; layer() and create_kind index by it directly,
            // so layers must not be reordered or taken out singly.
            l.id = static_cast<LayerId>(layers_.size());
            l.name = ld.name;
            l.depth = ld.depth;
            l.visible = ld.visible;
            l.background = ld.background;
            l.bg_colour = ld.bg_colour;
            layers_.push_back(std::move(l));
        }
        // With the default layer present, an entry that names no layer finds one below, and only a
        // named, unknown layer has to be added.
        if (find_layer(default_instance_layer) < 0) add_layer(default_instance_layer, 0);
        view_ = View{};
        view_.w = def->view_w;
        view_.h = def->view_h;
        view_.enabled = def->view_enabled;
        for (const auto& p : def->instances) {
            KindId k = kinds.find(p.kind);
            if (k == no_kind) {
                // A kind not in this build stands as an inert placeholder, so that the room's
                // configuration entries keep their instances.
                k = kinds.find(placeholder_kind_name);
                log("room " + def->name + ": unknown kind " + p.kind + (k == no_kind ? "" : ", placed as a placeholder"));
                if (k == no_kind) continue;
            }
            LayerId l = find_layer(p.layer.empty() ? default_instance_layer : p.layer);
            if (l < 0) l = add_layer(p.layer, 0);
            // create() is held back until scale, angle, blend and config are set, so the handler
            // sees the values placed in the room. The configuration entry runs after it and can
            // override what it did.
            Instance* i = create_kind(k, p.x, p.y, l, 0, true, false);
            if (!i) continue;
            i->image_xscale = p.xscale;
            i->image_yscale = p.yscale;
            i->image_angle = p.angle;
            i->image_blend = p.blend;
            i->config = p.config;
            i->create();
            if (!i->removed() && p.config >= 0) {
                // The room's own entry wins over an entry registered for every room.
                auto own = room_entry_configs_.find({def->name, p.config});
                if (own != room_entry_configs_.end()) {
                    own->second(*i);
                } else {
                    auto it = room_configs_.find(p.config);
                    if (it != room_configs_.end()) it->second(*i);
                }
            }
        }
        // The room's own code runs after the placed instances exist, and not when a saved room is
        // resumed.
        auto code = room_codes_.find(def->name);
        if (code != room_codes_.end()) code->second(*this);
    }
    commit();
    run_room_start_all();
    commit();
    // What the room's kinds can play is made while it is played, not in the frame that plays it.
    sounds().make_room_sounds_ahead(*this);
}

void Game::run_room_start_all() {
    ++iterating_;
    size_t n = active_.size();
    for (size_t k = 0; k < n; ++k)
        if (!active_[k]->removed()) active_[k]->room_start();
    --iterating_;
}

// The request is cleared before the rooms are swapped, so a goto_room made by a handler of the
// leaving or entering room is kept and applied at the end of the next frame.
void Game::apply_room_change() {
    if (pending_restart_) {
        pending_restart_ = false;
        RoomId r = room_;
        leave_room(true);
        enter_room(r, true);
    } else if (pending_room_ != no_room) {
        RoomId r = pending_room_;
        pending_room_ = no_room;
        leave_room(false);
        enter_room(r, false);
    } else {
        return;
    }
    // The new room's sprites are painted while this frame is shown.
    draw_->start_room_sprites();
}

LayerId Game::find_layer(const std::string& name) const {
    for (const auto& l : layers_)
        if (l.name == name) return l.id;
    return -1;
}

// A name already present returns the existing layer, and its depth is left as it was.
LayerId Game::add_layer(const std::string& name, double depth) {
    LayerId existing = find_layer(name);
    if (existing >= 0) return existing;
    Layer l;
    l.id = static_cast<LayerId>(layers_.size());
    l.name = name;
    l.depth = depth;
    layers_.push_back(std::move(l));
    return layers_.back().id;
}

Layer* Game::layer(LayerId id) {
    if (id < 0 || static_cast<size_t>(id) >= layers_.size()) return nullptr;
    return &layers_[static_cast<size_t>(id)];
}

void Game::set_layer_visible(const std::string& name, bool visible) {
    if (Layer* l = layer(name)) l->visible = visible;
}

// The element is copied and given a new id, whatever id the caller filled in. Ids run across the
// layers, so layer_element and remove_layer_element need no layer. An unknown layer gives -1.
int32_t Game::add_layer_element(LayerId l, const LayerElement& e) {
    Layer* ly = layer(l);
    if (!ly) return -1;
    LayerElement c = e;
    c.id = next_element_id_++;
    ly->elements.push_back(c);
    return c.id;
}

LayerElement* Game::layer_element(int32_t id) {
    for (auto& l : layers_)
        for (auto& e : l.elements)
            if (e.id == id) return &e;
    return nullptr;
}

void Game::remove_layer_element(int32_t id) {
    for (auto& l : layers_)
        l.elements.erase(std::remove_if(l.elements.begin(), l.elements.end(), [id](const LayerElement& e) { return e.id == id; }),
                         l.elements.end());
}

// ---------------------------------------------------------------- the frame

template <class Fn>
static void each_active(std::vector<Instance*>& active, int& iterating, Fn&& fn) {
    // The raised counter holds commit() off, so no instance is freed during the walk. The count is
    // taken once, so instances created in this phase wait for the next one, and access goes by
    // index because a push may move the vector's storage.
    ++iterating;
    size_t n = active.size();
    for (size_t k = 0; k < n; ++k) {
        Instance* i = active[k];
        if (!i->removed()) fn(*i);
    }
    --iterating;
}

void Game::run_begin_step() {
    each_active(phase_list(begin_steppers), iterating_, [](Instance& i) { i.begin_step(); });
}

void Game::run_alarms() {
    each_active(active_, iterating_, [](Instance& i) {
        int* a = i.alarm.data();
        // Most frames no timer of an instance runs out: then every running one counts down at
        // once, as the loop below would, with no handler in between.
        bool fires = false;
        for (int n = 0; n < alarm_count; ++n) fires |= a[n] == 1;
        if (!fires) {
            // Subtracts 1 from running timers only: 3, 0, -1 become 2, 0, -1.
            for (int n = 0; n < alarm_count; ++n) a[n] -= a[n] > 0;
            return;
        }
        // Only a handler can remove the instance between its timers, so that is where it is asked.
        for (int n = 0; n < alarm_count; ++n) {
            int& a = i.alarm[static_cast<size_t>(n)];
            if (a > 0 && --a == 0) {
                // The timer is stopped before its handler runs, so the handler can set it again. A
                // later timer it sets is still counted in this pass: one set to 1 fires in the
                // same frame.
                a = -1;
                i.on_alarm(n);
                if (i.removed()) return;
            }
        }
    });
}

void Game::run_step() {
    each_active(phase_list(steppers), iterating_, [](Instance& i) { i.step(); });
}

// Applies friction, gravity, path and speed to the instances, then runs the collision handlers.
// Motion is a pass of its own, so a pair is tested with both at their new places, whichever moved
// first.
void Game::run_motion_and_collisions() {
    static constexpr double deg = 3.14159265358979323846 / 180.0;
    each_active(active_, iterating_, [this](Instance& i) {
        if (i.friction != 0) {
            double s = i.speed();
            if (s > 0) {
                // Scaling both components keeps the direction: speed 4 with friction 1 multiplies
                // them by 0.75. Friction above the speed stops the instance and does not turn it
                // round, and the test for s > 0 prevents a division by zero.
                double ns = std::max(0.0, s - i.friction);
                i.hspeed *= ns / s;
                i.vspeed *= ns / s;
            }
        }
        if (i.gravity != 0) {
            // Directions are in degrees and y grows downwards, hence the minus: 90 pulls up and
            // 270 pulls down.
            i.hspeed += std::cos(i.gravity_direction * deg) * i.gravity;
            i.vspeed -= std::sin(i.gravity_direction * deg) * i.gravity;
        }
        if (i.path_index >= 0) paths_->advance(i);
        if (i.hspeed != 0) i.x += i.hspeed;
        if (i.vspeed != 0) i.y += i.vspeed;
    });
    collision_->flush();
    each_active(phase_list(colliders), iterating_, [this](Instance& i) {
        const auto& ops = kinds.collisions_of(i.kind());
        for (const CollisionOp* op : ops) {
            // An earlier handler may have removed this instance. The test inside the callback
            // covers removals between two overlaps, and leaves out the instance itself, which can
            // match when its kind collides with its own.
            if (i.removed()) return;
            collision_->each_overlap(i, op->other, [&](Instance& other) {
                if (!i.removed() && !other.removed() && &other != &i) op->fn(i, other);
            });
        }
    });
}

void Game::run_end_step() {
    each_active(phase_list(end_steppers), iterating_, [](Instance& i) { i.end_step(); });
}

// Fires on the change from inside to outside, not on each frame spent there. Touching the edge
// still counts as inside: a right side of 0 is in, -1 is out.
void Game::run_outside_room() {
    each_active(active_, iterating_, [this](Instance& i) {
        Instance::Box b = i.bbox();
        bool outside = b.right < 0 || b.bottom < 0 || b.left > room_w_ || b.top > room_h_;
        bool was = i.rt().was_outside;
        i.rt().was_outside = outside;
        if (outside && !was) i.outside_room();
    });
}

void Game::run_animation() {
    each_active(active_, iterating_, [](Instance& i) {
        if (i.sprite_index < 0 || i.image_speed == 0) return;
        int n = i.image_number();
        i.image_index += i.image_speed;
        // With 4 images, 3.5 plus speed 1 gives 4.5 and wraps to 0.5. A jump of 10 gives 13.5,
        // then 9.5, and fmod brings it to 1.5, with a single animation_end.
        if (i.image_index >= n) {
            i.image_index -= n;
            if (i.image_index >= n) i.image_index = std::fmod(i.image_index, static_cast<double>(n));
            i.animation_end();
        } else if (i.image_index < 0) {
            // Backwards, 0.25 minus 1 wraps to 3.25 of 4 images; a step of more than a whole cycle
            // past the start is held at 0.
            i.image_index += n;
            if (i.image_index < 0) i.image_index = 0;
            i.animation_end();
        }
    });
    // Sprite elements on layers play at their own speed (frames per frame); drawing wraps the frame.
    for (auto& l : layers_)
        for (auto& e : l.elements) e.frame += e.frame_speed;
}

void Game::run_draw() {
    draw_->begin_frame();
    draw_->begin_world(view_);
    // Deeper first; at equal depth a layer's own drawing (background, sprite elements) comes
    // before its instances, and instances go in creation order.
    //
    // An instance that draws only its sprite is left out while that sprite's image lies wholly
    // outside the view and a margin (for effects that sample around what they draw); one with a
    // drawing of its own is always drawn, since it may draw anywhere. The GUI draws go to every
    // visible instance of a kind that has them, in the same order.
    constexpr double cull_margin = 256;
    // The test compares upright boxes, so it is valid only for an unrotated view with an area.
    // With view x 100 and width 320, sprites between -156 and 676 are kept.
    const bool cull = view_.enabled && view_.angle == 0 && view_.w > 0 && view_.h > 0;
    const double cl = view_.x - cull_margin, ct = view_.y - cull_margin;
    const double cr = view_.x + view_.w + cull_margin, cb = view_.y + view_.h + cull_margin;
    std::vector<DrawItem>& items = draw_items_;
    items.clear();
    gui_drawers_.clear();
    for (const auto& l : layers_)
        if (l.visible && (l.background || !l.elements.empty())) items.push_back({l.depth, 0, l.id, nullptr, &l, -1});
    for (Instance* i : active_) {
        if (i->removed() || !i->visible) continue;
        if (i->layer >= 0 && static_cast<size_t>(i->layer) < layers_.size() && !layers_[static_cast<size_t>(i->layer)].visible)
            continue;
        const uint32_t ops = i->rt().ops;
        // Collected before culling, so an instance whose sprite is outside the view still gets its
        // GUI draws. Those on a hidden layer were already skipped.
        if (ops & kind_ops::gui) gui_drawers_.push_back(i);
        if (!(ops & kind_ops::draw)) {
            if (i->sprite_index < 0) continue;  // the default drawing draws nothing
            if (cull) {
                const Instance::Box b = i->draw_box();
                if (b.right < cl || b.left > cr || b.bottom < ct || b.top > cb) continue;
            }
        }
        items.push_back({i->depth, 1, i->id(), i, nullptr, -1});
    }
    // Particle systems drawn automatically stand at their layer's depth (after its instances) or
    // at their own depth.
    for (const auto& sv : particles_->auto_drawn_systems()) {
        double d = sv.depth;
        if (!sv.layer.empty()) {
            LayerId l = find_layer(sv.layer);
            if (l < 0) continue;
            if (!layers_[static_cast<size_t>(l)].visible) continue;
            d = layers_[static_cast<size_t>(l)].depth;
        }
        // The second field ranks items of equal depth: 0 for layers, 1 for instances, 2 for
        // particle systems.
        items.push_back({d, 2, sv.id, nullptr, nullptr, sv.id});
    }
    auto before = [](const DrawItem& a, const DrawItem& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.order != b.order) return a.order < b.order;
        return a.id < b.id;
    };
    // The list is built in the same order every frame, so a list equal to the last one sorts as
    // it did: it is sorted again only when what is drawn or a depth changed.
    auto same = [](const DrawItem& a, const DrawItem& b) {
        return a.depth == b.depth && a.order == b.order && a.id == b.id && a.inst == b.inst && a.layer == b.layer &&
               a.system == b.system;
    };
    // The comparison uses the unsorted list of the last frame. It includes the instance and layer
    // pointers because draw_sorted_ is drawn through them, and a reused list must not hold
    // outdated ones.
    if (!std::equal(items.begin(), items.end(), draw_last_items_.begin(), draw_last_items_.end(), same)) {
        draw_last_items_ = items;
        draw_sorted_ = items;
        std::stable_sort(draw_sorted_.begin(), draw_sorted_.end(), before);
    }
    std::stable_sort(gui_drawers_.begin(), gui_drawers_.end(), [](const Instance* a, const Instance* b) {
        if (a->depth != b->depth) return a->depth > b->depth;
        return a->id() < b->id();
    });
    ++iterating_;
    for (const DrawItem& it : draw_sorted_) {
        draw_->set_caller_depth(it.depth);
        if (it.layer) draw_->draw_layer(*it.layer);
        else if (it.system >= 0) particles_->draw_system(it.system);
        else if (!it.inst->removed()) it.inst->draw();
    }
    --iterating_;
    draw_->end_world();
    draw_->begin_gui();
    ++iterating_;
    // Three separate passes, so the begin draws of the listed instances come before the first main
    // GUI draw, and the end draws after the last.
    for (Instance* i : gui_drawers_) if (!i->removed()) i->draw_gui_begin();
    for (Instance* i : gui_drawers_) if (!i->removed()) i->draw_gui();
    for (Instance* i : gui_drawers_) if (!i->removed()) i->draw_gui_end();
    --iterating_;
    draw_->end_frame();
}

// Runs a full frame of logic but draws only if this frame's input has edges.
void Game::frame_drawn_on_input() { frame_impl(false, true); }

void Game::frame(bool draw) { frame_impl(draw, false); }

// Runs one frame in a fixed order of phases. The commit() between phases frees what the last one
// destroyed, so the next starts on swept lists.
void Game::frame_impl(bool draw, bool draw_on_input) {
    ensure_kinds();
    ++frame_number_;
    if (backend.input) backend.input->poll(input_, static_cast<int>(frame_number_));
    draw = draw || (draw_on_input && input_.has_edges());
    if (backend.window)
        derive_pointer_positions(input_, backend.window->width(), backend.window->height(), view_, room_w_, room_h_);
    else
        derive_pointer_positions(input_, static_cast<int>(gui_width), static_cast<int>(gui_height), view_, room_w_,
                                 room_h_);
    // Taken before the first handler runs, so the previous values hold where the instance stood
    // when the frame began.
    for (Instance* i : active_) {
        i->xprevious = i->x;
        i->yprevious = i->y;
        i->path_positionprevious = i->path_position;
    }
    run_begin_step();
    commit();
    run_alarms();
    commit();
    run_step();
    commit();
    run_motion_and_collisions();
    commit();
    run_end_step();
    commit();
    run_outside_room();
    run_animation();
    commit();
    particles_->update();
    sounds_->update(1.0 / frame_rate());
    poll_async();
    files_->poll();
    commit();
    if (draw) {
        run_draw();
        commit();
    }
    // The room changes last, so the phases and the drawing of one frame belong to a single room.
    apply_room_change();
}

void Game::set_game_speed(double s) { game_speed_ = std::clamp(s, 0.5, 2.0); }

// ---------------------------------------------------------------- asynchronous replies

int Game::http_send(Instance& owner, const HttpRequest& r) {
    if (!backend.http) return -1;
    int id = backend.http->send(r);
    // The owner is kept as a handle, so a reply that arrives after the instance is gone finds none
    // and is dropped.
    if (id >= 0) http_owners_[id] = owner.handle();
    return id;
}

void Game::poll_async() {
    if (!backend.http) return;
    std::vector<HttpReply> replies;
    backend.http->poll(replies);
    for (auto& rep : replies) {
        auto it = http_owners_.find(rep.id);
        if (it == http_owners_.end()) continue;
        Handle h = it->second;
        // The entry is taken out before the handler runs, since on_http may send another request
        // and change the map.
        http_owners_.erase(it);
        if (Instance* i = get(h)) i->on_http(rep);
    }
}

void Game::message(const std::string& text) {
    messages_.push_back(text);
    if (backend.system) backend.system->message(text);
}

void Game::log(const std::string& text) {
    // Dropping 5000 at once keeps the costly shift rare: at 10001 entries the oldest 5000 go, and
    // the new line makes 5002.
    if (log_.size() > 10000) log_.erase(log_.begin(), log_.begin() + 5000);
    log_.push_back(text);
    if (log_sink_) log_sink_(text);
}

}  // namespace vk
