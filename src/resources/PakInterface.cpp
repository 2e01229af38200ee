/*
 * Serves game files from archives mapped into memory, falling back to the installation folder.
 * MountPak maps a file, parses its scrambled table and indexes the records in mEntries by
 * NormalizeName key; later mounts replace entries with equal keys. Open looks up that key for
 * reading modes and returns a handle on the entry, which Read, GetChar, GetLine, Seek and Tell
 * serve from the mapping, de-scrambling as they copy. A handle without an entry wraps a FILE, and
 * each call defers to stdio. FindFirst and FindNext walk mEntries in key order, resuming after the
 * last key returned, then continue with a folder search.
 */
#include "resources/PakInterface.h"

#include "resources/FolderPath.h"
#include "resources/PakFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Only "r", "rb" and "rt", in any case, count as reading; "r+" or any writing mode always opens a
// real file.
bool IsReadMode(const char* mode)
{
    std::string m = mode;
    return Lumo::EqualsNoCase(m, "r") || Lumo::EqualsNoCase(m, "rb") || Lumo::EqualsNoCase(m, "rt");
}

std::string CurrentFolder()
{
    // When getcwd fails, the empty result makes StartsWithFolder false, so an absolute name keeps
    // its folder part.
    std::vector<char> buffer(PATH_MAX);
    if (!getcwd(buffer.data(), buffer.size()))
        return std::string();
    return buffer.data();
}

// Whether the name begins with the folder (and a separator after it), without regard to
// case or to which separator is used.
bool StartsWithFolder(const std::string& name, std::string folder)
{
    if (folder.empty())
        return false;
    // The added separator keeps folder "/g" from matching a name such as "/game/x".
    if (!IsSeparator(folder.back()))
        folder += '/';
    if (name.size() < folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i) {
        char a = name[i];
        char b = folder[i];
        // '\' and '/' match each other; other characters match without regard to ASCII case.
        if (IsSeparator(a) && IsSeparator(b))
            continue;
        if (Lumo::AsciiUpper(a) != Lumo::AsciiUpper(b))
            return false;
    }
    return true;
}

// Reads the de-scrambled archive table from the mapped view.
class TableReader {
public:
    TableReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Bytes(void* out, size_t count)
    {
        // mPos never exceeds mSize, so this subtraction cannot wrap, and writing the check this
        // way keeps mPos + count from overflowing.
        if (mSize - mPos < count)
            return false;
        uint8_t* dst = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < count; ++i)
            dst[i] = mData[mPos + i] ^ PAK_SCRAMBLE_KEY;
        mPos += count;
        return true;
    }

    bool U32(uint32_t& value)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // Little-endian. b[3] is widened first so that shifting into bit 31 stays unsigned.
        value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }

    bool U64(uint64_t& value)
    {
        uint32_t low, high;
        if (!U32(low) || !U32(high))
            return false;
        // The low word comes first in the table.
        value = (static_cast<uint64_t>(high) << 32) | low;
        return true;
    }

    size_t Position() const { return mPos; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

struct TableRecord {
    std::string name;
    std::string key;
    uint64_t timeStamp;
    uint64_t offset;  // from the end of the table
    uint32_t size;
};

// The records of a whole table, or false at a bad header or a record cut short or pointing
// past the end of the file.
bool ReadTable(const uint8_t* view, size_t fileSize, std::vector<TableRecord>& records, size_t& tableEnd)
{
    // The reader is bounded only by the whole file size; tableEnd marks where it stopped.
    TableReader reader(view, fileSize);
    uint32_t magic, version;
    if (!reader.U32(magic) || magic != PAK_MAGIC || !reader.U32(version) || version != PAK_VERSION)
        return false;
    uint64_t offset = 0;
    for (;;) {
        uint8_t flags;
        // Either an end flag or running out of bytes ends the list; in both cases the final size
        // check below still applies.
        if (!reader.Bytes(&flags, 1) || (flags & PAK_FLAG_END))
            break;
        uint8_t length;
        TableRecord record;
        if (!reader.Bytes(&length, 1))
            return false;
        // The length is one byte, so stored names have at most 255 characters.
        record.name.resize(length);
        if (!reader.Bytes(record.name.data(), length) || !reader.U32(record.size) ||
            !reader.U64(record.timeStamp))
            return false;
        // Positions within an entry are signed 32-bit; an empty key could never be searched past.
        record.key = PakInterface::NormalizeName(record.name);
        if (record.size > static_cast<uint32_t>(INT32_MAX) || record.key.empty())
            return false;
        // Data lies back to back after the table in record order: sizes 10 and 20 give offsets 0
        // and 10.
        record.offset = offset;
        offset += record.size;
        records.push_back(std::move(record));
    }
    tableEnd = reader.Position();
    // The sum is at most the record count times INT32_MAX, so it cannot wrap; it must fit in the
    // bytes after the table.
    return offset <= fileSize - tableEnd;
}

}  // namespace

