#include "platform/dos_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace spx::platform {
namespace {

using testing::TempDir;

// A file system with C: on a fresh directory and D: on another one.
struct Drives {
  TempDir c, d;
  DosFs fs{DosFs::Env{{"HOME", "/nonexistent-home"},
                      {"SPINAX_DRIVE_C", c.path()},
                      {"SPINAX_DRIVE_D", d.path()},
                      {"SPINAX_LABEL_D", "PHOTO_CD_01"}}};
  Drives() {
    c.MakeDir("Spindex/Bilder");
    c.Write("Spindex/Spinax.Dat", std::string(132, 'x'));
    c.Write("Spindex/readme.txt", "hello");
    c.Write("Spindex/Bilder/p1.pcx", "p");
    EXPECT_EQ(fs.ChDir("C:\\"), io::kOk);
  }
};

TEST(DosFiles, NamesResolveWithoutRegardToCase) {
  Drives dr;
  struct Case {
    const char* dos;
    int result;
    const char* host_tail;  // below C:'s directory
  } cases[] = {
      {"C:\\SPINDEX\\SPINAX.DAT", io::kOk, "/Spindex/Spinax.Dat"},
      {"c:\\spindex\\spinax.dat", io::kOk, "/Spindex/Spinax.Dat"},
      {"C:/Spindex/SPINAX.dat", io::kOk, "/Spindex/Spinax.Dat"},
      {"\\SPINDEX\\BILDER\\P1.PCX", io::kOk, "/Spindex/Bilder/p1.pcx"},
      {"SPINDEX\\..\\SPINDEX\\.\\README.TXT", io::kOk, "/Spindex/readme.txt"},
      {"C:\\..\\..\\SPINDEX\\README.TXT", io::kOk, "/Spindex/readme.txt"},
      {"C:\\SPINDEX\\MISSING.DAT", io::kFileNotFound, nullptr},
      {"C:\\NOWHERE\\SPINAX.DAT", io::kPathNotFound, nullptr},
      {"C:\\SPINDEX\\README.TXT\\X", io::kPathNotFound, nullptr},
      {"Q:\\SPINAX.DAT", io::kInvalidDrive, nullptr},
      {"", io::kFileNotFound, nullptr},
  };
  for (const Case& k : cases) {
    std::string host;
    EXPECT_EQ(dr.fs.ToHostPath(k.dos, false, &host), k.result) << k.dos;
    if (k.host_tail != nullptr) {
      EXPECT_EQ(host, dr.c.path() + k.host_tail) << k.dos;
    }
  }
  // A new file is created with the name as given, in the existing directory.
  std::string host;
  EXPECT_EQ(dr.fs.ToHostPath("c:\\SPINDEX\\NEW.Lst", true, &host), io::kOk);
  EXPECT_EQ(host, dr.c.path() + "/Spindex/NEW.Lst");
}

TEST(DosFiles, DrivesMapToHostDirectories) {
  Drives dr;
  EXPECT_TRUE(dr.fs.DriveMapped('c'));
  EXPECT_TRUE(dr.fs.DriveMapped('D'));
  EXPECT_TRUE(dr.fs.DriveMapped('Z'));  // the host's root
  EXPECT_FALSE(dr.fs.DriveMapped('E'));
  EXPECT_EQ(dr.fs.DiskFree(5), -1);  // E:
  EXPECT_GT(dr.fs.DiskFree(3), 0);   // C:
  EXPECT_GT(dr.fs.DiskSize(0), 0);   // current drive
  EXPECT_EQ(dr.fs.ToDosPath(dr.c.path() + "/Spindex/Bilder"), "C:\\Spindex\\Bilder");
  EXPECT_EQ(dr.fs.ToDosPath(dr.d.path()), "D:\\");
  EXPECT_EQ(dr.fs.ToDosPath("/usr/share"), "Z:\\usr\\share");
  // Without SPINAX_DRIVE_C, C: is the home directory.
  TempDir home;
  DosFs plain(DosFs::Env{{"HOME", home.path()}});
  EXPECT_EQ(plain.DriveRoot('C'), home.path());
}

TEST(DosFiles, CurrentDirectoryInDosForm) {
  Drives dr;
  EXPECT_EQ(dr.fs.GetDir(0), "C:\\");
  EXPECT_EQ(dr.fs.ChDir("spindex\\bilder"), io::kOk);
  EXPECT_EQ(dr.fs.GetDir(0), "C:\\Spindex\\Bilder");
  EXPECT_EQ(dr.fs.FullDosName("..\\README.TXT"), "C:\\Spindex\\README.TXT");
  EXPECT_EQ(dr.fs.ChDir("D:\\"), io::kOk);
  EXPECT_EQ(dr.fs.current_drive(), 'D');
  EXPECT_EQ(dr.fs.GetDir(3), "C:\\Spindex\\Bilder");  // each drive keeps its own
  EXPECT_EQ(dr.fs.ChDir("C:\\SPINDEX\\README.TXT"), io::kPathNotFound);
  EXPECT_EQ(dr.fs.ChDir("E:\\"), io::kInvalidDrive);
  EXPECT_EQ(dr.fs.GetDir(5), "");
}

TEST(DosFiles, RecordsReadWriteSeekTruncate) {
  Drives dr;
  DosFile f;
  ASSERT_EQ(dr.fs.Rewrite(f, "C:\\SPINDEX\\REC.DAT", 66), io::kOk);
  std::vector<uint8_t> recs(66 * 3);
  for (size_t i = 0; i < recs.size(); ++i) recs[i] = static_cast<uint8_t>(i / 66 + 1);
  ASSERT_EQ(dr.fs.Write(f, recs.data(), 3), io::kOk);
  uint32_t n = 0;
  ASSERT_EQ(dr.fs.FileSize(f, &n), io::kOk);
  EXPECT_EQ(n, 3u);
  ASSERT_EQ(dr.fs.Seek(f, 1), io::kOk);
  uint8_t one[66] = {};
  ASSERT_EQ(dr.fs.Read(f, one, 1), io::kOk);
  EXPECT_EQ(one[0], 2);
  ASSERT_EQ(dr.fs.FilePos(f, &n), io::kOk);
  EXPECT_EQ(n, 2u);
  // Asking for more records than are left: counted, or error 100 without a count.
  uint8_t two[132] = {};
  uint32_t done = 99;
  EXPECT_EQ(dr.fs.Read(f, two, 2, &done), io::kOk);
  EXPECT_EQ(done, 1u);
  ASSERT_EQ(dr.fs.Seek(f, 2), io::kOk);
  EXPECT_EQ(dr.fs.Read(f, two, 2), io::kReadError);
  ASSERT_EQ(dr.fs.Seek(f, 1), io::kOk);
  ASSERT_EQ(dr.fs.Truncate(f), io::kOk);
  ASSERT_EQ(dr.fs.FileSize(f, &n), io::kOk);
  EXPECT_EQ(n, 1u);
  FileTime t;
  EXPECT_EQ(dr.fs.GetFTime(f, &t), io::kOk);
  EXPECT_GE(t.year, 2020);
  EXPECT_EQ(t.second % 2, 0);
  EXPECT_EQ(dr.fs.Close(f), io::kOk);
  EXPECT_EQ(dr.fs.Close(f), io::kNotOpen);
  EXPECT_EQ(dr.fs.Read(f, one, 1), io::kNotOpen);
  // A byte view of the same file: 66 bytes.
  ASSERT_EQ(dr.fs.Reset(f, "c:\\spindex\\rec.dat", 1, OpenMode::kRead), io::kOk);
  ASSERT_EQ(dr.fs.FileSize(f, &n), io::kOk);
  EXPECT_EQ(n, 66u);
}

TEST(DosFiles, ErrorCodesOfFileOperations) {
  Drives dr;
  DosFile f;
  EXPECT_EQ(dr.fs.Reset(f, "C:\\SPINDEX\\NONE.DAT", 1), io::kFileNotFound);
  EXPECT_EQ(dr.fs.Reset(f, "C:\\NONE\\NONE.DAT", 1), io::kPathNotFound);
  EXPECT_EQ(dr.fs.Reset(f, "C:\\SPINDEX\\BILDER", 1), io::kAccessDenied);  // a directory
  EXPECT_EQ(dr.fs.Rewrite(f, "C:\\SPINDEX\\BILDER", 1), io::kAccessDenied);
  EXPECT_EQ(dr.fs.Rewrite(f, "C:\\NONE\\NEW.DAT", 1), io::kPathNotFound);
  EXPECT_EQ(dr.fs.Rewrite(f, "Q:\\NEW.DAT", 1), io::kInvalidDrive);
  EXPECT_EQ(dr.fs.Erase("C:\\SPINDEX\\NONE.DAT"), io::kFileNotFound);
  EXPECT_EQ(dr.fs.Erase("C:\\SPINDEX\\BILDER"), io::kAccessDenied);
  EXPECT_FALSE(f.is_open());
}

TEST(DosFiles, RenameAndErase) {
  Drives dr;
  EXPECT_EQ(dr.fs.Rename("C:\\SPINDEX\\README.TXT", "C:\\SPINDEX\\SPINAX.DAT"), io::kAccessDenied);
  EXPECT_EQ(dr.fs.Rename("C:\\SPINDEX\\README.TXT", "C:\\SPINDEX\\LIESMICH.TXT"), io::kOk);
  EXPECT_TRUE(dr.c.Exists("Spindex/LIESMICH.TXT"));
  EXPECT_FALSE(dr.c.Exists("Spindex/readme.txt"));
  // A change of case only renames the file in place.
  EXPECT_EQ(dr.fs.Rename("C:\\SPINDEX\\LIESMICH.TXT", "C:\\SPINDEX\\LiesMich.txt"), io::kOk);
  EXPECT_TRUE(dr.c.Exists("Spindex/LiesMich.txt"));
  EXPECT_EQ(dr.fs.Erase("c:\\spindex\\liesmich.txt"), io::kOk);
  EXPECT_FALSE(dr.fs.Exists("C:\\SPINDEX\\LIESMICH.TXT"));
}

TEST(DosFiles, WholeFileIsReplacedNotPatched) {
  Drives dr;
  std::vector<uint8_t> bytes = {1, 2, 3};
  ASSERT_EQ(dr.fs.WriteWholeFile("C:\\SPINDEX\\SPINAX.DAT", bytes), io::kOk);
  EXPECT_EQ(dr.c.Read("Spindex/Spinax.Dat"), std::string("\x01\x02\x03"));
  std::vector<uint8_t> back;
  ASSERT_EQ(dr.fs.ReadWholeFile("c:\\spindex\\spinax.dat", &back), io::kOk);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(dr.fs.WriteWholeFile("C:\\NONE\\X.DAT", bytes), io::kPathNotFound);
  // Nothing but the files themselves is left in the directory.
  SearchRec rec;
  int found = 0;
  for (IoResult r = dr.fs.FindFirst("C:\\SPINDEX\\*.*", attr::kAnyFile, &rec); r.ok();
       r = dr.fs.FindNext(&rec))
    ++found;
  EXPECT_EQ(found, 3);  // Bilder, readme.txt, Spinax.Dat
}

// A set left marked (here: the second target could not be replaced) is
// finished at the next start even when the installation moved meanwhile:
// the mark names the files beside it by their names alone. A mark naming
// host paths, as earlier runs wrote them, is still finished.
TEST(DosFiles, AMarkedSetIsFinishedAfterTheInstallationMoved) {
  TempDir root;
  root.MakeDir("old/SPINDEX/B.DAT");  // a directory: the set's second rename fails
  root.Write("old/SPINDEX/A.DAT", "a0");
  {
    DosFs fs{DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", root / "old"}}};
    ASSERT_EQ(fs.ChDir("C:\\SPINDEX"), io::kOk);
    EXPECT_FALSE(fs.ReplaceSet("SET.MRK", {{"A.DAT", "a.new", {'a', '1'}}, {"B.DAT", "b.new", {'b', '1'}}}).ok());
  }
  ASSERT_EQ(root.Read("old/SPINDEX/A.DAT"), "a1");
  ASSERT_TRUE(root.Exists("old/SPINDEX/SET.MRK"));
  std::filesystem::rename(root / "old", root / "new");
  std::filesystem::remove(root / "new/SPINDEX/B.DAT");
  DosFs moved{DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", root / "new"}}};
  ASSERT_EQ(moved.ChDir("C:\\SPINDEX"), io::kOk);
  const std::vector<DosFs::SetPair> set = {{"a.new", "A.DAT"}, {"b.new", "B.DAT"}, {"c.new", "C.DAT"}};
  DosFs::MarkFound found = DosFs::MarkFound::kNone;
  ASSERT_EQ(moved.FinishReplaceSet("SET.MRK", set, &found), io::kOk);
  EXPECT_EQ(found, DosFs::MarkFound::kFinished);
  EXPECT_EQ(root.Read("new/SPINDEX/B.DAT"), "b1");
  EXPECT_FALSE(root.Exists("new/SPINDEX/SET.MRK"));
  EXPECT_FALSE(root.Exists("new/SPINDEX/b.new"));

  root.Write("new/SPINDEX/c.new", "c1");
  const std::string host_mark = root / "new/SPINDEX/c.new" + '\0' + root / "new/SPINDEX/C.DAT" + '\0';
  root.Write("new/SPINDEX/SET.MRK", host_mark);
  ASSERT_EQ(moved.FinishReplaceSet("SET.MRK", set, &found), io::kOk);
  EXPECT_EQ(found, DosFs::MarkFound::kFinished);
  EXPECT_EQ(root.Read("new/SPINDEX/C.DAT"), "c1");
}

// A mark's bytes: the names, each ended by NUL.
std::string Mark(std::initializer_list<std::string> names) {
  std::string out;
  for (const std::string& n : names) out += n + '\0';
  return out;
}

// A mark is followed only as far as it names the set's own pairs beside
// it: one planted to move other files, reach out of the installation or
// pair the wrong files is dropped, and nothing is renamed.
TEST(DosFiles, AMarkNamingOtherFilesIsDroppedUnfollowed) {
  TempDir root;
  root.MakeDir("SPINDEX");
  root.MakeDir("x");
  const std::string outside = root / "x";
  struct Case {
    const char* what;
    std::string mark;
  } cases[] = {
      {"host paths outside", Mark({outside + "/src", outside + "/dst"})},
      {"another file of the installation", Mark({"spinax.NO", "spinax.DAT"})},
      {"a way up", Mark({"../x/src", "../x/dst"})},
      {"the set's names crossed", Mark({"a.new", "B.DAT"})},
      {"one pair sound, one not", Mark({"a.new", "A.DAT", "spinax.NO", "spinax.DAT"})},
      {"host paths of the set in another directory", Mark({outside + "/a.new", outside + "/A.DAT"})},
  };
  for (const Case& k : cases) {
    root.Write("x/src", "src");
    root.Write("x/dst", "dst");
    root.Write("x/a.new", "xa");
    root.Write("x/A.DAT", "xA");
    root.Write("SPINDEX/spinax.NO", "objects");
    root.Write("SPINDEX/spinax.DAT", "plants");
    root.Write("SPINDEX/a.new", "a1");
    root.Write("SPINDEX/A.DAT", "a0");
    root.Write("SPINDEX/B.DAT", "b0");
    root.Write("SPINDEX/SET.MRK", k.mark);
    DosFs fs{DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", root.path()}}};
    ASSERT_EQ(fs.ChDir("C:\\SPINDEX"), io::kOk);
    DosFs::MarkFound found = DosFs::MarkFound::kNone;
    EXPECT_EQ(fs.FinishReplaceSet("SET.MRK", {{"a.new", "A.DAT"}, {"b.new", "B.DAT"}}, &found), io::kOk)
        << k.what;
    EXPECT_EQ(found, DosFs::MarkFound::kRefused) << k.what;
    EXPECT_FALSE(root.Exists("SPINDEX/SET.MRK")) << k.what;
    EXPECT_EQ(root.Read("x/src") + root.Read("x/dst") + root.Read("x/a.new") + root.Read("x/A.DAT"), "srcdstxaxA")
        << k.what;
    EXPECT_EQ(root.Read("SPINDEX/spinax.NO") + root.Read("SPINDEX/spinax.DAT"), "objectsplants") << k.what;
    EXPECT_EQ(root.Read("SPINDEX/a.new") + root.Read("SPINDEX/A.DAT") + root.Read("SPINDEX/B.DAT"), "a1a0b0")
        << k.what;
  }
  // A staged file that is a link is not moved into the set either.
  root.Write("SPINDEX/SET.MRK", Mark({"a.new", "A.DAT"}));
  std::filesystem::remove(root / "SPINDEX/a.new");
  std::filesystem::create_symlink(root / "x/src", root / "SPINDEX/a.new");
  DosFs fs{DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", root.path()}}};
  ASSERT_EQ(fs.ChDir("C:\\SPINDEX"), io::kOk);
  DosFs::MarkFound found = DosFs::MarkFound::kNone;
  EXPECT_EQ(fs.FinishReplaceSet("SET.MRK", {{"a.new", "A.DAT"}}, &found), io::kOk);
  EXPECT_EQ(found, DosFs::MarkFound::kRefused);
  EXPECT_EQ(root.Read("SPINDEX/A.DAT"), "a0");
  EXPECT_TRUE(std::filesystem::is_symlink(root / "SPINDEX/a.new"));
}

// What someone may put under the name of a file the programs make: a link
// to another file, a second name of it, a FIFO.
enum class Planted { kSymlink, kHardLink, kFifo };

void Plant(Planted kind, const std::string& at, const std::string& target) {
  std::filesystem::remove(at);
  switch (kind) {
    case Planted::kSymlink: std::filesystem::create_symlink(target, at); break;
    case Planted::kHardLink: std::filesystem::create_hard_link(target, at); break;
    case Planted::kFifo: ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); break;
  }
}

// Every file made or cut by name is a new file of the program's own: the
// planted entry loses its name and what it pointed to stays as it was.
TEST(DosFiles, NothingPlantedUnderANewFilesNameIsWrittenThrough) {
  const std::string beside = ".NEW.DAT.new" + std::to_string(::getpid());
  struct Way {
    const char* what;
    std::string planted_at;  // below the directory
    std::function<IoResult(DosFs&)> write;
  } ways[] = {
      {"a file made anew", "NEW.DAT",
       [](DosFs& fs) {
         DosFile f;
         IoResult r = fs.Rewrite(f, "NEW.DAT", 1);
         if (r.ok()) r = fs.Write(f, "new", 3);
         return r;
       }},
      {"a whole file replaced, at its hidden new name", beside,
       [](DosFs& fs) { return fs.WriteWholeFile("NEW.DAT", {'n', 'e', 'w'}); }},
      {"a pair replaced, at a staged name", "new.stg",
       [](DosFs& fs) {
         return fs.ReplaceSet("SET.MRK", {{"NEW.DAT", "new.stg", {'n', 'e', 'w'}},
                                          {"TWO.DAT", "two.stg", {'t', 'w', 'o'}}});
       }},
  };
  for (const Way& way : ways) {
    for (Planted kind : {Planted::kSymlink, Planted::kHardLink, Planted::kFifo}) {
      TempDir root;
      root.MakeDir("SPINDEX");
      root.Write("other.dat", "precious");
      Plant(kind, root / "SPINDEX/" + way.planted_at, root / "other.dat");
      DosFs fs{DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", root.path()}}};
      ASSERT_EQ(fs.ChDir("C:\\SPINDEX"), io::kOk);
      EXPECT_EQ(way.write(fs), io::kOk) << way.what << " " << static_cast<int>(kind);
      EXPECT_EQ(root.Read("other.dat"), "precious") << way.what << " " << static_cast<int>(kind);
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(root / "SPINDEX/NEW.DAT")))
          << way.what << " " << static_cast<int>(kind);
      EXPECT_EQ(root.Read("SPINDEX/NEW.DAT"), "new") << way.what << " " << static_cast<int>(kind);
    }
  }
  // A file of the program's own with one name is still cut in place, so a
  // handle open on it sees the same file.
  TempDir root;
  root.Write("OWN.DAT", "old contents");
  DosFs fs{DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", root.path()}}};
  ASSERT_EQ(fs.ChDir("C:\\"), io::kOk);
  DosFile reader, writer;
  ASSERT_EQ(fs.Reset(reader, "OWN.DAT", 1, OpenMode::kRead), io::kOk);
  ASSERT_EQ(fs.Rewrite(writer, "OWN.DAT", 1), io::kOk);
  ASSERT_EQ(fs.Write(writer, "cut", 3), io::kOk);
  uint32_t size = 0;
  ASSERT_EQ(fs.FileSize(reader, &size), io::kOk);
  EXPECT_EQ(size, 3u);
}

// A name read from outside that is a FIFO or a device is refused at once,
// never waited on; a link to a plain file is read as that file.
TEST(DosFiles, OnlyPlainFilesAreOpenedByName) {
  TempDir root;
  root.Write("plain.txt", "plain");
  ASSERT_EQ(::mkfifo((root / "pipe.txt").c_str(), 0666), 0);
  std::filesystem::create_symlink(root / "plain.txt", root / "link.txt");
  std::filesystem::create_symlink("/dev/zero", root / "device.txt");
  DosFs fs{DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", root.path()}}};
  ASSERT_EQ(fs.ChDir("C:\\"), io::kOk);
  for (const char* name : {"PIPE.TXT", "DEVICE.TXT"}) {
    for (OpenMode mode : {OpenMode::kRead, OpenMode::kWrite, OpenMode::kReadWrite}) {
      DosFile f;
      EXPECT_EQ(fs.Reset(f, name, 1, mode), io::kAccessDenied) << name;
      EXPECT_FALSE(f.is_open()) << name;
    }
    std::vector<uint8_t> bytes;
    EXPECT_EQ(fs.ReadWholeFile(name, &bytes), io::kAccessDenied) << name;
  }
  std::vector<uint8_t> bytes;
  ASSERT_EQ(fs.ReadWholeFile("LINK.TXT", &bytes), io::kOk);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "plain");
}

TEST(DosFiles, FindFirstNextWithPatternsAndLabels) {
  Drives dr;
  struct Case {
    const char* pattern;
    uint8_t attributes;
    std::vector<std::string> names;
  } cases[] = {
      {"C:\\SPINDEX\\*.*", 0, {"readme.txt", "Spinax.Dat"}},
      {"C:\\SPINDEX\\*.*", attr::kDirectory, {"Bilder", "readme.txt", "Spinax.Dat"}},
      {"C:\\SPINDEX\\*.TXT", 0, {"readme.txt"}},
      {"C:\\SPINDEX\\SPINAX.?AT", 0, {"Spinax.Dat"}},
      {"C:\\SPINDEX\\BILDER\\*.*", 0, {"p1.pcx"}},
      {"C:\\SPINDEX\\*.BAK", 0, {}},
  };
  for (const Case& k : cases) {
    SearchRec rec;
    std::vector<std::string> names;
    for (IoResult r = dr.fs.FindFirst(k.pattern, k.attributes, &rec); r.ok(); r = dr.fs.FindNext(&rec))
      names.push_back(rec.name);
    EXPECT_EQ(names, k.names) << k.pattern;
  }
  SearchRec rec;
  EXPECT_EQ(dr.fs.FindFirst("C:\\NONE\\*.*", 0, &rec), io::kPathNotFound);
  // Volume labels come in the 8.3 form of a directory entry.
  ASSERT_EQ(dr.fs.FindFirst("D:\\*.*", attr::kVolumeId, &rec), io::kOk);
  EXPECT_EQ(rec.name, "PHOTO_CD._01");  // 11 characters: 8 + 3
  EXPECT_EQ(rec.attributes, attr::kVolumeId);
  EXPECT_EQ(dr.fs.FindFirst("Z:\\*.*", attr::kVolumeId, &rec), io::kNoMoreFiles);
  EXPECT_EQ(dr.fs.FindFirst("E:\\*.*", attr::kVolumeId, &rec), io::kInvalidDrive);
}

TEST(DosFiles, PatternMatching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "SPINAX", true},        {"*.TXT", "readme.txt", true}, {"*.TXT", "readme.txt.bak", false},
      {"SPINAX.*", "SPINAX", true},   {"SPINAX.?", "SPINAX.N", true}, {"SPINAX.?", "SPINAX.NO", false},
      {"S*.D?T", "spinax.dat", true}, {"\x8e*", "\x84rger", true},   {"*.PCD", "IMG0001.PCD", true},
  };
  for (const Case& k : cases) EXPECT_EQ(MatchDosPattern(k.pattern, k.name), k.match) << k.pattern << " " << k.name;
}

}  // namespace
}  // namespace spx::platform
