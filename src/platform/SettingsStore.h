// The per-user settings store that stands in for the registry. Keys are named by
// '\'-separated paths such as "Software\Quellsoft\Torvanel\Test3D"; each holds named values
// of a type and bytes, kept exactly as written (names and strings are Windows-1251 bytes).
// Every operation reads the file, and every change rewrites it through a temporary file and
// a rename, so a crash never leaves half a file and other processes see changes at once.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Value types, numbered as the registry numbers them, since demo files record the number.
constexpr uint32_t kSettingString = 1;
constexpr uint32_t kSettingBinary = 3;
constexpr uint32_t kSettingNumber = 4;

struct SettingValue {
    uint32_t type = 0;
    std::string bytes;
};

class SettingsStore {
public:
    // A store kept in this file; its folder is made on the first write.
    explicit SettingsStore(std::string filePath);

    // The game's store: <ConfigDir>/Quellsoft/Torvanel/settings.dat (empty without a home).
    static std::string DefaultFilePath();

    // Key paths ignore empty components ("A\\B\\" is "A\B"); a path with none is refused.
    // Key and value names compare without regard to ASCII case, as the registry's do.
    bool WriteValue(std::string_view key, std::string_view name, uint32_t type,
                    std::string_view bytes);
    // The string's bytes, without a terminator.
    bool WriteString(std::string_view key, std::string_view name, std::string_view text);
    // Four bytes, least significant first.
    bool WriteNumber(std::string_view key, std::string_view name, uint32_t number);

    // The value's type and bytes (so also its size); nothing when the value is missing or
    // the file cannot be read or is damaged.
    std::optional<SettingValue> ReadValue(std::string_view key, std::string_view name) const;
    // A value of exactly four bytes, whatever its type, as the registry's number reads accept.
    std::optional<uint32_t> ReadNumber(std::string_view key, std::string_view name) const;

    // False when there was nothing to delete or the file could not be rewritten.
    bool DeleteValue(std::string_view key, std::string_view name);
    // Deletes the key with its values and all its subkeys.
    bool DeleteKey(std::string_view key);

    const std::string& FilePath() const { return mPath; }

private:
    std::string mPath;
};

}  // namespace plat
