#include "ui/devices.h"

namespace spx::ui {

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

// ---------------------------------------------------------------- mouse

void MouseService::Detect() {
  present = machine_.mouse.present;
  if (!present) return;
  machine_.mouse.cursor_shown = false;
  machine_.SetMousePosition(platform::kScreenWidth / 2, platform::kScreenHeight / 2);
}

void MouseService::Show() {
  if (present) machine_.mouse.cursor_shown = true;
}

void MouseService::Hide() {
  if (present) machine_.mouse.cursor_shown = false;
}

void MouseService::Read(uint8_t* buttons, int* x, int* y) const {
  if (!present) {
    *buttons = 0;
    *x = *y = 0;
    return;
  }
  *buttons = machine_.mouse.buttons;
  *x = machine_.mouse.x;
  *y = machine_.mouse.y;
}

void MouseService::LimitToScreen() {
  if (!present) return;
  auto& m = machine_.mouse;
  m.min_x = 0;
  m.max_x = platform::kScreenWidth - 1;
  m.min_y = 0;
  m.max_y = platform::kScreenHeight - 1;
  machine_.SetMousePosition(m.x, m.y);
}

// ---------------------------------------------------------------- DAC

void DacDimmer::SaveDacRegisters() {
  for (int i = 0; i < 64; ++i) g_.GetDacRegister(i, &saved_[i][0], &saved_[i][1], &saved_[i][2]);
}

void DacDimmer::ScaleDacRegisters(int level) {
  for (int i = 0; i < 64; ++i)
    g_.SetDacRegister(i, static_cast<uint8_t>(saved_[i][0] * level / 63),
                      static_cast<uint8_t>(saved_[i][1] * level / 63),
                      static_cast<uint8_t>(saved_[i][2] * level / 63));
}

// ---------------------------------------------------------------- directory

std::string WorkingDirectory::DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  if (slash == 0) return std::string(1, '\\');
  if (slash != std::string::npos) {
    // "C:" alone is the drive's current directory; the root is meant.
    if (slash == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, slash);
  }
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2) + "\\";
  return "\\";
}

void WorkingDirectory::Setup() {
  if (done_) return;
  done_ = true;
  auto& files = machine_.files;
  start_dir_ = files.GetDir(0);
  program_dir_ = machine_.program_path.empty() ? start_dir_ : DirectoryOf(machine_.program_path);
  change_failed_ = files.ChDir(program_dir_) != platform::io::kOk;
  // The step owns what it needs: it may run after this object is gone.
  machine_.AddExitStep([&m = machine_, start = start_dir_] { m.files.ChDir(start); });
}

}  // namespace spx::ui
