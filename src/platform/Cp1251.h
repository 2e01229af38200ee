// Windows-1251 text at the boundary. The game's texts are 8-bit Windows-1251 bytes; the
// conversion uses our own 128-entry table, never the process locale.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// The Unicode code point of a Windows-1251 byte (bytes below 0x80 map to themselves;
// the one unassigned byte, 0x98, maps to U+FFFD).
char32_t Cp1251ToUnicode(unsigned char c);
// The Windows-1251 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1251(char32_t cp);

std::string Cp1251ToUtf8(std::string_view text);
// Code points the code page lacks (and malformed UTF-8) become '?'.
std::string Utf8ToCp1251(std::string_view text);

}  // namespace plat
