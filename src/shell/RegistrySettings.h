// The application's persistent settings: typed values under one per-user key of the
// settings store, "SOFTWARE\" + the registry key. Reads and writes are demo-synchronised, so
// a played-back demo sees the values the recording run saw and touches nothing.
#pragma once
#include "platform/SettingsStore.h"
#include "shell/DemoStream.h"

#include <cstdint>
#include <string>

namespace Lumo {

class Buffer;

class RegistrySettings {
public:
    // Settings kept in the store file at this path.
    explicit RegistrySettings(std::string storePath = plat::SettingsStore::DefaultFilePath());

    // The product key below "SOFTWARE\"; one trailing separator is dropped. While it is
    // empty nothing is read or written and every operation fails.
    void SetRegistryKey(const std::string& registryKey) { mRegistryKey = registryKey; }
    const std::string& RegistryKey() const { return mRegistryKey; }

    // A value name may hold '\': the text before the last one names a subkey of the
    // product key, the text after it the value.
    bool WriteRegValue(const DemoSync& sync, const std::string& name, uint32_t type, const std::string& bytes);
    // Strings are stored without a terminator.
    bool WriteRegString(const DemoSync& sync, const std::string& name, const std::string& text);
    bool WriteRegInt(const DemoSync& sync, const std::string& name, int32_t value);
    bool WriteRegBool(const DemoSync& sync, const std::string& name, bool value);

    // The value's type and bytes when it exists and holds at most capacity bytes; on
    // failure the outputs are left as they were.
    bool ReadRegValue(const DemoSync& sync, const std::string& name, uint32_t& type, std::string& bytes,
                      size_t capacity);
    // Only a value of exactly four bytes is an integer.
    bool ReadRegInt(const DemoSync& sync, const std::string& name, int32_t& value);
    bool ReadRegBool(const DemoSync& sync, const std::string& name, bool& value);

    // Deletes the value; not reported and not recorded in a demo.
    void EraseRegValue(const std::string& name);

    // Reads a whole file through the pak-aware file functions into the buffer. With
    // doNotSync set the real file is always read and nothing is recorded.
    static bool ReadFileToBuffer(const DemoSync& sync, const std::string& path, Buffer& buffer, bool doNotSync);

    plat::SettingsStore& Store() { return mStore; }

private:
    // The key path and value name for a value name that may name a subkey.
    void SplitName(const std::string& name, std::string& key, std::string& valueName) const;

    plat::SettingsStore mStore;
    std::string mRegistryKey;
};

}  // namespace Lumo
