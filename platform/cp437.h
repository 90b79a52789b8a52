// Code page 437, the character set of every text the system holds, and its
// conversion to and from UTF-8 at the edges (terminal, host file names,
// SDL text input, the headless input format).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace spx::platform {

// Unicode code point of a CP437 byte (0..31 as the graphic characters of
// the VGA font, except 0).
char32_t Cp437ToUnicode(uint8_t c);
// CP437 byte of a code point, if the code page has it.
std::optional<uint8_t> UnicodeToCp437(char32_t u);

// Control characters 1..31 stay control characters here (for terminals and
// file names); 127..255 become their letters and signs.
std::string Cp437ToUtf8(const std::string& cp437);
// Characters outside code page 437 become '?'. Bytes that are not valid
// UTF-8 are taken as CP437 already.
std::string Utf8ToCp437(const std::string& utf8);

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, char32_t u);
// Decodes the UTF-8 sequence at s[i] (i < s.size()): its length, or 0 when
// the bytes there are none (overlong forms, surrogates and code points past
// U+10FFFF included).
size_t DecodeUtf8(const std::string& s, size_t i, char32_t* u);

}  // namespace spx::platform
