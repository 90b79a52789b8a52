// What an installation copies: the distribution's files under their
// installed names, in the copy table's order, each one whole or not at all.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace spx::setup {

struct CopyStep {
  const char* source;  // in the distribution directory
  const char* target;  // in the installation directory
};

constexpr size_t kCopySteps = 25;
const std::array<CopyStep, kCopySteps>& CopyTable();

// The files a distribution directory must hold before installing starts,
// in the order they are looked for: spinax.1 .. spinax.22, README.TXT,
// XD.COM, INSTALL.DAT.
std::vector<std::string> DistributionFiles();

// Copies one file in blocks of 2048 bytes. The copy is written beside its
// target and takes the target's place only when complete, so a failed or
// killed copy never leaves half a file; it keeps the source's host
// permissions (the programs stay executable).
platform::IoResult CopyInstallFile(platform::DosFs& files, const std::string& source,
                                   const std::string& target);

// Files that come with the distribution when they are there, copied after
// the table's steps and not asked for by the check: the picture viewer
// SPXVIEW.EXE, the platform's modules (platform/module_loader.h) and the
// demo photos PHOTOS\<folder>\<file>, which become
// <folder>\<file> in the installation. Pairs of source and target name
// relative to the two directories.
std::vector<CopyStep> OptionalFiles(const platform::DosFs& files, std::vector<std::string>* names);

// The collector's data files an installation over an old one would
// overwrite or leave unmatched: kept as copies in a new folder ALTDATEN.n
// of the target before the copy (n the first number not yet used). `kept`
// gets the folder's DOS name, empty when there was nothing to keep.
platform::IoResult KeepOldData(platform::DosFs& files, const std::string& target_dir,
                               std::string* kept);

}  // namespace spx::setup
