#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/instance.hpp"
#include "runtime/type_slot.hpp"
#include "runtime/value.hpp"

namespace vk {

enum class FieldType { real, integer, boolean, text };

// One named, configurable field of a kind: rooms, the editor's property hand-over and lookups by
// name read and write fields through these.
struct FieldDesc {
    std::string name;
    FieldType type;
    std::function<Value(const Instance&)> get;
    // An integer field is left as it was when given a number that is not finite or lies outside
    // its type (after dropping any fraction): `takes` says which.
    std::function<void(Instance&, const Value&)> set;
    // An integer field's numbers: above `above` and below `below` (the type's range widened by
    // less than one, since a fraction is dropped).
    double above = -std::numeric_limits<double>::infinity(), below = std::numeric_limits<double>::infinity();
    bool takes(const Value& v) const {
        if (type != FieldType::integer) return true;
        const double d = v.real();
        return std::isfinite(d) && d > above && d < below;
    }
};

// Which of the per-frame operations a kind (or one of its ancestors) overrides: the frame runs an
// operation only for instances whose kind has it, so walls and other inert kinds are never called
// for operations that would do nothing.
namespace kind_ops {
inline constexpr uint32_t begin_step = 1, step = 2, end_step = 4, draw = 8, gui = 16, animation_end = 32,
                          outside_room = 64, alarm = 128, all = 255;
}

template <class F>
using instance_member = F Instance::*;

// True while K's `NAME` is the one Instance declares (an overload set counts as overridden).
#define VK_KIND_KEEPS(K, NAME, SIG) \
    (requires { requires std::is_same_v<decltype(&K::NAME), instance_member<SIG>>; })

template <class K>
constexpr uint32_t kind_ops_of() {
    uint32_t o = 0;
    if (!VK_KIND_KEEPS(K, begin_step, void())) o |= kind_ops::begin_step;
    if (!VK_KIND_KEEPS(K, step, void())) o |= kind_ops::step;
    if (!VK_KIND_KEEPS(K, end_step, void())) o |= kind_ops::end_step;
    if (!VK_KIND_KEEPS(K, draw, void())) o |= kind_ops::draw;
    if (!VK_KIND_KEEPS(K, draw_gui_begin, void()) || !VK_KIND_KEEPS(K, draw_gui, void()) ||
        !VK_KIND_KEEPS(K, draw_gui_end, void()))
        o |= kind_ops::gui;
    if (!VK_KIND_KEEPS(K, animation_end, void())) o |= kind_ops::animation_end;
    if (!VK_KIND_KEEPS(K, outside_room, void())) o |= kind_ops::outside_room;
    if (!VK_KIND_KEEPS(K, on_alarm, void(int))) o |= kind_ops::alarm;
    return o;
}
#undef VK_KIND_KEEPS

struct KindInfo {
    std::string name;
    KindId id = no_kind;
    KindId parent = no_kind;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Instance>()> make;  // empty for kinds that cannot be placed
    std::vector<FieldDesc> fields;                     // declared by this kind (parents hold theirs)
    std::vector<KindId> self_and_descendants;          // filled by finalise()
    std::vector<uint8_t> ancestor_flags;               // ancestor_flags[a] = 1 when a is self or an ancestor
    uint32_t ops = kind_ops::all;                      // kind_ops: the operations the kind overrides
    // Generated sounds the kind can play (its parents' too): made ahead when a room holding one
    // starts, so that no frame of play makes them (Sounds::set_make_room_sounds_ahead).
    std::vector<std::string> sounds;
    // Sprites the kind draws besides its own (its parents' too), and those of what it creates
    // during play: painted with the room's own sprites as a room holding one starts.
    std::vector<std::string> sprites;
};

// A collision operation: runs for every overlapping instance of `other`, every frame.
struct CollisionOp {
    KindId self = no_kind;
    KindId other = no_kind;
    std::function<void(Instance&, Instance&)> fn;
};

// Every kind of the game by name, with its parent. Registration happens once, before the first
// room; finalise() then computes descendants and the collision tables.
class KindRegistry {
public:
    KindRegistry();

    // Registers K with parent P (Instance for a root kind). The parent must be registered first.
    template <class K, class P = Instance>
    KindId add(std::string name) {
        static_assert(std::is_base_of_v<Instance, K>);
        static_assert(std::is_base_of_v<P, K>);
        KindInfo info;
        info.name = std::move(name);
        info.type = std::type_index(typeid(K));
        info.ops = kind_ops_of<K>();
        info.parent = std::is_same_v<P, Instance> ? root_ : id_of<P>();
        if constexpr (std::is_default_constructible_v<K> && !std::is_abstract_v<K>)
            info.make = [] { return std::make_unique<K>(); };
        const KindId id = add_info(std::move(info));
        const size_t slot = type_slot<K>;
        if (by_slot_.size() <= slot) by_slot_.resize(slot + 1, no_kind);
        by_slot_[slot] = id;
        return id;
    }

