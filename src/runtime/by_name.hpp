#pragma once
#include <string_view>

#include "runtime/game.hpp"

namespace vk {

// Kinds, their fields and rooms of subsystems higher than the caller, reached by their registered
// names only. A kind or room that is not registered reads as absent: no instance exists, nothing is
// removed, the room is never current. A kind without the field reads as `fallback`; a write to it
// changes nothing and is logged once per kind and field name ("field: KIND has no field NAME").

inline bool has_field(const Instance& i, std::string_view name) {
    return i.game().kinds.find_field(i.kind(), name) != nullptr;
}
inline double field_real(const Instance& i, std::string_view name, double fallback = 0) {
    const FieldDesc* f = i.game().kinds.find_field(i.kind(), name);
    return f ? f->get(i).real() : fallback;
}
inline bool field_bool(const Instance& i, std::string_view name, bool fallback = false) {
    const FieldDesc* f = i.game().kinds.find_field(i.kind(), name);
    return f ? f->get(i).truthy() : fallback;
}
inline Value field_value(const Instance& i, std::string_view name) {
    const FieldDesc* f = i.game().kinds.find_field(i.kind(), name);
    return f ? f->get(i) : Value();
}
// Notes (once per kind and name) that a write by name met a kind without the field.
void log_missing_field(Instance& i, std::string_view name);
// Writes the field; false (and the write logged) when the instance's kind lacks it.
inline bool set_field(Instance& i, std::string_view name, const Value& v) {
    const FieldDesc* f = i.game().kinds.find_field(i.kind(), name);
    if (!f) {
        log_missing_field(i, name);
        return false;
    }
    f->set(i, v);
    return true;
}

// Calls fn for every instance of the named kind (descendants included); nothing when unregistered.
template <class Fn>
void each_named(Game& g, std::string_view kind, Fn&& fn) {
    KindId k = g.kinds.find(kind);
    if (k != no_kind) g.each(k, fn);
}

// The first live instance of the named kind (descendants included), or nullptr.
inline Instance* first_named(Game& g, std::string_view kind) { return g.first(g.kinds.find(kind)); }
inline bool exists_named(Game& g, std::string_view kind) { return first_named(g, kind) != nullptr; }
// Removes every instance of the named kind; returns how many there were.
inline int destroy_all_named(Game& g, std::string_view kind) {
    int n = 0;
    g.each(g.kinds.find(kind), [&n](Instance& i) {
        i.instance_destroy();
        ++n;
    });
    return n;
}
// True when the current room is the named one.
inline bool in_room(const Game& g, std::string_view room) { return g.room_def(g.room()) && g.room_name() == room; }

// Creates an instance of the named kind on the named layer; nullptr when the kind is not
// registered (or its create removed it).
inline Instance* create_named(Game& g, std::string_view kind, double x, double y, const std::string& layer) {
    KindId k = g.kinds.find(kind);
    if (k == no_kind) return nullptr;
    LayerId l = g.find_layer(layer);
    Instance* i = g.create_kind(k, x, y, l, 0, l >= 0);
    return i && i->alive() ? i : nullptr;
}
inline Instance* create_named_depth(Game& g, std::string_view kind, double x, double y, double depth) {
    KindId k = g.kinds.find(kind);
    if (k == no_kind) return nullptr;
    Instance* i = g.create_kind(k, x, y, -1, depth, false);
    return i && i->alive() ? i : nullptr;
}

}  // namespace vk
