// Installation files named the game's way ('\' separators, any letter case) found on a
// case-sensitive POSIX file system.
#pragma once
#include <string>

namespace Lumo {

// The path to hand to the C runtime for a name: separators become '/', and each component
// that does not exist as written is replaced by an entry of its folder that differs only in
// ASCII letter case. From the first component that matches nothing, the rest is kept as
// written, so a file about to be created gets the name it was given.
std::string LocateFolderFile(const std::string& name);

// Upper case of the C locale, whatever locale the process has set: only 'a'-'z' change.
inline char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// ASCII letters compared without case, every other byte exactly.
bool EqualsNoCase(const std::string& a, const std::string& b);

}  // namespace Lumo