    // Declares a configurable field of kind K by member pointer.
    template <class K, class T>
    void field(std::string name, T K::*member) {
        FieldDesc d;
        d.name = std::move(name);
        if constexpr (std::is_same_v<T, bool>) d.type = FieldType::boolean;
        else if constexpr (std::is_integral_v<T>) {
            d.type = FieldType::integer;
            // Both powers of two, exact in a double.
            d.below = std::ldexp(1.0, std::numeric_limits<T>::digits);
            d.above = std::is_signed_v<T> ? -d.below - 1 : -1;
        } else if constexpr (std::is_same_v<T, std::string>) d.type = FieldType::text;
        else d.type = FieldType::real;
        d.get = [member](const Instance& i) -> Value {
            const K& k = static_cast<const K&>(i);
            if constexpr (std::is_same_v<T, std::string>) return Value(k.*member);
            else return Value(static_cast<double>(k.*member));
        };
        d.set = [member, above = d.above, below = d.below](Instance& i, const Value& v) {
            K& k = static_cast<K&>(i);
            if constexpr (std::is_same_v<T, std::string>) k.*member = v.text();
            else if constexpr (std::is_same_v<T, bool>) k.*member = v.truthy();
            else if constexpr (std::is_integral_v<T>) {
                const double x = v.real();
                if (std::isfinite(x) && x > above && x < below) k.*member = static_cast<T>(x);
            } else {
                // A double too large for a narrower type would be undefined: it is left as well.
                const double x = v.real();
                if (!(std::fabs(x) > static_cast<double>(std::numeric_limits<T>::max()))) k.*member = static_cast<T>(x);
                else if (std::isinf(x)) k.*member = static_cast<T>(x);
            }
        };
        info_mut(id_of<K>()).fields.push_back(std::move(d));
    }

    // Registers a collision operation of kind A against kind B (and B's descendants). A kind that
    // registers its own operation against the same B replaces the one it inherits.
    template <class A, class B>
    void on_collision(void (A::*fn)(B&)) {
        CollisionOp op;
        op.self = id_of<A>();
        op.other = id_of<B>();
        op.fn = [fn](Instance& a, Instance& b) { (static_cast<A&>(a).*fn)(static_cast<B&>(b)); };
        collisions_.push_back(std::move(op));
        finalised_ = false;
    }
    void on_collision(KindId a, KindId b, std::function<void(Instance&, Instance&)> fn);

    template <class K>
    KindId id_of() const {
        if constexpr (std::is_same_v<K, Instance>) return root_;
        const size_t slot = type_slot<K>;
        return slot < by_slot_.size() ? by_slot_[slot] : no_kind;
    }
    KindId find(std::string_view name) const;
    // Adds to the sounds a kind can play (KindInfo::sounds).
    void add_sounds(KindId k, const std::vector<std::string>& names) {
        auto& v = info_mut(k).sounds;
        v.insert(v.end(), names.begin(), names.end());
    }
    // Adds to the sprites a kind draws (KindInfo::sprites).
    void add_sprites(KindId k, const std::vector<std::string>& names) {
        auto& v = info_mut(k).sprites;
        v.insert(v.end(), names.begin(), names.end());
    }
    const KindInfo& info(KindId k) const { return kinds_[static_cast<size_t>(k)]; }
    size_t size() const { return kinds_.size(); }
    KindId root() const { return root_; }

    bool is_a(KindId k, KindId ancestor) const {
        if (k < 0 || ancestor < 0) return false;
        const auto& f = kinds_[static_cast<size_t>(k)].ancestor_flags;
        return static_cast<size_t>(ancestor) < f.size() && f[static_cast<size_t>(ancestor)];
    }
    const std::vector<KindId>& self_and_descendants(KindId k) const {
        return kinds_[static_cast<size_t>(k)].self_and_descendants;
    }

    // The field `name` of kind k or of one of its ancestors.
    const FieldDesc* find_field(KindId k, std::string_view name) const;

    // The collision operations that apply to instances of exactly kind k.
    const std::vector<const CollisionOp*>& collisions_of(KindId k) const;

    void finalise();
    bool finalised() const { return finalised_; }

private:
    KindId add_info(KindInfo info);
    KindInfo& info_mut(KindId k);

    std::vector<KindInfo> kinds_;
    std::unordered_map<std::string, KindId> by_name_;
    std::vector<KindId> by_slot_;  // by type_slot of the registered class
    std::vector<CollisionOp> collisions_;
    std::vector<std::vector<const CollisionOp*>> collisions_by_kind_;
    KindId root_ = 0;
    bool finalised_ = false;
};

}  // namespace vk
