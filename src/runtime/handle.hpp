#pragma once
#include <cstdint>
#include <functional>

namespace vk {

// A reference to an instance that survives its removal: the slot is reused, but the generation
// changes, so a stale handle resolves to nothing instead of to a newcomer.
struct Handle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 is never issued: a default handle is "none"

    bool none() const { return generation == 0; }
    explicit operator bool() const { return generation != 0; }
    bool operator==(const Handle&) const = default;
};

inline constexpr Handle no_handle{};

}  // namespace vk

template <>
struct std::hash<vk::Handle> {
    size_t operator()(const vk::Handle& h) const noexcept {
        return (static_cast<size_t>(h.slot) << 32) ^ h.generation;
    }
};
