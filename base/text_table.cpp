#include "base/text_table.h"

#include <algorithm>

#include "platform/machine.h"

namespace spx::base {

namespace {

// The run-time error a range-checked index out of its array raises.
constexpr int kRangeCheckError = 201;

[[noreturn]] void RangeError(const char* array, int k) {
  platform::WriteErrorLine("range check error: " + std::string(array) + "[" + std::to_string(k) + "]");
  platform::Stop(kRangeCheckError);
}

void CheckIndex(const char* array, int k, int count) {
  if (k < 0 || k >= count) RangeError(array, k);
}

}  // namespace

TextTable::TextTable() = default;

platform::IoResult TextTable::Load(platform::DosFs& files, const std::string& name) {
  platform::DosFile file;
  platform::IoResult r = files.Reset(file, name, text_layout::kSize, platform::OpenMode::kRead);
  if (!r.ok()) return r;
  std::array<uint8_t, text_layout::kSize> record{};
  r = files.Read(file, record.data(), 1);
  const platform::IoResult closed = files.Close(file);
  if (!r.ok()) return r;
  if (!closed.ok()) return closed;
  bytes_.fill(0);
  std::copy(record.begin(), record.end(), bytes_.begin());
  // The extension is read only whole: a table cut short in it keeps the
  // record's texts and shows the extension's empty.
  std::vector<uint8_t> whole;
  if (files.ReadWholeFile(name, &whole).ok() && whole.size() >= text_layout::kExtendedSize)
    std::copy(whole.begin() + text_layout::kExtension, whole.begin() + text_layout::kExtendedSize,
              bytes_.begin() + text_layout::kExtension);
  return platform::io::kOk;
}

bool TextTable::LoadBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < text_layout::kSize) return false;
  bytes_.fill(0);
  const size_t n = bytes.size() >= text_layout::kExtendedSize ? text_layout::kExtendedSize : text_layout::kSize;
  std::copy_n(bytes.begin(), n, bytes_.begin());
  return true;
}

std::string TextTable::StringAt(size_t offset, int length) const {
  // A length byte beyond the field (a damaged file) is cut to the field.
  const int n = std::min<int>(bytes_[offset], length);
  return std::string(reinterpret_cast<const char*>(&bytes_[offset + 1]), static_cast<size_t>(n));
}

std::string TextTable::At(const text_layout::Array& a, int k) const {
  CheckIndex(a.name, k, a.count);
  // k was checked against the array above.
  return StringAt(a.offset + static_cast<size_t>(k) * static_cast<size_t>(a.element_length + 1), a.element_length);
}

std::string TextTable::S7(int k) const { return At(text_layout::kS7, k); }
std::string TextTable::S21(int k) const { return At(text_layout::kS21, k); }
std::string TextTable::S20a(int k) const { return At(text_layout::kS20a, k); }
std::string TextTable::S41(int k) const { return At(text_layout::kS41, k); }
std::string TextTable::S23(int k) const { return At(text_layout::kS23, k); }
std::string TextTable::S32a(int k) const { return At(text_layout::kS32a, k); }
std::string TextTable::S24(int k) const { return At(text_layout::kS24, k); }
std::string TextTable::S20b(int k) const { return At(text_layout::kS20b, k); }
std::string TextTable::S32b(int k) const { return At(text_layout::kS32b, k); }
std::string TextTable::S27(int k) const { return At(text_layout::kS27, k); }
std::string TextTable::S40(int k) const { return At(text_layout::kS40, k); }

std::string TextTable::KeyBarLabel(int set, int k) const {
  using namespace text_layout;
  CheckIndex("Block90", set, kKeyBarSets);
  CheckIndex("Block90 label", k, kKeyBarLabels);
  const size_t block =
      kBlock90 + static_cast<size_t>(set) * kKeyBarLabels * (kKeyBarLabelLength + 1);
  return StringAt(block + static_cast<size_t>(k) * (kKeyBarLabelLength + 1), kKeyBarLabelLength);
}

std::string TextTable::ContextHelp(int m, int i) const {
  using namespace text_layout;
  CheckIndex("Block95", m, kAllHelpEntries);
  CheckIndex("Block95 line", i, kHelpLines);
  const size_t block = m < kHelpEntries
                           ? kBlock95 + static_cast<size_t>(m) * kHelpLines * (kHelpLineLength + 1)
                           : kBlock95More + static_cast<size_t>(m - kHelpEntries) * kHelpLines * (kHelpLineLength + 1);
  return StringAt(block + static_cast<size_t>(i) * (kHelpLineLength + 1), kHelpLineLength);
}

std::string TextTable::StatusHeading(int i) const {
  using namespace text_layout;
  CheckIndex("Block28", i, kHeadings);
  return StringAt(kBlock28 + static_cast<size_t>(i) * (kHeadingLength + 1), kHeadingLength);
}

std::array<uint8_t, 32> TextTable::YesSet() const {
  std::array<uint8_t, 32> set{};
  std::copy_n(bytes_.begin() + text_layout::kHead32, set.size(), set.begin());
  return set;
}

}  // namespace spx::base