// Wide names open nothing unless a derived interface overrides this.
PakFileHandle* PakInterfaceBase::OpenWide(const char16_t*, const char16_t*)
{
    return nullptr;
}

// Returns the buffer untouched and reads nothing.
char16_t* PakInterfaceBase::GetLineWide(char16_t* buffer, int, PakFileHandle*)
{
    return buffer;
}

PakInterface::PakInterface()
{
    // If another interface is already published, this one is not reached through the Pak*
    // functions but still answers direct calls.
    Lumo::PublishSharedPakInterface(this);
}

PakInterface::~PakInterface()
{
    // Withdrawn before the views are unmapped; handles on entries point into those views.
    Lumo::WithdrawSharedPakInterface(this);
    for (PakArchiveMapping& archive : mArchives)
        munmap(const_cast<uint8_t*>(archive.view), archive.size);
}

// Example: with current folder "/g", "/g/./data/../Img//a.png" skips "/g/" and "./", writes
// "DATA\", removes it at "..", and ends as "IMG\A.PNG". A ".." at the very start follows no
// separator and is kept as characters.
std::string PakInterface::NormalizeName(const std::string& name)
{
    size_t pos = 0;
    if (!name.empty() && IsSeparator(name[0])) {
        std::string folder = CurrentFolder();
        if (StartsWithFolder(name, folder)) {
            pos = folder.size();
            while (pos < name.size() && IsSeparator(name[pos]))
                ++pos;
        }
    }
    // Strips any number of leading "./" and the separators after them.
    while (pos + 1 < name.size() && name[pos] == '.' && IsSeparator(name[pos + 1])) {
        pos += 2;
        while (pos < name.size() && IsSeparator(name[pos]))
            ++pos;
    }

    std::string out;
    bool afterSeparator = false;
    while (pos < name.size()) {
        char c = name[pos];
        if (IsSeparator(c)) {
            // A run of separators yields one '\'.
            if (!afterSeparator)
                out += '\\';
            afterSeparator = true;
            ++pos;
        } else if (afterSeparator && c == '.' && pos + 1 < name.size() && name[pos + 1] == '.' &&
                   (pos + 2 == name.size() || IsSeparator(name[pos + 2]))) {
            // "dir\.." removes dir; the separator state stays, so the next separator adds nothing.
            if (!out.empty())
                out.pop_back();
            size_t previous = out.rfind('\\');
            out.erase(previous == std::string::npos ? 0 : previous + 1);
            pos += 2;
        } else {
            // ASCII upper case makes lookups case-insensitive.
            out += Lumo::AsciiUpper(c);
            afterSeparator = false;
            ++pos;
        }
    }
    return out;
}

