/*
 * Implements the shared helpers on a POSIX file system: case mapping, trimming and number parsing
 * done by hand rather than through locale-dependent library calls, printf-style formatting into
 * std::string, and path joining and splitting that accept both '\' and '/'. Folder creation and
 * removal turn '\' into '/' before any system call. The user-data folder is a file-scope string
 * that stays empty until SetUserDataDir fills it; GetUserDataDir hands out copies. One
 * entity-decoding template serves both the narrow and the UTF-16 entry points.
 */
#include "base/CommonUtils.h"

#include "platform/Cp1251.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumo {
namespace {

// Empty until SetUserDataDir runs, so callers before then get "" and fall back to the current
// folder.
std::string gUserDataDir;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char LowerC(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperC(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The range '\t'..'\r' covers tab, line feed, vertical tab, form feed and carriage return.
bool IsSpaceC(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}

// The file system only knows '/'; callers may still hand over '\'-separated names.
std::string ToSystemPath(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Works on std::string and std::u16string alike. An '&' takes everything up to the next ';' as the
// entity name, even across blanks; an unknown name is dropped along with its ';', leaving only
// '&'. Example: "A & B; C" reads " B" as a name, so the result is "A & C".
template <class Str>
Str DecodeEntities(const Str& text)
{
    using Ch = typename Str::value_type;
    struct Entity { const char* name; char value; };
    static constexpr Entity kEntities[] = {
        {"lt", '<'}, {"amp", '&'}, {"gt", '>'}, {"quot", '"'},
        {"apos", '\''}, {"nbsp", ' '}, {"cr", '\n'},
    };
    Str out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != Ch('&')) {
            out += text[i];
            continue;
        }
        const size_t semi = text.find(Ch(';'), i + 1);
        if (semi == Str::npos) {
            out += text[i];
            continue;
        }
        const size_t nameLength = semi - i - 1;
        Ch decoded = Ch('&');
        for (const Entity& e : kEntities) {
            const std::string_view name(e.name);
            if (name.size() != nameLength)
                continue;
            bool same = true;
            for (size_t k = 0; k < nameLength && same; ++k)
                same = text[i + 1 + k] == Ch(static_cast<unsigned char>(name[k]));
            if (same) {
                decoded = Ch(e.value);
                break;
            }
        }
        out += decoded;
        i = semi;
    }
    return out;
}

}  // namespace

// Each level is created separately because MakeDirectories' results are not checked. The stored
// folder ends with '/', so callers can append file names directly.
void SetUserDataDir()
{
    std::string folder = plat::LocalAppDataDir() + "/Quellsoft";
    MakeDirectories(folder);
    folder += "/Torvanel/";
    MakeDirectories(folder);
    gUserDataDir = folder;
}

std::string GetUserDataDir() { return gUserDataDir; }

bool AlwaysAllowed() { return true; }

bool CheckWindowsVersion() { return false; }

std::string ToLowerCopy(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerC(c);
    return out;
}

std::string UppercaseCopy(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperC(c);
    return out;
}

std::string WideToNarrow(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == 0)
            break;
        // A negative value means the character has no byte in the code page, so the whole text is
        // rejected.
        const int byte = plat::UnicodeToCp1251(c);
        if (byte < 0)
            return {};
        out += static_cast<char>(byte);
    }
    return out;
}

std::string CopyStringValue(const std::string& text) { return text; }

