// The files of the player profiles in the per-user data folder. Names are Windows-1251
// bytes; the file names on disk are their UTF-8 form plus an extension.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Lumo {

// The name field's size: at most 9 bytes and the terminating zero.
constexpr int kProfileNameSize = 10;

// Whether a name may name a player: 1 to 9 bytes, no '/', '\\' or control character, no
// leading '.', and every byte a character of the code page. Such a name always gives a file
// directly inside the data folder.
bool IsValidProfileName(std::string_view name);
// Names that differ only in letter case (Latin and Cyrillic) are one player.
bool SameProfileName(std::string_view a, std::string_view b);

// The data folder's file for a name: folder + UTF-8 name + extension; empty for a name that
// is not a valid player name, so no name reaches outside the folder.
std::string ProfileFilePath(std::string_view name, std::string_view extension);

struct ProfileFile {
    std::string path;  // on disk
    std::string name;  // the player's; empty when the file name names no valid player
};
// The files (never directories) whose extension after the last '.' is the given one, in the
// order the folder lists them.
std::vector<ProfileFile> ListProfileFiles(std::string_view extension);
// The first listed file of that player (any letter case); empty path when there is none.
ProfileFile FindProfileFile(std::string_view name, std::string_view extension);

}  // namespace Lumo
