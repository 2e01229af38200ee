// The file functions every reader of game data uses. With a published pak interface they go
// through it, so files come from a mounted archive when it holds them; without one they are
// plain stdio on the installation folder.
#pragma once
#include "resources/PakInterface.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace Lumo {

// The process's published interface, or null; read afresh on every call.
PakInterfaceBase* FindSharedPakInterface();
// Publishes an interface unless one is published already; true when this one now is.
bool PublishSharedPakInterface(PakInterfaceBase* pak);
// Withdraws the interface when it is the published one.
void WithdrawSharedPakInterface(PakInterfaceBase* pak);

PakFileHandle* PakFOpen(const char* name, const char* mode);
int PakFClose(PakFileHandle* handle);
int PakFSeek(PakFileHandle* handle, long offset, int origin);
long PakFTell(PakFileHandle* handle);
size_t PakFRead(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle);
int PakFGetC(PakFileHandle* handle);
int PakUngetC(int c, PakFileHandle* handle);
int PakFEof(PakFileHandle* handle);
// The whole of a file found as PakFOpen finds it; nothing when it cannot be opened.
std::optional<std::string> PakReadWholeFile(const std::string& name);

// An open file that closes itself on every way out of its reader.
struct PakFileCloser {
    void operator()(PakFileHandle* file) const { PakFClose(file); }
};
using PakFilePtr = std::unique_ptr<PakFileHandle, PakFileCloser>;

}  // namespace Lumo
