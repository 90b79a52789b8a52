// The program's conventional memory as a heap of a fixed size.
//
// The system decides from the largest free block whether a window may save
// the screen under it or a bed map may stay cached, and evicts the cached map
// that lies highest in memory. So blocks get addresses and the free list is
// kept like a real first-fit heap; the bytes themselves live in ordinary
// host memory owned by the caller's Block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace spx::platform {

class Heap {
 public:
  // Default size: what a DOS program of this kind had left to work with.
  static constexpr size_t kDefaultSize = 640 * 1024;

  explicit Heap(size_t size = kDefaultSize);

  size_t MaxAvail() const;  // largest free block
  size_t MemAvail() const;  // all free bytes
  size_t Size() const { return size_; }

  // First fit, rounded up to 8 bytes like the Turbo Pascal heap.
  std::optional<uint32_t> Allocate(size_t bytes);
  void Release(uint32_t address, size_t bytes);

  // Tests and the SPINAX_MEMORY setting: start over with another size.
  void Reset(size_t size);

 private:
  size_t size_;
  std::map<uint32_t, uint32_t> free_;  // start -> length, address-ordered
};

// A block of the heap with its bytes; returned to the heap when destroyed.
class Block {
 public:
  Block() = default;
  static std::optional<Block> Allocate(Heap& heap, size_t bytes);
  ~Block();
  Block(Block&& other) noexcept;
  Block& operator=(Block&& other) noexcept;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  uint32_t address() const { return address_; }
  bool empty() const { return heap_ == nullptr; }

 private:
  void Free();
  Heap* heap_ = nullptr;
  uint32_t address_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace spx::platform