std::string TrimSpaces(const std::string& text)
{
    size_t first = 0;
    while (first < text.size() && IsSpaceC(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && IsSpaceC(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The "0x" prefix is only recognised as the second character, after a leading zero; for example,
// "0x1F" gives 31. On failure, result stays 0 because it is assigned only at the end.
bool ParseInt(const std::string& text, int& result)
{
    result = 0;
    if (text.empty())
        return false;
    // Accumulated unsigned so that long inputs wrap like 32-bit arithmetic instead of
    // overflowing a signed value.
    uint32_t value = 0;
    uint32_t base = 10;
    const bool negative = text[0] == '-';
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (i == 1 && (c == 'x' || c == 'X') && value == 0) {
            base = 16;
            continue;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else {
            return false;
        }
        // Wraps modulo 2^32; for example, "4294967297" gives 1.
        value = value * base + digit;
    }
    if (negative)
        value = 0u - value;
    result = static_cast<int>(value);
    return true;
}

bool ParseDouble(const std::string& text, double& result)
{
    result = 0;
    if (text.empty())
        return false;
    double value = 0;
    // weight also marks whether a '.' was seen, so a second '.' is rejected. Example "2.5": value
    // 2, then weight 0.1 adds 0.5.
    double weight = 0;  // 0 while in the integer part
    const bool negative = text[0] == '-';
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (weight == 0) {
                value = value * 10 + (c - '0');
            } else {
                weight *= 0.1;
                value += (c - '0') * weight;
            }
        } else if (c == '.' && weight == 0) {
            weight = 1;
        } else {
            return false;
        }
    }
    result = negative ? -value : value;
    return true;
}

// Digits are built backwards with a comma before every third one; for example, -1234 gives "4321"
// -> "432,1" -> "432,1-", which reverses to "-1,234".
std::string GroupThousands(int value)
{
    // Counted in 64 bits so that the most negative int keeps its digits.
    const int64_t wide = value;
    uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    std::string reversed;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            reversed += ',';
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (wide < 0)
        reversed += '-';
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string ResolveRelativePath(const std::string& path, const std::string& base)
{
    if (path.size() >= 2 && path[1] == ':')
        return path;
    // Backslashes are used for the result when either input contains one; otherwise '/' is used.
    const char sep = (path.find('\\') != std::string::npos || base.find('\\') != std::string::npos) ? '\\' : '/';

    std::string drive;
    std::string folder = base;
    if (base.size() >= 2 && base[1] == ':') {
        drive = base.substr(0, 2);
        folder = base.substr(2);
    }
    if (!folder.empty() && !IsSeparator(folder.back()))
        folder += sep;

    std::string rest = path;
    // Only the leading "." and ".." parts are resolved. The first ordinary part is appended and
    // the loop ends, and the rest is copied verbatim. Example: "..\a\b.txt" on "C:\game\data"
    // gives "C:\game\a\b.txt".
    for (;;) {
        const size_t end = rest.find_first_of("\\/");
        if (end == std::string::npos)
            break;
        const std::string component = rest.substr(0, end);
        rest.erase(0, end + 1);
        if (component == ".")
            continue;
        if (component == "..") {
            const std::string trimmed = folder.empty() ? folder : folder.substr(0, folder.size() - 1);
            const size_t cut = LastSeparator(trimmed);
            const std::string last = cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
            // When nothing is left to climb, or the folder already ends in "..", another "../" is
            // added instead of a level being removed.
            if (folder.empty() || last == "..")
                folder += std::string("..") + sep;
            else if (!trimmed.empty())  // a bare root stays the root
                folder = cut == std::string::npos ? std::string() : trimmed.substr(0, cut + 1);
            continue;
        }
        // An empty part means the path started with a separator, so the base folder is replaced by
        // the root; the drive is kept.
        if (component.empty()) {
            folder = std::string(1, sep);
            break;
        }
        folder += component + sep;
        break;
    }

    std::string result = drive + folder + rest;
    const char other = sep == '/' ? '\\' : '/';
    for (char& c : result)
        if (c == other)
            c = sep;
    return result;
}

bool DeleteDirectoryTree(const std::string& folder)
{
    // Refuses "" and one-character names such as "/".
    if (folder.size() < 2)
        return false;
    std::string dir = ToSystemPath(folder);
    if (dir.back() != '/')
        dir += '/';

    DIR* listing = opendir(dir.c_str());
    if (!listing)
        return false;
    bool ok = true;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string full = dir + name;
        struct stat info;
        // lstat does not follow symbolic links, so a link to a folder is unlinked rather than
        // descended into. Failures are recorded, but the walk continues.
        if (lstat(full.c_str(), &info) != 0) {
            ok = false;
        } else if (S_ISDIR(info.st_mode)) {
            if (!DeleteDirectoryTree(full))
                ok = false;
        } else if (unlink(full.c_str()) != 0) {
            ok = false;
        }
    }
    closedir(listing);
    if (rmdir(dir.c_str()) != 0)
        ok = false;
    return ok;
}

void MakeDirectories(const std::string& path)
{
    const std::string systemPath = ToSystemPath(path);
    // Creates each prefix that ends before a '/'; for a leading '/', the first prefix is "", and
    // that mkdir simply fails.
    for (size_t i = 0; i < systemPath.size(); ++i)
        if (systemPath[i] == '/')
            mkdir(systemPath.substr(0, i).c_str(), 0777);
    mkdir(systemPath.c_str(), 0777);
}

std::string PathFileName(const std::string& path, bool withoutExtension)
{
    const size_t sep = LastSeparator(path);
    const size_t start = sep == std::string::npos ? 0 : sep + 1;
    if (withoutExtension) {
        // A dot counts only after the last separator, so "a.b/c" keeps "c" whole.
        const size_t dot = path.rfind('.');
        if (dot != std::string::npos && dot >= start)
            return path.substr(start, dot - start);
    }
    return path.substr(start);
}

std::string PathDirectory(const std::string& path, bool withSeparator)
{
    const size_t sep = LastSeparator(path);
    if (sep == std::string::npos)
        return {};
    return path.substr(0, withSeparator ? sep + 1 : sep);
}

std::string StripTrailingSeparator(const std::string& path)
{
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string EnsureTrailingSeparator(const std::string& path, bool backslash)
{
    // An empty path stays empty rather than becoming a bare separator.
    if (path.empty() || IsSeparator(path.back()))
        return path;
    return path + (backslash ? '\\' : '/');
}

std::string FormatStringV(const char* format, va_list args)
{
    char small[160];
    va_list copy;
    va_copy(copy, args);
    // Formats a copy of args first, because a va_list cannot be reused once consumed; the return
    // value is the full length needed.
    const int length = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (length < 0)
        return {};
    if (static_cast<size_t>(length) < sizeof(small))
        return std::string(small, static_cast<size_t>(length));
    std::string out(static_cast<size_t>(length), '\0');
    va_copy(copy, args);
    // The size passed includes the terminator, which vsnprintf writes into the NUL slot
    // std::string keeps after its last character.
    std::vsnprintf(out.data(), out.size() + 1, format, copy);
    va_end(copy);
    return out;
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = FormatStringV(format, args);
    va_end(args);
    return out;
}

void DebugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatStringV(format, args);
    va_end(args);
    plat::DebugOutput(text);
}

std::string DecodeXmlEntities(const std::string& text) { return DecodeEntities(text); }

std::u16string DecodeXmlEntitiesWide(const std::u16string& text) { return DecodeEntities(text); }

int FindNoCase(const std::string& text, const std::string& pattern)
{
    // Empty text gives -1 even for an empty pattern; non-empty text with an empty pattern gives 0.
    if (text.empty())
        return -1;
    const size_t at = ToLowerCopy(text).find(ToLowerCopy(pattern));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

}  // namespace Lumo
