// The pak file system: scrambled archives ("main.pak") mapped into memory and shadowing the
// installation folder. Names are looked up case-insensitively with either separator; a
// name no archive holds, and every writing mode, reaches the real folder.
#pragma once
#include "resources/FolderSearch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>

// Every byte of an archive is stored XORed with this key.
constexpr uint8_t PAK_SCRAMBLE_KEY = 0x9E;
constexpr uint32_t PAK_MAGIC = 0xBAC04AC0;
constexpr uint32_t PAK_VERSION = 0;
constexpr uint8_t PAK_FLAG_END = 0x80;

// One mounted archive, mapped read-only for the life of the interface.
struct PakArchiveMapping {
    const uint8_t* view = nullptr;
    size_t size = 0;
};

struct PakEntry {
    PakArchiveMapping* archive = nullptr;
    std::string name;         // as stored in the archive
    uint64_t timeStamp = 0;   // Windows FILETIME
    int64_t start = 0;        // offset of the first data byte in the mapped file
    int32_t size = 0;
};

// An open file: an archive entry, or a real file.
struct PakFileHandle {
    PakEntry* entry = nullptr;
    int32_t position = 0;
    FILE* file = nullptr;
};

// One file search: the archive first, in key order, then the real folder.
struct PakFindState {
    std::unique_ptr<Lumo::FolderSearch> realSearch;  // null while the archive is searched
    std::string lastKey;
    std::string pattern;  // normalized
};

class PakInterfaceBase {
public:
    virtual PakFileHandle* OpenWide(const char16_t* name, const char16_t* mode);
    virtual PakFileHandle* Open(const char* name, const char* mode) = 0;
    virtual int Close(PakFileHandle* handle) = 0;
    virtual int Seek(PakFileHandle* handle, long offset, int origin) = 0;
    virtual long Tell(PakFileHandle* handle) = 0;
    virtual size_t Read(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) = 0;
    virtual int GetChar(PakFileHandle* handle) = 0;
    virtual int UngetChar(int c, PakFileHandle* handle) = 0;
    virtual char16_t* GetLineWide(char16_t* buffer, int size, PakFileHandle* handle);
    virtual char* GetLine(char* buffer, int size, PakFileHandle* handle) = 0;
    virtual int AtEnd(PakFileHandle* handle) = 0;
    virtual PakFindState* FindFirst(const char* pattern, PakFindData* data) = 0;
    virtual bool FindNext(PakFindState* search, PakFindData* data) = 0;
    virtual bool FindEnd(PakFindState* search) = 0;

protected:
    ~PakInterfaceBase() = default;
};

class PakInterface : public PakInterfaceBase {
public:
    // Publishes itself as the process's interface unless one is published already.
    PakInterface();
    // Withdraws itself from publication and releases its archives.
    virtual ~PakInterface();
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Adds an archive; its entries replace those of the same names. An archive that cannot
    // be read, or that has a bad header or record, adds nothing.
    bool MountPak(const std::string& fileName);

    PakFileHandle* Open(const char* name, const char* mode) override;
    int Close(PakFileHandle* handle) override;
    int Seek(PakFileHandle* handle, long offset, int origin) override;
    long Tell(PakFileHandle* handle) override;
    size_t Read(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle) override;
    int GetChar(PakFileHandle* handle) override;
    int UngetChar(int c, PakFileHandle* handle) override;
    char* GetLine(char* buffer, int size, PakFileHandle* handle) override;
    int AtEnd(PakFileHandle* handle) override;
    // Searches return null (FindFirst) or false (FindNext) when nothing more matches.
    PakFindState* FindFirst(const char* pattern, PakFindData* data) override;
    bool FindNext(PakFindState* search, PakFindData* data) override;
    bool FindEnd(PakFindState* search) override;

    // The index key of a name: separators as one '\', "dir\.." resolved, upper case, without
    // the current folder or a leading ".\".
    static std::string NormalizeName(const std::string& name);

private:
    bool SearchEntries(PakFindState* search, PakFindData* data);

    std::list<PakArchiveMapping> mArchives;
    std::map<std::string, PakEntry> mEntries;
};

// The process's interface, created before the program starts and never destroyed.
extern PakInterface* gPakInterface;
PakInterface* CreatePakInterface();
