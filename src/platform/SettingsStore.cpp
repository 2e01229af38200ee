/*
 * Keeps named, typed values under case-insensitive key paths in one binary file guarded by a
 * CRC-32. Every read loads and parses the whole file. Every change goes through Change: it takes
 * an exclusive lock on a sibling ".lock" file, loads the tree, lets a lambda edit it, serialises
 * it and replaces the file by writing a temporary copy and renaming it. The file and its lock file
 * are the only state shared between calls, threads and processes. A file that fails to parse is
 * renamed aside, and the change starts from an empty tree.
 */
#include "platform/SettingsStore.h"

#include "platform/DebugLog.h"
#include "platform/Folders.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace plat {
namespace {

// File layout, all numbers 32-bit little-endian:
//   "TORVSET1", key count, then per key: path length, path, value count, then per value:
//   name length, name, type, size, bytes; last the CRC-32 of everything before it.
constexpr std::string_view kMagic = "TORVSET1";
// Far above any real settings; a larger file is not read and not written.
constexpr size_t kMaxFileSize = size_t{64} << 20;

// The type number is stored and returned as given; nothing here checks it against the kSetting
// constants.
struct StoredValue {
    std::string name;
    uint32_t type = 0;
    std::string bytes;
};

// The path is always in NormalKey form. Values keep the order they were added in. The tree is
// flat: a subkey is just another key whose path extends its parent's.
struct StoredKey {
    std::string path;
    std::vector<StoredValue> values;
};

using Tree = std::vector<StoredKey>;

// Only A to Z are folded, so bytes above 127 must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds by the same rule as SameName, so the sets in ParseTree catch exactly the names that
// SameName would treat as equal.
std::string Folded(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

// The key path with empty components dropped; nothing when no component is left.
std::optional<std::string> NormalKey(std::string_view key)
{
    // For example, "\A\\B\" gives "A\B". Letter case is kept. Looping while start <= size handles
    // the piece after the last backslash; start then passes the size and the loop ends.
    std::string out;
    size_t start = 0;
    while (start <= key.size()) {
        size_t end = key.find('\\', start);
        if (end == std::string_view::npos)
            end = key.size();
        if (end > start) {
            if (!out.empty())
                out += '\\';
            out.append(key.substr(start, end - start));
        }
        start = end + 1;
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

// With key "A\B", the paths "A\B" and "a\b\C" match but "A\BC" does not, because the next
// character must be a backslash.
bool IsKeyOrSubkey(std::string_view path, std::string_view key)
{
    if (path.size() < key.size() || !SameName(path.substr(0, key.size()), key))
        return false;
    return path.size() == key.size() || path[key.size()] == '\\';
}

// Linear and case-insensitive. At most one key can match, since ParseTree rejects files with
// duplicate paths and WriteValue reuses a found key.
StoredKey* FindKey(Tree& tree, std::string_view path)
{
    for (StoredKey& key : tree) {
        if (SameName(key.path, path))
            return &key;
    }
    return nullptr;
}

// Least significant byte first: 0x01020304 becomes 04 03 02 01.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t GetU32(std::string_view in)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t{static_cast<unsigned char>(in[i])} << (8 * i);
    return v;
}

// zlib's CRC-32 with seed 0. The cast to uInt cannot truncate, because data stays within
// kMaxFileSize.
uint32_t Crc32(std::string_view data)
{
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Reads fields of the body; every size is checked against what is left.
class FieldReader {
public:
    explicit FieldReader(std::string_view body) : mRest(body) {}
    // On a short remainder it fails without consuming anything.
    bool Number(uint32_t& v)
    {
        if (mRest.size() < 4)
            return false;
        v = GetU32(mRest);
        mRest.remove_prefix(4);
        return true;
    }
    // The length prefix is checked against what is left, so a corrupt length fails instead of
    // reading past the end or allocating a huge string.
    bool Bytes(std::string& out)
    {
        uint32_t size = 0;
        if (!Number(size) || size > mRest.size())
            return false;
        out.assign(mRest.substr(0, size));
        mRest.remove_prefix(size);
        return true;
    }
    bool AtEnd() const { return mRest.empty(); }

private:
    std::string_view mRest;
};

bool ParseTree(std::string_view data, Tree& tree)
{
    // The smallest file is the magic, a key count and the CRC, which is 8 bytes beyond the magic.
    if (data.size() < kMagic.size() + 8 || data.substr(0, kMagic.size()) != kMagic)
        return false;
    // The CRC covers everything from the magic through the last value; the final 4 bytes hold it.
    const std::string_view covered = data.substr(0, data.size() - 4);
    if (Crc32(covered) != GetU32(data.substr(data.size() - 4)))
        return false;
    FieldReader in(covered.substr(kMagic.size()));
    uint32_t keyCount = 0;
    if (!in.Number(keyCount))
        return false;
    std::set<std::string> keysSeen;
    for (uint32_t k = 0; k < keyCount; ++k) {
        StoredKey key;
        uint32_t valueCount = 0;
        if (!in.Bytes(key.path) || !in.Number(valueCount))
            return false;
        // Only canonical, distinct paths: anything else was not written by this store.
        if (NormalKey(key.path) != key.path || !keysSeen.insert(Folded(key.path)).second)
            return false;
        // Duplicate value names are checked per key, so the same name may appear under different
        // keys.
        std::set<std::string> namesSeen;
        for (uint32_t v = 0; v < valueCount; ++v) {
            StoredValue value;
            if (!in.Bytes(value.name) || !in.Number(value.type) || !in.Bytes(value.bytes))
                return false;
            if (!namesSeen.insert(Folded(value.name)).second)
                return false;
            key.values.push_back(std::move(value));
        }
        tree.push_back(std::move(key));
    }
    // Trailing bytes after the last key also mean the file is damaged.
    return in.AtEnd();
}

// Writes exactly what ParseTree reads, keeping the order of keys and values, so a load followed by
// a save changes nothing else.
std::string Serialize(const Tree& tree)
{
    std::string out(kMagic);
    PutU32(out, static_cast<uint32_t>(tree.size()));
    for (const StoredKey& key : tree) {
        PutU32(out, static_cast<uint32_t>(key.path.size()));
        out += key.path;
        PutU32(out, static_cast<uint32_t>(key.values.size()));
        for (const StoredValue& value : key.values) {
            PutU32(out, static_cast<uint32_t>(value.name.size()));
            out += value.name;
            PutU32(out, value.type);
            PutU32(out, static_cast<uint32_t>(value.bytes.size()));
            out += value.bytes;
        }
    }
    PutU32(out, Crc32(out));
    return out;
}

// Missing means only ENOENT. Failed covers other open errors, read errors, a non-regular file and
// an oversized file. Damaged means the bytes were read but did not parse.
enum class Load { Ok, Missing, Damaged, Failed };

Load LoadTree(const std::string& path, Tree& tree)
{
    // Cleared first, so every result other than Ok leaves the caller with an empty tree.
    tree.clear();
    if (path.empty())
        return Load::Failed;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Load::Missing : Load::Failed;
    struct stat st {};
    std::string data;
    // The size is checked before resizing, so a huge file never gets allocated.
    bool readAll = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                   static_cast<uint64_t>(st.st_size) <= kMaxFileSize;
    if (readAll) {
        data.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < data.size()) {
            const ssize_t n = read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            // A read of 0 means the file ended early, for example because it shrank after fstat;
            // readAll then turns false and the load is Failed.
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        readAll = got == data.size();
    }
    close(fd);
    if (!readAll)
        return Load::Failed;
    if (!ParseTree(data, tree)) {
        tree.clear();
        return Load::Damaged;
    }
    return Load::Ok;
}

// Loops because write may accept only part of the data.
bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// fsync runs before rename so the new bytes are on disk before they replace the old file. On any
// failure the temporary file is removed and the old file stays untouched. The fixed ".tmp" name
// relies on the ChangeLock that the caller holds.
bool SaveAtomically(const std::string& path, std::string_view data)
{
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, data) && fsync(fd) == 0;
    if (close(fd) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// Serialises changes between threads and processes; released when destroyed.
class ChangeLock {
public:
    // Locks a separate ".lock" file because the settings file itself is replaced by rename, and a
    // lock on it would stay with the replaced file. An interrupted flock is retried; any other
    // error leaves Held() false. Closing the descriptor in the destructor releases the lock.
    explicit ChangeLock(const std::string& path)
        : mFd(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        while (mFd >= 0 && flock(mFd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(mFd);
                mFd = -1;
            }
        }
    }
    ~ChangeLock()
    {
        if (mFd >= 0)
            close(mFd);
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;
    bool Held() const { return mFd >= 0; }

private:
    int mFd;
};

// Loads the tree, lets edit change it (false: nothing to change) and writes it back.
bool Change(const std::string& path, const std::function<bool(Tree&)>& edit)
{
    // An empty path, as DefaultFilePath gives without a config folder, refuses every change.
    if (path.empty())
        return false;
    std::error_code ec;
    // Errors are ignored here; a missing folder shows up when the lock file cannot be opened.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Held from the load through the save, so two concurrent changes cannot both start from the
    // same old tree and lose one edit.
    ChangeLock lock(path);
    if (!lock.Held())
        return false;
    Tree tree;
    switch (LoadTree(path, tree)) {
    case Load::Ok:
    case Load::Missing:
        break;
    case Load::Failed:
        return false;
    // LoadTree has already cleared the tree, so the edit starts from nothing.
    case Load::Damaged:
        // Keep the damaged file for inspection and start afresh rather than fail forever.
        rename(path.c_str(), (path + ".bad").c_str());
        DebugOutput("Settings file " + path + " is damaged; set aside as " + path + ".bad\n");
        break;
    }
    // Nothing is written when the edit reports no change; DeleteValue with no match then returns
    // false.
    if (!edit(tree))
        return false;
    const std::string data = Serialize(tree);
    // The cap keeps every saved file small enough for LoadTree to read back.
    return data.size() <= kMaxFileSize && SaveAtomically(path, data);
}

}  // namespace

SettingsStore::SettingsStore(std::string filePath) : mPath(std::move(filePath)) {}

// When ConfigDir is empty, the store gets an empty path and every read and change fails.
std::string SettingsStore::DefaultFilePath()
{
    const std::string root = ConfigDir();
    return root.empty() ? std::string() : root + "/Quellsoft/Torvanel/settings.dat";
}

bool SettingsStore::WriteValue(std::string_view key, std::string_view name, uint32_t type,
                               std::string_view bytes)
{
    // The caps ensure the sizes fit the 32-bit length fields that Serialize writes.
    const std::optional<std::string> path = NormalKey(key);
    if (!path || name.size() > kMaxFileSize || bytes.size() > kMaxFileSize)
        return false;
    return Change(mPath, [&](Tree& tree) {
        StoredKey* stored = FindKey(tree, *path);
        // A new key takes the normalised path as given. An existing key found under different
        // letter case keeps its first spelling.
        if (!stored)
            stored = &tree.emplace_back(StoredKey{*path, {}});
        for (StoredValue& value : stored->values) {
            // A match replaces only the type and bytes; the stored spelling of the name is kept.
            if (SameName(value.name, name)) {
                value.type = type;
                value.bytes.assign(bytes);
                return true;
            }
        }
        stored->values.push_back(StoredValue{std::string(name), type, std::string(bytes)});
        return true;
    });
}

bool SettingsStore::WriteString(std::string_view key, std::string_view name, std::string_view text)
{
    return WriteValue(key, name, kSettingString, text);
}

bool SettingsStore::WriteNumber(std::string_view key, std::string_view name, uint32_t number)
{
    std::string bytes;
    // For example, 300 is stored as 2C 01 00 00.
    PutU32(bytes, number);
    return WriteValue(key, name, kSettingNumber, bytes);
}

std::optional<SettingValue> SettingsStore::ReadValue(std::string_view key,
                                                     std::string_view name) const
{
    const std::optional<std::string> path = NormalKey(key);
    Tree tree;
    // Changes replace the file by a rename, so a read always sees one whole version.
    if (!path || LoadTree(mPath, tree) != Load::Ok)
        return std::nullopt;
    // The tree is a local copy, so the bytes can be moved out.
    if (StoredKey* stored = FindKey(tree, *path)) {
        for (StoredValue& value : stored->values) {
            if (SameName(value.name, name))
                return SettingValue{value.type, std::move(value.bytes)};
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> SettingsStore::ReadNumber(std::string_view key, std::string_view name) const
{
    const std::optional<SettingValue> value = ReadValue(key, name);
    // The type is not checked; any stored value of exactly four bytes reads as a number.
    if (!value || value->bytes.size() != 4)
        return std::nullopt;
    return GetU32(value->bytes);
}

bool SettingsStore::DeleteValue(std::string_view key, std::string_view name)
{
    const std::optional<std::string> path = NormalKey(key);
    if (!path)
        return false;
    return Change(mPath, [&](Tree& tree) {
        StoredKey* stored = FindKey(tree, *path);
        if (!stored)
            return false;
        const size_t before = stored->values.size();
        std::erase_if(stored->values,
                      [&](const StoredValue& value) { return SameName(value.name, name); });
        // Nothing matched, so the edit returns false and the file is not rewritten.
        if (stored->values.size() == before)
            return false;
        // A key lives as long as it holds values.
        std::erase_if(tree, [](const StoredKey& k) { return k.values.empty(); });
        return true;
    });
}

bool SettingsStore::DeleteKey(std::string_view key)
{
    const std::optional<std::string> path = NormalKey(key);
    if (!path)
        return false;
    return Change(mPath, [&](Tree& tree) {
        // A count of zero means no key matched; the edit then returns false and nothing is
        // written.
        return std::erase_if(tree, [&](const StoredKey& k) { return IsKeyOrSubkey(k.path, *path); }) >
               0;
    });
}

}  // namespace plat