bool PakInterface::MountPak(const std::string& fileName)
{
    int fd = open(Lumo::LocateFolderFile(fileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // A failed stat or an empty file adds nothing.
    if (fstat(fd, &st) != 0 || st.st_size <= 0) {
        close(fd);
        return false;
    }
    size_t size = static_cast<size_t>(st.st_size);
    void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping outlives its descriptor, so the descriptor is closed at once.
    close(fd);
    if (view == MAP_FAILED)
        return false;

    std::vector<TableRecord> records;
    size_t tableEnd = 0;
    // A bad table leaves no mapping and no entries behind.
    if (!ReadTable(static_cast<const uint8_t*>(view), size, records, tableEnd)) {
        munmap(view, size);
        return false;
    }

    // mArchives is a list, whose elements keep their addresses as more are appended, so
    // entry.archive stays valid.
    mArchives.push_back(PakArchiveMapping{static_cast<const uint8_t*>(view), size});
    PakArchiveMapping* archive = &mArchives.back();
    for (TableRecord& record : records) {
        // operator[] either creates the entry or overwrites one from an earlier archive, whose
        // mapping stays in place.
        PakEntry& entry = mEntries[record.key];
        entry.archive = archive;
        entry.name = std::move(record.name);
        entry.timeStamp = record.timeStamp;
        // The records' offsets count from the end of the table, so tableEnd is added to make them
        // file positions.
        entry.start = static_cast<int64_t>(tableEnd + record.offset);
        entry.size = static_cast<int32_t>(record.size);
    }
    return true;
}

PakFileHandle* PakInterface::Open(const char* name, const char* mode)
{
    // Only reading modes consult the archive. A name it lacks, or any other mode, opens the
    // located real file.
    if (IsReadMode(mode)) {
        auto it = mEntries.find(NormalizeName(name));
        if (it != mEntries.end())
            return new PakFileHandle{&it->second, 0, nullptr};
    }
    FILE* file = fopen(Lumo::LocateFolderFile(name).c_str(), mode);
    if (!file)
        return nullptr;
    return new PakFileHandle{nullptr, 0, file};
}

int PakInterface::Close(PakFileHandle* handle)
{
    // Returns 0 even when fclose fails.
    if (handle->file)
        fclose(handle->file);
    delete handle;
    return 0;
}

// The result is clamped to [0, size]: with size 100, SEEK_END +10 lands at 100, and SEEK_CUR -50
// from 20 lands at 0. An unknown origin returns -1 without moving.
int PakInterface::Seek(PakFileHandle* handle, long offset, int origin)
{
    if (!handle->entry)
        return fseek(handle->file, offset, origin);
    int64_t position;
    switch (origin) {
    case SEEK_SET: position = offset; break;
    case SEEK_CUR: position = static_cast<int64_t>(handle->position) + offset; break;
    case SEEK_END: position = static_cast<int64_t>(handle->entry->size) + offset; break;
    default: return -1;
    }
    handle->position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, handle->entry->size));
    return 0;
}

long PakInterface::Tell(PakFileHandle* handle)
{
    if (!handle->entry)
        return ftell(handle->file);
    return handle->position;
}

size_t PakInterface::Read(void* buffer, size_t elementSize, size_t count, PakFileHandle* handle)
{
    if (!handle->entry)
        return fread(buffer, elementSize, count, handle->file);
    if (elementSize == 0)
        return 0;
    const PakEntry& entry = *handle->entry;
    size_t left = static_cast<size_t>(entry.size - handle->position);
    // When all count elements fit, the product is at most left and cannot overflow. Otherwise
    // every remaining byte is copied: size 10, elementSize 4, count 3 copies 10 bytes, moves to
    // 10, and returns 2.
    size_t n = count > left / elementSize ? left : elementSize * count;
    const uint8_t* src = entry.archive->view + entry.start + handle->position;
    uint8_t* dst = static_cast<uint8_t*>(buffer);
    // De-scramble a word at a time; the key is the same in every byte.
    constexpr uint64_t kWordKey = 0x0101010101010101ULL * PAK_SCRAMBLE_KEY;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        // memcpy allows any alignment of the source and destination.
        std::memcpy(&word, src + i, 8);
        word ^= kWordKey;
        std::memcpy(dst + i, &word, 8);
    }
    for (; i < n; ++i)
        dst[i] = src[i] ^ PAK_SCRAMBLE_KEY;
    handle->position += static_cast<int32_t>(n);
    return n / elementSize;
}

int PakInterface::GetChar(PakFileHandle* handle)
{
    if (!handle->entry)
        return fgetc(handle->file);
    const PakEntry& entry = *handle->entry;
    // '\r' bytes are skipped and never returned, so "a\r\nb" reads as 'a', '\n', 'b'.
    while (handle->position < entry.size) {
        uint8_t c = entry.archive->view[entry.start + handle->position++] ^ PAK_SCRAMBLE_KEY;
        if (c != '\r')
            return c;
    }
    return EOF;
}

int PakInterface::UngetChar(int c, PakFileHandle* handle)
{
    if (!handle->entry)
        return ungetc(c, handle->file);
    // Only steps the position back one byte, whatever c is; repeated calls keep stepping back.
    if (handle->position > 0)
        --handle->position;
    return c;
}

