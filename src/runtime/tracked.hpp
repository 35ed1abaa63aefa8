#pragma once

namespace vk {

class Instance;
void mark_transform_changed(Instance* owner);
void mark_boxes_changed(Instance* owner);

// A field that moves an instance's collision box when written: position, scales, angle, sprite and
// mask. Writing it tells the collision index that the owner needs re-indexing before the next query,
// so game code can write `x += hspeed` as plain arithmetic and queries never see a stale box.
template <class T>
class Tracked {
public:
    explicit Tracked(Instance* owner, T v = T{}) : owner_(owner), v_(v) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked& o) { return *this = o.v_; }

    operator T() const { return v_; }
    T get() const { return v_; }

    Tracked& operator=(T n) {
        if (!(n == v_)) {
            v_ = n;
            mark_transform_changed(owner_);
        }
        return *this;
    }
    Tracked& operator+=(T d) { return *this = v_ + d; }
    Tracked& operator-=(T d) { return *this = v_ - d; }
    Tracked& operator*=(T d) { return *this = v_ * d; }
    Tracked& operator/=(T d) { return *this = v_ / d; }
    Tracked& operator++() { return *this = v_ + 1; }
    Tracked& operator--() { return *this = v_ - 1; }
    T operator-() const { return -v_; }

    // Sets the value without telling the index, for the runtime's own bookkeeping only.
    // The owner's kept boxes are still refreshed.
    void set_quietly(T n) {
        v_ = n;
        mark_boxes_changed(owner_);
    }

private:
    Instance* owner_;
    T v_;
};

}  // namespace vk
