// The screen as a PNG file: 8-bit indexed colour, 16 palette entries in the
// colours the DAC shows, so a test can read back colour indices exactly.
#pragma once

#include <string>

#include "platform/machine.h"

namespace spx::platform {

// Writes the 640x480 picture; false (with a reason) on failure.
bool WriteScreenPng(const Vga& vga, const std::string& host_path, std::string* error);

// Reads a PNG written by WriteScreenPng back into colour indices.
bool ReadScreenPng(const std::string& host_path, Vga* vga, std::string* error);

}  // namespace spx::platform
