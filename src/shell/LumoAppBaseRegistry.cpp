// The application's registry layer and its own settings, saved at shut-down and loaded at
// start-up.
#include "shell/LumoAppBase.h"

#include "shell/CrashCatcher.h"

namespace Lumo {

bool LumoAppBase::WriteRegValue(const std::string& name, uint32_t type, const std::string& bytes)
{
    // Each wrapper sets the key before the call, so a change to mRegistryKey (as
    // LoadSettingsFromRegistry makes) reaches the next access. DemoNow() goes with every read and
    // write.
    mRegistry.SetRegistryKey(mRegistryKey);
    return mRegistry.WriteRegValue(DemoNow(), name, type, bytes);
}

bool LumoAppBase::WriteRegString(const std::string& name, const std::string& text)
{
    mRegistry.SetRegistryKey(mRegistryKey);
    return mRegistry.WriteRegString(DemoNow(), name, text);
}

bool LumoAppBase::WriteRegInt(const std::string& name, int32_t value)
{
    mRegistry.SetRegistryKey(mRegistryKey);
    return mRegistry.WriteRegInt(DemoNow(), name, value);
}

bool LumoAppBase::WriteRegBool(const std::string& name, bool value)
{
    mRegistry.SetRegistryKey(mRegistryKey);
    return mRegistry.WriteRegBool(DemoNow(), name, value);
}

bool LumoAppBase::ReadRegValue(const std::string& name, uint32_t& type, std::string& bytes, size_t capacity)
{
    mRegistry.SetRegistryKey(mRegistryKey);
    return mRegistry.ReadRegValue(DemoNow(), name, type, bytes, capacity);
}

bool LumoAppBase::ReadRegInt(const std::string& name, int32_t& value)
{
    mRegistry.SetRegistryKey(mRegistryKey);
    return mRegistry.ReadRegInt(DemoNow(), name, value);
}

bool LumoAppBase::ReadRegBool(const std::string& name, bool& value)
{
    mRegistry.SetRegistryKey(mRegistryKey);
    return mRegistry.ReadRegBool(DemoNow(), name, value);
}

// Unlike the other wrappers, the erase takes no DemoNow().
void LumoAppBase::EraseRegValue(const std::string& name)
{
    mRegistry.SetRegistryKey(mRegistryKey);
    mRegistry.EraseRegValue(name);
}

bool LumoAppBase::ReadFileToBuffer(const std::string& path, Buffer& buffer, bool doNotSync)
{
    return RegistrySettings::ReadFileToBuffer(DemoNow(), path, buffer, doNotSync);
}

void LumoAppBase::LoadSettingsFromRegistry()
{
    // Set before the empty-key return, so settings are saved at shut-down even when no key is
    // configured.
    mSaveSettingsAtShutdown = true;
    // The table string replaces the current key. An empty result stops all loading and leaves
    // InProgress unwritten.
    mRegistryKey = GetTableString("RegistryKey", mRegistryKey);
    if (mRegistryKey.empty())
        return;
    uint32_t type = 0;
    std::string host;
    // The host is taken only when the stored value has the string type; the read is limited to
    // 255.
    if (ReadRegValue("CrashReportHost", type, host, 255) && type == plat::kSettingString)
        gCrashReportHost = host;
    int32_t number = 0;
    // A missing value leaves the field unchanged. number is reused across reads but only copied on
    // success.
    if (ReadRegInt("PreferredX", number))
        mPreferredX = number;
    if (ReadRegInt("PreferredY", number))
        mPreferredY = number;
    bool flag = false;
    if (ReadRegBool("CustomCursors", flag))
        SetCustomCursorsEnabled(flag);
    // Reads straight into mWaitForVSync; a missing value keeps the current setting.
    ReadRegBool("WaitForVSync", mWaitForVSync);
    // Read only so that a demo records it; a 1 left over means the last run did not end.
    ReadRegInt("InProgress", number);
    // A screen saver leaves the InProgress mark as it found it.
    if (!IsScreensaver())
        WriteRegInt("InProgress", 1);
}

void LumoAppBase::SaveSettingsToRegistry()
{
    WriteRegInt("PreferredX", mPreferredX);
    WriteRegInt("PreferredY", mPreferredY);
    WriteRegInt("CustomCursors", mCustomCursors ? 1 : 0);
    // Writing 0 records a normal end for the next start to read.
    WriteRegInt("InProgress", 0);
    WriteRegBool("WaitForVSync", mWaitForVSync);
}

}  // namespace Lumo
