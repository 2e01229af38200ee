/*
 * Maps named settings onto values of a settings store under "SOFTWARE\" plus the registry key, and
 * routes every typed read and write through one value reader and one value writer that consult the
 * demo stream. While a demo plays back, those two never touch the store and return what the
 * recording run got, taken from the stream at the current update count. While recording, the real
 * result is logged at that count. Integers travel as four little-endian bytes, booleans as the
 * integers 0 and 1, and file reads follow the same replay-or-record pattern.
 */
#include "shell/RegistrySettings.h"

#include "resources/Buffer.h"
#include "resources/PakFile.h"
#include "base/CommonUtils.h"

#include <cstdio>

namespace Lumo {
namespace {

// Least significant byte first: 0x12345678 becomes the bytes 78 56 34 12, the layout ReadRegInt
// reassembles.
std::string LittleEndian(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The whole file through the pak file functions, or nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    PakFileHandle* file = PakFOpen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    // The size comes from seeking to the end; a negative tell gives an empty buffer, and the
    // resize to what PakFRead returned drops any bytes that were not read.
    PakFSeek(file, 0, SEEK_END);
    const long size = PakFTell(file);
    PakFSeek(file, 0, SEEK_SET);
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    bytes.resize(PakFRead(bytes.data(), 1, bytes.size(), file));
    PakFClose(file);
    return bytes;
}

}  // namespace

RegistrySettings::RegistrySettings(std::string storePath) : mStore(std::move(storePath)) {}

void RegistrySettings::SplitName(const std::string& name, std::string& key, std::string& valueName) const
{
    // For a key "Game\" and the name "Video\Width", the key becomes "SOFTWARE\Game\Video" and the
    // value name "Width"; a name without '\' stays directly under the product key.
    key = "SOFTWARE\\" + StripTrailingSeparator(mRegistryKey);
    const size_t slash = name.rfind('\\');
    if (slash == std::string::npos) {
        valueName = name;
        return;
    }
    key += "\\" + name.substr(0, slash);
    valueName = name.substr(slash + 1);
}

bool RegistrySettings::WriteRegValue(const DemoSync& sync, const std::string& name, uint32_t type,
                                     const std::string& bytes)
{
    if (mRegistryKey.empty())
        return false;
    // In playback the store is not written: once the exit is confirmed the write simply succeeds,
    // otherwise the outcome recorded for this update is returned.
    if (sync.stream && sync.playback) {
        if (sync.exitConfirmed)
            return true;
        return sync.stream->ReplayRegistryWrite(sync.updateCount);
    }
    std::string key, valueName;
    SplitName(name, key, valueName);
    // The write comes before the recording so the log holds the store's actual result.
    const bool ok = mStore.WriteValue(key, valueName, type, bytes);
    if (sync.Recording())
        sync.stream->RecordRegistryWrite(sync.updateCount, ok);
    return ok;
}

bool RegistrySettings::WriteRegString(const DemoSync& sync, const std::string& name, const std::string& text)
{
    return WriteRegValue(sync, name, plat::kSettingString, text);
}

bool RegistrySettings::WriteRegInt(const DemoSync& sync, const std::string& name, int32_t value)
{
    return WriteRegValue(sync, name, plat::kSettingNumber, LittleEndian(static_cast<uint32_t>(value)));
}

bool RegistrySettings::WriteRegBool(const DemoSync& sync, const std::string& name, bool value)
{
    return WriteRegInt(sync, name, value ? 1 : 0);
}

bool RegistrySettings::ReadRegValue(const DemoSync& sync, const std::string& name, uint32_t& type,
                                    std::string& bytes, size_t capacity)
{
    if (mRegistryKey.empty())
        return false;
    // Playback answers from the stream; a missing entry for this update, or one larger than
    // capacity, reads as a failure.
    if (sync.stream && sync.playback) {
        if (sync.exitConfirmed)
            return false;
        const std::optional<DemoRegistryValue> recorded = sync.stream->ReplayRegistryRead(sync.updateCount);
        if (!recorded)
            return false;
        type = recorded->type;
        if (recorded->bytes.size() > capacity)
            return false;
        bytes = recorded->bytes;
        return true;
    }
    std::string key, valueName;
    SplitName(name, key, valueName);
    std::optional<plat::SettingValue> value = mStore.ReadValue(key, valueName);
    // A value larger than the caller can take is a failed read, as the recording says.
    if (value && value->bytes.size() > capacity)
        value.reset();
    // An absent value is recorded for both a missing and an oversize value, so playback fails the
    // same reads.
    if (sync.Recording()) {
        std::optional<DemoRegistryValue> recorded;
        if (value)
            recorded = DemoRegistryValue{value->type, value->bytes};
        sync.stream->RecordRegistryRead(sync.updateCount, recorded);
    }
    if (!value)
        return false;
    type = value->type;
    bytes = value->bytes;
    return true;
}

bool RegistrySettings::ReadRegInt(const DemoSync& sync, const std::string& name, int32_t& value)
{
    uint32_t type = 0;
    std::string bytes;
    // Capacity 4 rejects longer values up front; the size check then rejects shorter ones.
    if (!ReadRegValue(sync, name, type, bytes, 4) || bytes.size() != 4)
        return false;
    uint32_t number = 0;
    // Bytes 01 02 00 00 assemble to 0x201, that is 513; FF FF FF FF gives -1 after the cast.
    for (int i = 0; i < 4; ++i)
        number |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[static_cast<size_t>(i)])) << (8 * i);
    value = static_cast<int32_t>(number);
    return true;
}

bool RegistrySettings::ReadRegBool(const DemoSync& sync, const std::string& name, bool& value)
{
    int32_t number = 0;
    if (!ReadRegInt(sync, name, number))
        return false;
    value = number != 0;
    return true;
}

// Deletion consults no demo state, so it goes to the store whenever a key is set.
void RegistrySettings::EraseRegValue(const std::string& name)
{
    if (mRegistryKey.empty())
        return;
    std::string key, valueName;
    SplitName(name, key, valueName);
    mStore.DeleteValue(key, valueName);
}

bool RegistrySettings::ReadFileToBuffer(const DemoSync& sync, const std::string& path, Buffer& buffer,
                                        bool doNotSync)
{
    std::optional<std::string> bytes;
    // Playback substitutes the recorded bytes for the file, so the file is not opened; a recorded
    // failed open replays as a failure.
    if (!doNotSync && sync.stream && sync.playback) {
        if (sync.exitConfirmed)
            return false;
        bytes = sync.stream->ReplayFileRead(sync.updateCount);
    } else {
        bytes = ReadWholeFile(path);
        if (!doNotSync && sync.Recording())
            sync.stream->RecordFileRead(sync.updateCount, bytes);
    }
    // The buffer is cleared and refilled only on success; on failure it keeps its old contents.
    if (!bytes)
        return false;
    buffer.Clear();
    buffer.SetData(reinterpret_cast<const uint8_t*>(bytes->data()), static_cast<int>(bytes->size()));
    return true;
}

}  // namespace Lumo
