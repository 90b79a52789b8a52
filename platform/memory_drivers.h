// Expanded (EMS) and extended (XMS) memory as their drivers present them.
//
// Both are absent unless the environment asks for them (SPINAX_EMS = free
// 16 KB pages, SPINAX_XMS = free kilobytes); present, they are backed by host
// memory. Every call answers with the driver's status byte, 0 for success,
// so the system's error paths can be driven by tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace spx::platform {

class EmsDriver {
 public:
  static constexpr size_t kPageSize = 16384;
  static constexpr int kFramePages = 4;

  void Install(int free_pages, uint8_t version_bcd = 0x40);
  bool present() const { return present_; }

  // Driver functions by their interrupt 67h numbers; results are status bytes.
  uint8_t UnallocatedPages(uint16_t* pages) const;                 // 42h
  uint8_t Version(uint8_t* bcd) const;                             // 46h
  uint8_t AllocatePages(uint16_t count, uint16_t* handle);         // 43h
  uint8_t MapPage(uint8_t physical, uint16_t logical, uint16_t handle);  // 44h
  uint8_t Deallocate(uint16_t handle);                             // 45h
  uint8_t SavePageMap(uint16_t handle);                            // 47h
  uint8_t RestorePageMap(uint16_t handle);                         // 48h

  // The 16 KB window of physical page p of the page frame, or nullptr when
  // nothing is mapped there.
  uint8_t* FramePage(int physical);

  // Tests: make the next call of every function fail with this status.
  void FailNextCalls(uint8_t status) { forced_status_ = status; }

 private:
  struct Mapping {
    uint16_t handle = 0;
    uint16_t logical = 0;
    bool mapped = false;
  };
  bool present_ = false;
  uint8_t version_ = 0x40;
  int total_pages_ = 0;
  int used_pages_ = 0;
  uint16_t next_handle_ = 1;
  std::map<uint16_t, std::vector<std::vector<uint8_t>>> handles_;
  std::map<uint16_t, std::vector<Mapping>> saved_maps_;
  std::vector<Mapping> frame_ = std::vector<Mapping>(kFramePages);
  uint8_t forced_status_ = 0;
  uint8_t Forced() const { return forced_status_; }
};

class XmsDriver {
 public:
  void Install(int free_kb);
  bool present() const { return present_; }

  // Function 8: largest free block and total free, in KB; returns the error
  // code (0 for success).
  uint8_t QueryFree(uint16_t* largest_kb, uint16_t* total_kb) const;
  uint8_t Allocate(uint16_t kb, uint16_t* handle);  // function 9
  uint8_t Free(uint16_t handle);                     // function 0Ah

  // Function 0Bh. Handle 0 means conventional memory: the offset is then a
  // host address given by the caller through `conventional`.
  struct Move {
    uint32_t length_bytes = 0;
    uint16_t source_handle = 0;
    uint32_t source_offset = 0;
    const uint8_t* source_conventional = nullptr;
    uint16_t dest_handle = 0;
    uint32_t dest_offset = 0;
    uint8_t* dest_conventional = nullptr;
  };
  uint8_t MoveBlock(const Move& move);

  void FailNextCalls(uint8_t status) { forced_status_ = status; }

 private:
  bool present_ = false;
  int total_kb_ = 0;
  int used_kb_ = 0;
  uint16_t next_handle_ = 1;
  std::map<uint16_t, std::vector<uint8_t>> handles_;
  uint8_t forced_status_ = 0;
};

}  // namespace spx::platform
