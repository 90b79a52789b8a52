// Puts the benchmarks' collection of 8,184 plants into an installation (in
// place of its SPINAX.DAT, SPINAX.INF and SPINAX.IDX), and writes the same
// plants with their notes as SQL for sqlite3, the measure beside it.
//   lay_out_large_collection INSTALLATION_DIR PLANTS.sql
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/bench_installation.h"
#include "store/info_record.h"
#include "store/plant_record.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The installation's own file of that name, whatever its case (the
// installer writes spinax.DAT), so that no second file appears beside it.
fs::path InstalledName(const fs::path& dir, const std::string& name) {
  for (const auto& e : fs::directory_iterator(dir))
    if (Lower(e.path().filename().string()) == Lower(name)) return e.path();
  return dir / name;
}

// A text as an SQL string literal.
std::string Quoted(const std::string& cp437) {
  std::string out = "'";
  for (char c : cp437) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lay_out_large_collection INSTALLATION_DIR PLANTS.sql\n";
    return 2;
  }
  const fs::path target = argv[1];
  const fs::path made = spx::bench::LayOutLargeCollection("spinax-large-collection", false);
  for (const char* name : {"SPINAX.DAT", "SPINAX.INF", "SPINAX.IDX"}) {
    const fs::path to = InstalledName(target, name);
    fs::copy_file(made / name, to, fs::copy_options::overwrite_existing);
  }
  // The jump index of the sample collection would not fit the new one.
  if (const fs::path index = InstalledName(target, "SPINAX.IND"); fs::exists(index))
    fs::remove(index);

  const std::vector<uint8_t> dat = ReadAll(made / "SPINAX.DAT");
  const std::vector<uint8_t> inf = ReadAll(made / "SPINAX.INF");
  std::ofstream sql(argv[2], std::ios::binary);
  sql << "CREATE TABLE plants(number INTEGER, genus TEXT, species TEXT, map TEXT, row1 TEXT, "
         "row2 TEXT, column1 TEXT, column2 TEXT, bowl TEXT, info1 TEXT, info2 TEXT, info3 TEXT, "
         "info4 TEXT, family INTEGER);\nBEGIN;\n";
  const size_t plants = dat.size() / spx::store::PlantRecord::kSize;
  for (size_t i = 0; i < plants; ++i) {
    const auto p = spx::store::PlantRecord::Decode(&dat[i * spx::store::PlantRecord::kSize]);
    const size_t info = p.InfoNumber();
    spx::store::InfoRecord notes;
    if (info >= 1 && info * spx::store::InfoRecord::kSize <= inf.size())
      notes = spx::store::InfoRecord::Decode(&inf[(info - 1) * spx::store::InfoRecord::kSize]);
    sql << "INSERT INTO plants VALUES(" << p.IDENT << "," << Quoted(p.NAME.str()) << ","
        << Quoted(p.SPEC.str()) << "," << Quoted(std::string(1, static_cast<char>(p.KARTE)))
        << "," << Quoted(std::string(1, static_cast<char>(p.ORT1))) << ","
        << Quoted(std::string(1, static_cast<char>(p.ORT2))) << "," << Quoted(p.ORT3.str()) << ","
        << Quoted(p.ORT4.str()) << "," << Quoted(p.SCHALE.str()) << ","
        << Quoted(notes.fields.INFO1.str()) << "," << Quoted(notes.fields.INFO2.str()) << ","
        << Quoted(notes.fields.INFO3.str()) << "," << Quoted(notes.fields.INFO4.str()) << ","
        << static_cast<int>(notes.fields.FamilyNumber) << ");\n";
  }
  sql << "COMMIT;\n";
  fs::remove_all(made);
  if (!sql) {
    std::cerr << "lay_out_large_collection: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
