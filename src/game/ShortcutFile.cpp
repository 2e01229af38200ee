/*
 * Returns the address after the first "URL=" line of a shortcut file; lines are trimmed first and
 * the prefix check is case-sensitive.
 */
#include "game/ShortcutFile.h"

#include "base/CommonUtils.h"

#include <fstream>

namespace Lumo {

std::string ShortcutAddress(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        line = TrimSpaces(line);
        if (line.compare(0, 4, "URL=") == 0) return line.substr(4);
    }
    return "";
}

}  // namespace Lumo
