#pragma once
#include <string_view>

#include "runtime/game.hpp"

namespace vk {

// Fields of kinds that higher subsystems own, read and written by their declared names. A kind
// without the field reads as `fallback` and ignores the write, so a missing seam is harmless.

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
inline bool set_field(Instance& i, std::string_view name, const Value& v) {
    const FieldDesc* f = i.game().kinds.find_field(i.kind(), name);
    if (!f) return false;
    f->set(i, v);
    return true;
}

// Calls fn for every instance of the named kind (descendants included); nothing when unregistered.
template <class Fn>
void each_named(Game& g, std::string_view kind, Fn&& fn) {
    KindId k = g.kinds.find(kind);
    if (k != no_kind) g.each(k, fn);
}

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
