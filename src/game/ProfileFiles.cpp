/*
 * Maps player names, held as Windows-1251 bytes, to files in the user data folder and back.
 * IsValidProfileName gates every name before ProfileFilePath turns it into a path. SameProfileName
 * compares names with Latin and Cyrillic letter case folded. ListProfileFiles scans the folder and
 * turns each UTF-8 file name back into a name. FindProfileFile builds on that listing, so a lookup
 * by name matches any letter case and takes the first match in the folder's order.
 */
#include "game/ProfileFiles.h"

#include "base/CommonUtils.h"
#include "platform/Cp1251.h"

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumo {
namespace {

// Letter case folded through the code points, so Cyrillic letters fold too.
char FoldCase(char c)
{
    // Each byte is lowered as a code point and then mapped back to a byte. For example, 0x41
    // becomes 0x61, 0x410 becomes 0x430, and 0x400..0x40F move by 0x50 to 0x450..0x45F.
    char32_t cp = plat::Cp1251ToUnicode(static_cast<unsigned char>(c));
    if (cp >= U'A' && cp <= U'Z') cp += 0x20;
    else if (cp >= 0x410 && cp <= 0x42F) cp += 0x20;  // А..Я
    else if (cp >= 0x400 && cp <= 0x40F) cp += 0x50;  // Ѐ..Џ
    else if (cp == 0x490) cp = 0x491;                 // Ґ
    // A code point that has no byte in the code page leaves the original byte unchanged.
    const int byte = plat::UnicodeToCp1251(cp);
    return byte < 0 ? c : static_cast<char>(byte);
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool IsValidProfileName(std::string_view name)
{
    // kProfileNameSize is 10, so any name of 10 bytes or more is refused; this keeps room for the
    // terminating zero.
    if (name.empty() || name.size() >= size_t(kProfileNameSize) || name[0] == '.') return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\') return false;
    }
    // A byte without a character (0x98) would not come back from the file name.
    return plat::Utf8ToCp1251(plat::Cp1251ToUtf8(name)) == name;
}

bool SameProfileName(std::string_view a, std::string_view b)
{
    // The lengths must match first. Each pair of bytes is then folded and compared, so the test
    // works byte by byte.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

std::string ProfileFilePath(std::string_view name, std::string_view extension)
{
    if (!IsValidProfileName(name)) return {};
    return GetUserDataDir() + plat::Cp1251ToUtf8(name) + std::string(extension);
}

std::vector<ProfileFile> ListProfileFiles(std::string_view extension)
{
    std::vector<ProfileFile> files;
    const std::string folder = GetUserDataDir();
    // An empty folder lists the working directory, and the listed paths are then bare file names.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return files;
    while (const dirent* entry = readdir(dir)) {
        const std::string fileName = entry->d_name;
        // Only the last dot counts, so "a.b.sav" is listed under ".sav" with the name "a.b".
        const size_t dot = fileName.rfind('.');
        if (dot == std::string::npos || std::string_view(fileName).substr(dot) != extension)
            continue;
        ProfileFile file{folder + fileName, plat::Utf8ToCp1251(fileName.substr(0, dot))};
        // stat follows links, so a link to a folder is skipped as well.
        if (IsDirectory(file.path)) continue;
        // A file whose name is invalid, or does not come back unchanged through the code page, is
        // still listed but with an empty name. Callers can reach it by path but never by name.
        if (!IsValidProfileName(file.name) || plat::Cp1251ToUtf8(file.name) != fileName.substr(0, dot))
            file.name.clear();
        files.push_back(std::move(file));
    }
    closedir(dir);
    return files;
}

ProfileFile FindProfileFile(std::string_view name, std::string_view extension)
{
    for (ProfileFile& file : ListProfileFiles(extension))
        if (!file.name.empty() && SameProfileName(file.name, name)) return file;
    return {};
}

}  // namespace Lumo
