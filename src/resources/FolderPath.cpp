/*
 * Resolves a name written with '\' separators and any letter case against a case-sensitive file
 * system, one component at a time. Each component is kept as written if it exists under the folder
 * built so far, and otherwise replaced by the case-insensitive match FindNoCase picks. The first
 * component with no match ends the walk, and the rest is appended unchanged.
 */
#include "resources/FolderPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace Lumo {

namespace {

// lstat is used, so a link counts as present even when its target is missing.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& base, const std::string& component)
{
    if (base.empty())
        return component;
    if (base.back() == '/')
        return base + component;
    return base + "/" + component;
}

// The entry of the folder that equals the component without regard to case; the first in
// byte order when several do, so the choice does not depend on the directory's order.
bool FindNoCase(const std::string& folder, const std::string& component, std::string& found)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (EqualsNoCase(name, component) && (!any || name < found)) {
            found = name;
            any = true;
        }
    }
    closedir(dir);
    return any;
}

}  // namespace

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

std::string LocateFolderFile(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    // An empty name, or one that exists as written once its separators are turned, is returned
    // without reading any folder.
    if (path.empty() || Exists(path))
        return path;

    // An absolute path keeps its leading '/', so Join builds "/usr" rather than "usr".
    std::string result = path[0] == '/' ? "/" : "";
    size_t pos = 0;
    // pos may equal the size, so a last component with no trailing '/' is still read. Empty
    // components from "a//b" or a trailing '/' are skipped.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(pos, end - pos);
        pos = end + 1;
        if (component.empty())
            continue;
        std::string exact = Join(result, component);
        std::string found;
        // '.' and '..' are kept as written without a lookup.
        if (component == "." || component == ".." || Exists(exact)) {
            result = exact;
        } else if (FindNoCase(result, component, found)) {
            result = Join(result, found);
        } else {
            // Nothing further can match: keep the rest as written.
            result = exact;
            if (pos < path.size())
                result = Join(result, path.substr(pos));
            break;
        }
    }
    // The loop drops a trailing '/' of the name, so it is put back here.
    if (path.back() == '/' && (result.empty() || result.back() != '/'))
        result += '/';
    return result;
}

}  // namespace Lumo