char* PakInterface::GetLine(char* buffer, int size, PakFileHandle* handle)
{
    if (!handle->entry)
        return fgets(buffer, size, handle->file);
    const PakEntry& entry = *handle->entry;
    // Null at the end of the entry or for a buffer size of 0 or less.
    if (size <= 0 || handle->position >= entry.size)
        return nullptr;
    int stored = 0;
    // Stores at most size - 1 characters and stops after '\n'; dropped '\r' bytes do not count
    // toward the limit.
    while (stored < size - 1 && handle->position < entry.size) {
        char c = static_cast<char>(entry.archive->view[entry.start + handle->position++] ^ PAK_SCRAMBLE_KEY);
        if (c == '\r')
            continue;
        buffer[stored++] = c;
        if (c == '\n')
            break;
    }
    buffer[stored] = '\0';
    return buffer;
}

int PakInterface::AtEnd(PakFileHandle* handle)
{
    if (!handle->entry)
        return feof(handle->file);
    // True as soon as the position reaches the size, without first needing a read past the end.
    return handle->position >= handle->entry->size ? 1 : 0;
}

bool PakInterface::SearchEntries(PakFindState* search, PakFindData* data)
{
    auto it = mEntries.begin();
    // Resumes after the last key returned; a key no longer in the map ends the search.
    if (!search->lastKey.empty()) {
        it = mEntries.find(search->lastKey);
        if (it == mEntries.end())
            return false;
        ++it;
    }
    // Only the first '*' splits the pattern; a pattern without one finds nothing in the archive.
    size_t star = search->pattern.find('*');
    if (star == std::string::npos)
        return false;
    std::string prefix = search->pattern.substr(0, star);
    std::string suffix = search->pattern.substr(star + 1);
    for (; it != mEntries.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, prefix.size(), prefix) != 0)
            continue;
        // "IMG\*.PNG" matches "IMG\A.PNG" and also "IMG\SUB\B.PNG", since only the prefix and the
        // end are compared. An empty suffix or ".*" matches every key with the prefix.
        bool matches = suffix.empty() || suffix == ".*" ||
                       (key.size() >= suffix.size() &&
                        key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0);
        if (!matches)
            continue;
        const PakEntry& entry = it->second;
        *data = PakFindData();
        size_t slash = entry.name.rfind('\\');
        // The part after the last '\' of the name as stored in the archive.
        data->fileName = slash == std::string::npos ? entry.name : entry.name.substr(slash + 1);
        size_t tail = std::min(suffix.size(), key.size());
        // Marked as a directory when a '\' lies within the key's last suffix.size() characters.
        if (key.find('\\', key.size() - tail) != std::string::npos)
            data->attributes = PAK_FILE_ATTRIBUTE_DIRECTORY;
        // Entry sizes are at most INT32_MAX, so the low word holds the whole size.
        data->fileSizeLow = static_cast<uint32_t>(entry.size);
        data->creationTime = data->lastAccessTime = data->lastWriteTime = entry.timeStamp;
        // Remembered so that the next call resumes after this key.
        search->lastKey = key;
        return true;
    }
    return false;
}

PakFindState* PakInterface::FindFirst(const char* pattern, PakFindData* data)
{
    auto search = std::make_unique<PakFindState>();
    search->pattern = NormalizeName(pattern);
    // When the archive has no match, the folder search's first result fills data; when that fails
    // too, the state is freed and null returned.
    if (SearchEntries(search.get(), data))
        return search.release();
    search->realSearch = Lumo::FolderSearch::Start(search->pattern, data);
    if (!search->realSearch)
        return nullptr;
    return search.release();
}

bool PakInterface::FindNext(PakFindState* search, PakFindData* data)
{
    // Once a folder search has started, every later call goes to it alone.
    if (search->realSearch)
        return search->realSearch->Next(data);
    if (SearchEntries(search, data))
        return true;
    // When the archive is exhausted, the folder search starts and fills data with its first match.
    search->realSearch = Lumo::FolderSearch::Start(search->pattern, data);
    return search->realSearch != nullptr;
}

bool PakInterface::FindEnd(PakFindState* search)
{
    // Deleting the state also frees any folder search it holds.
    delete search;
    return true;
}
