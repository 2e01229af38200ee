// The product version of this build. Programs here carry no version block, so the version
// is compiled in; demo files and crash reports name it.
#pragma once

namespace Lumo {

inline constexpr const char* kProductVersion = "1.0.0.1";

}  // namespace Lumo
