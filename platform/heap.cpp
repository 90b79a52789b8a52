#include "platform/heap.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace spx::platform {
namespace {
constexpr size_t Rounded(size_t bytes) { return (bytes + 7) & ~size_t{7}; }
}  // namespace

Heap::Heap(size_t size) { Reset(size); }

void Heap::Reset(size_t size) {
  size_ = size & ~size_t{7};
  free_.clear();
  if (size_ > 0) free_[0] = static_cast<uint32_t>(size_);
}

size_t Heap::MaxAvail() const {
  size_t best = 0;
  for (const auto& [start, length] : free_) best = std::max<size_t>(best, length);
  return best;
}

size_t Heap::MemAvail() const {
  size_t total = 0;
  for (const auto& [start, length] : free_) total += length;
  return total;
}

std::optional<uint32_t> Heap::Allocate(size_t bytes) {
  const size_t need = Rounded(bytes == 0 ? 1 : bytes);
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second < need) continue;
    const uint32_t start = it->first;
    const uint32_t rest = static_cast<uint32_t>(it->second - need);
    free_.erase(it);
    if (rest > 0) free_[static_cast<uint32_t>(start + need)] = rest;
    return start;
  }
  return std::nullopt;
}

void Heap::Release(uint32_t address, size_t bytes) {
  uint32_t start = address;
  uint32_t length = static_cast<uint32_t>(Rounded(bytes == 0 ? 1 : bytes));
  auto next = free_.lower_bound(start);
  if (next != free_.end() && start + length == next->first) {
    length += next->second;
    next = free_.erase(next);
  }
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == start) {
      prev->second += length;
      return;
    }
  }
  free_[start] = length;
}

std::optional<Block> Block::Allocate(Heap& heap, size_t bytes) {
  const auto address = heap.Allocate(bytes);
  if (!address) return std::nullopt;
  Block b;
  b.heap_ = &heap;
  b.address_ = *address;
  b.bytes_.assign(bytes, 0);
  return b;
}

Block::~Block() { Free(); }

Block::Block(Block&& other) noexcept
    : heap_(std::exchange(other.heap_, nullptr)),
      address_(other.address_),
      bytes_(std::move(other.bytes_)) {}

Block& Block::operator=(Block&& other) noexcept {
  if (this != &other) {
    Free();
    heap_ = std::exchange(other.heap_, nullptr);
    address_ = other.address_;
    bytes_ = std::move(other.bytes_);
  }
  return *this;
}

void Block::Free() {
  if (heap_ != nullptr) heap_->Release(address_, bytes_.size());
  heap_ = nullptr;
  bytes_.clear();
}

}  // namespace spx::platform
