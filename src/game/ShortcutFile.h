// Internet shortcut files ("[InternetShortcut]" with a "URL=" line).
#pragma once
#include <string>

namespace Lumo {

// The address the shortcut file names, or "" when there is none or no such file.
std::string ShortcutAddress(const std::string& path);

}  // namespace Lumo
