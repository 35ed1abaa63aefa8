/*
 * Keeps kinds in registration order, an id being the index into kinds_, and derives lookup tables
 * from their parent links. Registering a kind or a collision operation clears finalised_;
 * finalise() rebuilds the descendant lists, ancestor flags and collision lists from scratch. The
 * collision lists hold pointers into collisions_, so it must run again after an operation is added
 * and before collisions_of() is used.
 */
#include "runtime/kind.hpp"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace vk {

KindRegistry::KindRegistry() {
    KindInfo root;
    root.name = "Instance";
    root.type = std::type_index(typeid(Instance));
    root.parent = no_kind;
    root.ops = kind_ops_of<Instance>();
    root_ = add_info(std::move(root));
}

KindId KindRegistry::add_info(KindInfo info) {
    auto id = static_cast<KindId>(kinds_.size());
    // Checked before anything is stored, so a duplicate name throws and leaves the registry as it
    // was.
    if (by_name_.count(info.name)) throw std::logic_error("kind registered twice: " + info.name);
    info.id = id;
    by_name_[info.name] = id;
    kinds_.push_back(std::move(info));
    finalised_ = false;
    return id;
}

KindInfo& KindRegistry::info_mut(KindId k) {
    assert(k >= 0 && static_cast<size_t>(k) < kinds_.size());
    return kinds_[static_cast<size_t>(k)];
}

KindId KindRegistry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? no_kind : it->second;
}

void KindRegistry::on_collision(KindId a, KindId b, std::function<void(Instance&, Instance&)> fn) {
    CollisionOp op;
    op.self = a;
    op.other = b;
    op.fn = std::move(fn);
    collisions_.push_back(std::move(op));
    finalised_ = false;
}

const FieldDesc* KindRegistry::find_field(KindId k, std::string_view name) const {
    // Walks from k towards the root, so a kind's own field hides an ancestor's of the same name.
    for (KindId c = k; c >= 0; c = kinds_[static_cast<size_t>(c)].parent)
        for (const auto& f : kinds_[static_cast<size_t>(c)].fields)
            if (f.name == name) return &f;
    return nullptr;
}

void KindRegistry::finalise() {
    const size_t n = kinds_.size();
    for (auto& k : kinds_) {
        k.self_and_descendants.clear();
        k.ancestor_flags.assign(n, 0);
    }
    // If kind 2 descends from 1 and 1 from 0, i = 2 sets flags 2, 1 and 0 and joins those three
    // lists.
    for (size_t i = 0; i < n; ++i)
        for (KindId c = static_cast<KindId>(i); c >= 0; c = kinds_[static_cast<size_t>(c)].parent) {
            kinds_[i].ancestor_flags[static_cast<size_t>(c)] = 1;
            kinds_[static_cast<size_t>(c)].self_and_descendants.push_back(static_cast<KindId>(i));
        }
    // Each kind's operations: for every other kind, the one registered nearest to it in its chain.
    collisions_by_kind_.assign(n, {});
    // seen_other compares exact ids; where one kind registers twice against the same other, the
    // earlier operation is kept.
    for (size_t i = 0; i < n; ++i) {
        std::vector<KindId> seen_other;
        for (KindId c = static_cast<KindId>(i); c >= 0; c = kinds_[static_cast<size_t>(c)].parent)
            for (const auto& op : collisions_)
                if (op.self == c && std::find(seen_other.begin(), seen_other.end(), op.other) == seen_other.end()) {
                    seen_other.push_back(op.other);
                    collisions_by_kind_[i].push_back(&op);
                }
    }
    finalised_ = true;
}

const std::vector<const CollisionOp*>& KindRegistry::collisions_of(KindId k) const {
    static const std::vector<const CollisionOp*> none;
    if (k < 0 || static_cast<size_t>(k) >= collisions_by_kind_.size()) return none;
    return collisions_by_kind_[static_cast<size_t>(k)];
}

}  // namespace vk
