// The debugger output of the framework's traces. Lines go to stderr when TORVANEL_DEBUG is
// set, and always to an in-memory sink that tests can read.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

void DebugOutput(std::string_view text);

// Everything written since the last clear, as written (thread-safe).
std::string DebugCaptured();
void DebugClearCaptured();

}  // namespace plat
