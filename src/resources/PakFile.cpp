/*
 * Forwards each stdio-like file call either to the published pak interface or, when none is
 * published, to stdio on the path LocateFolderFile returns. The published pointer is the only
 * shared state, and it is read anew on every call. Without an interface, a handle wraps a FILE
 * with no archive entry, the same shape PakInterface gives real files.
 */
#include "resources/PakFile.h"

#include "resources/FolderPath.h"

#include <atomic>

namespace Lumo {

namespace {

// Constant-initialized, so interfaces made by other static initializers find it ready.
constinit std::atomic<PakInterfaceBase*> sSharedPak{nullptr};

}  // namespace

PakInterfaceBase* FindSharedPakInterface()
{
    return sSharedPak.load();
}

bool PublishSharedPakInterface(PakInterfaceBase* pak)
{
    PakInterfaceBase* expected = nullptr;
    // True when the slot was empty, or when it already holds this same interface. A second,
    // different interface leaves the first in place and gets false.
    return sSharedPak.compare_exchange_strong(expected, pak) || expected == pak;
}

void WithdrawSharedPakInterface(PakInterfaceBase* pak)
{
    PakInterfaceBase* expected = pak;
    // Clears the slot only while it still holds this interface, so withdrawing one that was never
    // published changes nothing.
    sSharedPak.compare_exchange_strong(expected, nullptr);
}

PakFileHandle* PakFOpen(const char* name, const char* mode)
{
    if (PakInterfaceBase* pak = FindSharedPakInterface())
        return pak->Open(name, mode);
    FILE* file = fopen(LocateFolderFile(name).c_str(), mode);
    if (!file)
        return nullptr;
    // Same layout PakInterface::Open gives a real file: no entry, position 0.
    return new PakFileHandle{nullptr, 0, file};
}

int PakFClose(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindSharedPakInterface())
        return pak->Close(handle);
    int result = fclose(handle->file);
    delete handle;
    return result;
}

int PakFSeek(PakFileHandle* handle, long offset, int origin)
{
    if (PakInterfaceBase* pak = FindSharedPakInterface())
        return pak->Seek(handle, offset, origin);
    return fseek(handle->file, offset, origin);
}

long PakFTell(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindSharedPakInterface())
        return pak->Tell(handle);
    return ftell(handle->file);
}

size_t PakFRead(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindSharedPakInterface())
        return pak->Read(buffer, elementSize, count, handle);
    return fread(buffer, elementSize, count, handle->file);
}

int PakFGetC(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindSharedPakInterface())
        return pak->GetChar(handle);
    return fgetc(handle->file);
}

int PakUngetC(int c, PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindSharedPakInterface())
        return pak->UngetChar(c, handle);
    return ungetc(c, handle->file);
}

int PakFEof(PakFileHandle* handle)
{
    if (PakInterfaceBase* pak = FindSharedPakInterface())
        return pak->AtEnd(handle);
    return feof(handle->file);
}

std::optional<std::string> PakReadWholeFile(const std::string& name)
{
    PakFileHandle* handle = PakFOpen(name.c_str(), "rb");
    if (!handle) return std::nullopt;
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = PakFRead(buffer, 1, sizeof(buffer), handle)) > 0) text.append(buffer, got);
    PakFClose(handle);
    return text;
}

}  // namespace Lumo
