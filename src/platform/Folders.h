// Where files live on this system.
#pragma once
#include <string>

namespace plat {

// The per-user application data root: $XDG_DATA_HOME, else $HOME/.local/share. No trailing
// separator. Empty when neither variable is set. The game adds "/Quellsoft/Torvanel/".
std::string LocalAppDataDir();
// The settings root: $XDG_CONFIG_HOME, else $HOME/.config. No trailing separator.
std::string ConfigDir();
// The folder holding the running program, with a trailing '/'.
std::string ProgramDir();

}  // namespace plat
