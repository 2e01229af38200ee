// The debugger output of the framework's traces. Lines go to stderr when TORVANEL_DEBUG is
// set, and always to an in-memory sink that tests can read.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The sink keeps only the latest traces: past this many bytes it starts again, so a long run
// does not grow it without end.
constexpr size_t kDebugCaptureLimit = 1 << 20;

void DebugOutput(std::string_view text);

// Everything written since the last clear, as written (thread-safe).
std::string DebugCaptured();
void DebugClearCaptured();

}  // namespace plat
