// Saving a whole file so that it is either the old one or the new one, never a mix.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Lumo {

enum class FileReplace { kDone, kNotCreated, kNotWritten };

// What the finished file does to a file already under its name.
enum class OverExisting { kReplace, kKeep };

// Writes the bytes to a temporary file of this call's own beside the path and renames that
// over the path, so a cut-off write never leaves a file that looks whole; on failure the
// path keeps what it held and the temporary file goes. With kKeep the save fails
// (kNotWritten) when something already has the path's name.
FileReplace ReplaceFileContents(const std::string& path, std::string_view bytes,
                                OverExisting existing = OverExisting::kReplace);

// The same for a writer of its own: `write` gets the temporary file, open for writing and by
// its path, and says whether it wrote the whole file.
FileReplace ReplaceFileThrough(const std::string& path,
                               const std::function<bool(int fd, const std::string& temporary)>& write);

// Moves a file only when nothing exists under the new name; false leaves both as they were.
bool MoveFileNoReplace(const std::string& from, const std::string& to);
// The same through a hard link, for file systems without an exclusive rename.
bool MoveFileByLink(const std::string& from, const std::string& to);

}  // namespace Lumo
