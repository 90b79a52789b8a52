#include "platform/memory_drivers.h"

#include <cstring>

namespace spx::platform {
namespace {
// EMS status bytes (LIM EMS 4.0).
constexpr uint8_t kEmsInvalidHandle = 0x83;
constexpr uint8_t kEmsNotEnoughPages = 0x88;
constexpr uint8_t kEmsZeroPages = 0x89;
constexpr uint8_t kEmsLogicalOutOfRange = 0x8A;
constexpr uint8_t kEmsPhysicalOutOfRange = 0x8B;
constexpr uint8_t kEmsMapAlreadySaved = 0x8D;
constexpr uint8_t kEmsNoSavedMap = 0x8E;
constexpr uint8_t kEmsNotPresent = 0x80;
// XMS error codes (XMS 2.0/3.0).
constexpr uint8_t kXmsNotPresent = 0x80;
constexpr uint8_t kXmsAllAllocated = 0xA0;
constexpr uint8_t kXmsInvalidHandle = 0xA2;
constexpr uint8_t kXmsInvalidSourceHandle = 0xA3;
constexpr uint8_t kXmsInvalidSourceOffset = 0xA4;
constexpr uint8_t kXmsInvalidDestHandle = 0xA5;
constexpr uint8_t kXmsInvalidDestOffset = 0xA6;
constexpr uint8_t kXmsInvalidLength = 0xA7;
}  // namespace

// ---------------------------------------------------------------- EMS

void EmsDriver::Install(int free_pages, uint8_t version_bcd) {
  present_ = true;
  total_pages_ = free_pages < 0 ? 0 : free_pages;
  version_ = version_bcd;
}

uint8_t EmsDriver::UnallocatedPages(uint16_t* pages) const {
  if (!present_) return kEmsNotPresent;
  if (Forced()) return Forced();
  *pages = static_cast<uint16_t>(total_pages_ - used_pages_);
  return 0;
}

uint8_t EmsDriver::Version(uint8_t* bcd) const {
  if (!present_) return kEmsNotPresent;
  if (Forced()) return Forced();
  *bcd = version_;
  return 0;
}

uint8_t EmsDriver::AllocatePages(uint16_t count, uint16_t* handle) {
  if (!present_) return kEmsNotPresent;
  if (Forced()) return Forced();
  if (count == 0) return kEmsZeroPages;
  if (count > total_pages_ - used_pages_) return kEmsNotEnoughPages;
  used_pages_ += count;
  *handle = next_handle_++;
  handles_[*handle].assign(count, std::vector<uint8_t>(kPageSize, 0));
  return 0;
}

uint8_t EmsDriver::MapPage(uint8_t physical, uint16_t logical, uint16_t handle) {
  if (!present_) return kEmsNotPresent;
  if (Forced()) return Forced();
  auto it = handles_.find(handle);
  if (it == handles_.end()) return kEmsInvalidHandle;
  if (physical >= kFramePages) return kEmsPhysicalOutOfRange;
  if (logical >= it->second.size()) return kEmsLogicalOutOfRange;
  frame_[physical] = {handle, logical, true};
  return 0;
}

uint8_t EmsDriver::Deallocate(uint16_t handle) {
  if (!present_) return kEmsNotPresent;
  if (Forced()) return Forced();
  auto it = handles_.find(handle);
  if (it == handles_.end()) return kEmsInvalidHandle;
  used_pages_ -= static_cast<int>(it->second.size());
  handles_.erase(it);
  saved_maps_.erase(handle);
  for (Mapping& m : frame_)
    if (m.mapped && m.handle == handle) m = {};
  return 0;
}

uint8_t EmsDriver::SavePageMap(uint16_t handle) {
  if (!present_) return kEmsNotPresent;
  if (Forced()) return Forced();
  if (!handles_.count(handle)) return kEmsInvalidHandle;
  if (saved_maps_.count(handle)) return kEmsMapAlreadySaved;
  saved_maps_[handle] = frame_;
  return 0;
}

uint8_t EmsDriver::RestorePageMap(uint16_t handle) {
  if (!present_) return kEmsNotPresent;
  if (Forced()) return Forced();
  if (!handles_.count(handle)) return kEmsInvalidHandle;
  auto it = saved_maps_.find(handle);
  if (it == saved_maps_.end()) return kEmsNoSavedMap;
  frame_ = it->second;
  saved_maps_.erase(it);
  return 0;
}

uint8_t* EmsDriver::FramePage(int physical) {
  if (physical < 0 || physical >= kFramePages) return nullptr;
  const Mapping& m = frame_[static_cast<size_t>(physical)];
  if (!m.mapped) return nullptr;
  return handles_[m.handle][m.logical].data();
}

// ---------------------------------------------------------------- XMS

void XmsDriver::Install(int free_kb) {
  present_ = true;
  total_kb_ = free_kb < 0 ? 0 : free_kb;
}

uint8_t XmsDriver::QueryFree(uint16_t* largest_kb, uint16_t* total_kb) const {
  if (!present_) return kXmsNotPresent;
  if (forced_status_) return forced_status_;
  // One contiguous region: blocks are not fragmented in this driver.
  const int free_kb = total_kb_ - used_kb_;
  *largest_kb = static_cast<uint16_t>(free_kb > 65535 ? 65535 : free_kb);
  *total_kb = *largest_kb;
  return 0;
}

uint8_t XmsDriver::Allocate(uint16_t kb, uint16_t* handle) {
  if (!present_) return kXmsNotPresent;
  if (forced_status_) return forced_status_;
  if (kb > total_kb_ - used_kb_) return kXmsAllAllocated;
  used_kb_ += kb;
  *handle = next_handle_++;
  handles_[*handle].assign(size_t{kb} * 1024, 0);
  return 0;
}

uint8_t XmsDriver::Free(uint16_t handle) {
  if (!present_) return kXmsNotPresent;
  if (forced_status_) return forced_status_;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return kXmsInvalidHandle;
  used_kb_ -= static_cast<int>(it->second.size() / 1024);
  handles_.erase(it);
  return 0;
}

uint8_t XmsDriver::MoveBlock(const Move& move) {
  if (!present_) return kXmsNotPresent;
  if (forced_status_) return forced_status_;
  // The driver moves whole words only.
  if (move.length_bytes % 2 != 0) return kXmsInvalidLength;
  const uint8_t* src = nullptr;
  uint8_t* dst = nullptr;
  if (move.source_handle == 0) {
    if (move.source_conventional == nullptr) return kXmsInvalidSourceOffset;
    src = move.source_conventional;
  } else {
    auto it = handles_.find(move.source_handle);
    if (it == handles_.end()) return kXmsInvalidSourceHandle;
    if (uint64_t{move.source_offset} + move.length_bytes > it->second.size())
      return move.source_offset > it->second.size() ? kXmsInvalidSourceOffset : kXmsInvalidLength;
    src = it->second.data() + move.source_offset;
  }
  if (move.dest_handle == 0) {
    if (move.dest_conventional == nullptr) return kXmsInvalidDestOffset;
    dst = move.dest_conventional;
  } else {
    auto it = handles_.find(move.dest_handle);
    if (it == handles_.end()) return kXmsInvalidDestHandle;
    if (uint64_t{move.dest_offset} + move.length_bytes > it->second.size())
      return move.dest_offset > it->second.size() ? kXmsInvalidDestOffset : kXmsInvalidLength;
    dst = it->second.data() + move.dest_offset;
  }
  std::memmove(dst, src, move.length_bytes);
  return 0;
}

}  // namespace spx::platform
