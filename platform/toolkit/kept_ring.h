// The last few things kept, in place of the oldest once there are as many as it holds: the
// pictures of drawn text and the rounded outlines remembered for the next call that asks for the
// same. Included by platform's sources only.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace platform::internal {

template <typename T, std::size_t Capacity>
class KeptRing {
  static_assert(Capacity > 0);

 public:
  // Keeps `item`, in place of the oldest once `Capacity` are kept.
  void Keep(T item) {
    if (items_.size() < Capacity) {
      items_.push_back(std::move(item));
    } else {
      items_[oldest_] = std::move(item);
      oldest_ = (oldest_ + 1) % Capacity;
    }
  }

  // The kept items, in the places they were kept at (not from the newest).
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
  std::size_t oldest_ = 0;  // the next place to keep at, once full
};

}  // namespace platform::internal
