#include "base/memory.h"

namespace spx::base {

// ---------------------------------------------------------------- EMS

void ExpandedMemory::Detect() {
  present = driver_.present();
  if (!present) return;
  uint16_t pages = 0;
  if (Status(driver_.UnallocatedPages(&pages))) free_pages = pages;
  uint8_t bcd = 0;
  if (Status(driver_.Version(&bcd))) version = (bcd >> 4) * 10 + (bcd & 15);
}

uint16_t ExpandedMemory::FreePages() {
  uint16_t pages = 0;
  return Status(driver_.UnallocatedPages(&pages)) ? pages : 0;
}

bool ExpandedMemory::Allocate(uint16_t pages, uint16_t* handle) {
  return Status(driver_.AllocatePages(pages, handle));
}

bool ExpandedMemory::Map(uint8_t physical, uint16_t logical, uint16_t handle) {
  return Status(driver_.MapPage(physical, logical, handle));
}

bool ExpandedMemory::Deallocate(uint16_t handle) { return Status(driver_.Deallocate(handle)); }
bool ExpandedMemory::SavePageMap(uint16_t handle) { return Status(driver_.SavePageMap(handle)); }
bool ExpandedMemory::RestorePageMap(uint16_t handle) {
  return Status(driver_.RestorePageMap(handle));
}

// ---------------------------------------------------------------- XMS

bool ExtendedMemory::QueryFree(uint16_t* largest_kb, uint16_t* total_kb) {
  *largest_kb = *total_kb = 0;
  return Result(driver_.QueryFree(largest_kb, total_kb));
}

bool ExtendedMemory::Allocate(uint16_t kb, uint16_t* handle) {
  return Result(driver_.Allocate(kb, handle));
}

bool ExtendedMemory::Free(uint16_t handle) { return Result(driver_.Free(handle)); }

bool ExtendedMemory::MoveToExtended(const uint8_t* source, uint16_t handle, uint32_t offset,
                                    uint32_t words) {
  platform::XmsDriver::Move m;
  m.length_bytes = words * 2;
  m.source_handle = 0;
  m.source_conventional = source;
  m.dest_handle = handle;
  m.dest_offset = offset;
  return Result(driver_.MoveBlock(m));
}

bool ExtendedMemory::MoveFromExtended(uint16_t handle, uint32_t offset, uint8_t* dest,
                                      uint32_t words) {
  platform::XmsDriver::Move m;
  m.length_bytes = words * 2;
  m.source_handle = handle;
  m.source_offset = offset;
  m.dest_handle = 0;
  m.dest_conventional = dest;
  return Result(driver_.MoveBlock(m));
}

}  // namespace spx::base
