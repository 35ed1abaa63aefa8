#pragma once
#include <atomic>
#include <cstddef>

namespace vk {

namespace type_slot_detail {
inline std::atomic<size_t> next{0};
}

// A small number of its own for each type the program asks about, handed out on first use, so that
// tables keyed by type (game states, kinds by class) are indexed instead of hashed. The numbers only
// pick a slot in each table; they hold nothing of any one game.
template <class T>
inline const size_t type_slot = type_slot_detail::next.fetch_add(1, std::memory_order_relaxed);

}  // namespace vk
