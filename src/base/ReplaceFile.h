// Saving a whole file so that it is either the old one or the new one, never a mix.
#pragma once
#include <string>
#include <string_view>

namespace Lumo {

enum class FileReplace { kDone, kNotCreated, kNotWritten };

// Writes the bytes to path + ".tmp", flushes them to the disk and renames that over the
// path, so a cut-off write never leaves a file that looks whole; on failure the path keeps
// what it held and the temporary file goes.
FileReplace ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace Lumo
