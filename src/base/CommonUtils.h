// Free helpers used throughout the framework: the per-user data folder, text conversions,
// number parsing, printf-style formatting, paths, folders and XML entities. Texts are
// 8-bit Windows-1251 strings; wide texts are UTF-16.
#pragma once
#include <cstdarg>
#include <string>

namespace Lumo {

// Creates "<local app data>/Quellsoft/Torvanel/" and remembers it as the user-data folder.
void SetUserDataDir();
// The user-data folder with its trailing '/', or "" before SetUserDataDir.
std::string GetUserDataDir();
// Whether per-user files go into the user-data folder (always) rather than the current one.
bool AlwaysAllowed();
// Whether the system is of the Windows 95 family; never here.
bool CheckWindowsVersion();

// Byte-wise case mapping of the C locale: only 'A'-'Z' and 'a'-'z' change.
std::string ToLowerCopy(const std::string& text);
std::string UppercaseCopy(const std::string& text);
// Windows-1251 form of a wide text, up to its first NUL; "" when any character has no
// byte in the code page.
std::string WideToNarrow(const std::u16string& text);
std::string CopyStringValue(const std::string& text);
// Without leading and trailing white space (blank, \t, \n, \v, \f, \r).
std::string TrimSpaces(const std::string& text);

// Decimal, or hexadecimal after "0x"/"0X"; an optional leading '-'. On failure the result
// is 0 and false is returned.
bool ParseInt(const std::string& text, int& result);
// Decimal with an optional leading '-' and one '.'; no exponent.
bool ParseDouble(const std::string& text, double& result);
// 1234567 -> "1,234,567".
std::string GroupThousands(int value);

// Joins a relative path to a base folder, resolving the path's leading "." and ".."
// components. Paths with a drive ("X:...") are returned unchanged.
std::string ResolveRelativePath(const std::string& path, const std::string& base);
// Removes a folder with everything in it; false when anything could not be removed.
bool DeleteDirectoryTree(const std::string& folder);
// Creates every folder along the path; existing folders and failures are ignored.
void MakeDirectories(const std::string& path);

// '\' and '/' both separate path components in these helpers.
std::string PathFileName(const std::string& path, bool withoutExtension);
std::string PathDirectory(const std::string& path, bool withSeparator);
std::string StripTrailingSeparator(const std::string& path);
std::string EnsureTrailingSeparator(const std::string& path, bool backslash);

std::string FormatStringV(const char* format, va_list args);
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats like FormatString and writes the text to the debugger output.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces &lt; &amp; &gt; &quot; &apos; &nbsp; (a blank) and &cr; (a line feed); an
// unknown entity leaves only its '&'; an '&' with no ';' after it stays.
std::string DecodeXmlEntities(const std::string& text);
std::u16string DecodeXmlEntitiesWide(const std::u16string& text);

// Position of the first case-insensitive occurrence of pattern in text, or -1.
int FindNoCase(const std::string& text, const std::string& pattern);

}  // namespace Lumo
