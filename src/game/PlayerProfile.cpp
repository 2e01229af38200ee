#include "game/PlayerProfile.h"

#include "base/CommonUtils.h"
#include "base/ReplaceFile.h"
#include "game/GameStaticData.h"
#include "platform/MessageBox.h"
#include "shell/ErrorLog.h"
#include "shell/LumoAppBase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace Lumo {

char gProfileNames[kMaxProfiles][kProfileNameSize];
int gProfileCount = 0;

namespace {

// The name and the career fields; once they are read, the defaults keep the career.
constexpr int kCareerFieldCount = 9;

// The file's fields in order, with the words of their trace lines.
template <class Visit>
void ForEachField(PlayerProfile& p, Visit&& visit)
{
    visit(p.mName, "player name");
    visit(p.mRank, "player rank index");
    visit(p.mShowHelp, "show help screen flag");
    visit(p.mLevel, "level index");
    visit(p.mLives, "lives left");
    visit(p.mPlaySeconds, "total playing time sec");
    visit(p.mTotalScore, "total score");
    visit(p.mShipsDown, "total ships down");
    visit(p.mShipsInjured, "total ships injured");
    visit(p.mFullScreen, "full screen setting");
    visit(p.mSfxVolume, "sfx volume setting");
    visit(p.mMusicVolume, "music volume setting");
}

static_assert(sizeof(bool) == 1 && sizeof(double) == 8);

// Fields on disk: the name's bytes, flags as one byte, numbers little-endian.
void Encode(const char (&name)[kProfileNameSize], uint8_t* out) { std::memcpy(out, name, kProfileNameSize); }
void Encode(bool flag, uint8_t* out) { out[0] = flag ? 1 : 0; }
void Encode(int32_t value, uint8_t* out)
{
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(uint32_t(value) >> (8 * i));
}
void Encode(double value, uint8_t* out)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) out[i] = uint8_t(bits >> (8 * i));
}

void Decode(const uint8_t* in, char (&name)[kProfileNameSize]) { std::memcpy(name, in, kProfileNameSize); }
void Decode(const uint8_t* in, bool& flag) { flag = in[0] != 0; }
void Decode(const uint8_t* in, int32_t& value)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t(in[i]) << (8 * i);
    value = int32_t(bits);
}
void Decode(const uint8_t* in, double& value)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(in[i]) << (8 * i);
    value = std::bit_cast<double>(bits);
}

// A volume that is no number, or lies outside 0..1, would reach the mixer as it stands.
double SaneVolume(double volume) { return std::isnan(volume) ? 1.0 : std::clamp(volume, 0.0, 1.0); }

// A bounded copy into a name field, zero-filled.
void CopyName(char* field, std::string_view name)
{
    std::memset(field, 0, kProfileNameSize);
    std::memcpy(field, name.data(), std::min(name.size(), size_t(kProfileNameSize - 1)));
}

}  // namespace

CorruptProfileMessage CorruptProfileMessageFor(int languageCode)
{
    static const char* const kText = "Player profile is corrupt and will be deleted.";
    switch (languageCode) {
    case 1:
    case 2:
        return {"DATA ERROR", kText};
    case 3:
        return {"\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xEE\xF4\xE8\xEB\xFF",
                "\xCF\xF0\xEE\xF4\xE8\xEB\xFC \xE8\xE3\xF0\xEE\xEA\xE0 \xEF\xEE\xE2\xF0\xE5\xE6"
                "\xE4\xE5\xED \xE8 \xE1\xF3\xE4\xE5\xF2 \xF3\xE4\xE0\xEB\xE5\xED."};
    default:
        return {"PROFILE ERROR", kText};
    }
}

void ShowCorruptProfileMessage()
{
    const CorruptProfileMessage message = CorruptProfileMessageFor(gLanguageCode);
    plat::ShowMessageBox(message.caption, message.text, plat::MessageButtons::Ok, plat::MessageIcon::Error);
}

PlayerProfile::PlayerProfile()
{
    // The last player first, then the others in the folder's order. A marker whose file is
    // gone (a player renamed or removed elsewhere) names nobody, so it is passed over without
    // a word: only a file that cannot be read is reported.
    // Neither a missing marker nor a damaged last profile goes straight to the defaults: a
    // new default player would take the marker with its first save, and the careers in the
    // folder would look lost until someone picked them in the chooser. The defaults follow
    // only when no player there can be read.
    std::vector<std::string> players;
    std::string lastPlayer;
    if (FindLastPlayer(lastPlayer) && !FindProfileFile(lastPlayer, ".sav").path.empty()) players.push_back(lastPlayer);
    for (const ProfileFile& file : ListProfileFiles(".sav"))
        if (!file.name.empty() && (players.empty() || !SameProfileName(file.name, players.front())))
            players.push_back(file.name);
    for (const std::string& player : players) {
        if (Load(player)) {
            mLoaded = true;
            break;
        }
        ShowCorruptProfileMessage();
    }
    if (!mLoaded) SetDefaults("");
}

bool PlayerProfile::FindLastPlayer(std::string& name)
{
    for (const ProfileFile& file : ListProfileFiles(".las")) {
        if (file.name.empty()) continue;
        name = file.name;
        return true;
    }
    return false;
}

bool PlayerProfile::Load(const std::string& name)
{
    const ProfileFile file = FindProfileFile(name, ".sav");
    if (file.path.empty()) return false;
    const int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    if (lseek(fd, 0, SEEK_END) != kProfileFileSize) {
        close(fd);
        unlink(file.path.c_str());
        return false;
    }
    if (lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return false;
    }
    int fieldsRead = 0;
    bool complete = true;
    ForEachField(*this, [&](auto& field, const char* words) {
        uint8_t bytes[sizeof(field)];
        if (!complete) return;
        if (read(fd, bytes, sizeof bytes) != ssize_t(sizeof bytes)) {
            DebugPrintf("can't read %s\n", words);
            complete = false;
            return;
        }
        Decode(bytes, field);
        ++fieldsRead;
    });
    close(fd);

    // A stored name without its terminator, or one that is no player's name, gives way to
    // the name the file was found under.
    const bool terminated = std::memchr(mName, 0, kProfileNameSize) != nullptr;
    mName[kProfileNameSize - 1] = 0;
    if (!terminated || !IsValidProfileName(mName)) CopyName(mName, file.name);
    // The rank indexes the rank-name tables and the level the mission table: a damaged or
    // edited file must not send either past its table's ends. Brought into range once here,
    // rather than guarded at every use; a negative level starts over like one past the last.
    mRank = std::clamp(mRank, 0, kTopRank);
    if (mLevel < 0 || mLevel > kLastCareerLevel) mLevel = 0;
    if (fieldsRead >= kCareerFieldCount) mKeepStats = true;
    if (!complete) return false;
    mSfxVolume = SaneVolume(mSfxVolume);
    mMusicVolume = SaneVolume(mMusicVolume);

    if (gLumoAppBase) {
        gLumoAppBase->SetMusicLevel(mMusicVolume);
        gLumoAppBase->SetEffectsLevel(mSfxVolume);
        gLumoAppBase->SwitchScreenMode(!mFullScreen, true, false);
    }
    return true;
}

bool PlayerProfile::Save()
{
    const std::string path = ProfileFilePath(mName, ".sav");
    if (path.empty()) return false;
    const FileReplace saved = ReplaceFileThrough(path, [this](int fd, const std::string&) {
        bool written = true;
        ForEachField(*this, [&](auto& field, const char* words) {
            uint8_t bytes[sizeof(field)];
            if (!written) return;
            Encode(field, bytes);
            if (write(fd, bytes, sizeof bytes) != ssize_t(sizeof bytes)) {
                DebugPrintf("can't write %s\n", words);
                written = false;
            }
        });
        return written;
    });
    if (saved != FileReplace::kDone) return false;
    // One file per player: a file under another letter case of the name goes.
    for (const ProfileFile& file : ListProfileFiles(".sav"))
        if (file.path != path && !file.name.empty() && SameProfileName(file.name, mName))
            unlink(file.path.c_str());
    WriteLastPlayerMarker();
    return true;
}

void PlayerProfile::WriteLastPlayerMarker()
{
    // The marker moves by renaming, so one is there at every moment, the old or the new.
    const std::string path = ProfileFilePath(mName, ".las");
    bool placed = false;
    for (const ProfileFile& file : ListProfileFiles(".las")) {
        if (!placed && !path.empty() && rename(file.path.c_str(), path.c_str()) == 0)
            placed = true;
        else if (file.path != path)
            unlink(file.path.c_str());
    }
    if (placed || path.empty()) return;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) close(fd);
}

void PlayerProfile::SetDefaults(const std::string& name)
{
    SetName(name.empty() ? gDefaultPlayerName : name);
    if (!mKeepStats) {
        mShowHelp = true;
        mRank = 0;
        mLevel = 0;
        mLives = 3;
        mPlaySeconds = 0;
        mTotalScore = 0;
        mShipsDown = 0;
        mShipsInjured = 0;
    }
    // A new player goes on with the settings the game runs with, so nothing changes under
    // the player's hands and the file says what the game does.
    if (gLumoAppBase) {
        mFullScreen = !gLumoAppBase->mIsWindowed;
        mSfxVolume = SaneVolume(gLumoAppBase->GetEffectsLevel());
        mMusicVolume = SaneVolume(gLumoAppBase->GetMusicLevel());
    } else {
        mFullScreen = true;
        mSfxVolume = 1.0;
        mMusicVolume = 1.0;
    }
}

bool PlayerProfile::Select(const std::string& name)
{
    mKeepStats = false;
    SetDefaults(name);
    Save();
    return true;
}

bool PlayerProfile::Rename(const std::string& oldName, const std::string& newName)
{
    const ProfileFile from = FindProfileFile(oldName, ".sav");
    const std::string to = ProfileFilePath(newName, ".sav");
    if (from.path.empty() || to.empty()) return false;
    if (SameProfileName(oldName, newName)) {
        // Only the letter case changes: still this player's file.
        if (rename(from.path.c_str(), to.c_str()) != 0) return false;
    } else if (!FindProfileFile(newName, ".sav").path.empty() || !MoveFileNoReplace(from.path, to)) {
        return false;
    }
    SetName(newName);
    Save();
    return true;
}

bool PlayerProfile::RenameStored(const std::string& oldName, const std::string& newName)
{
    const ProfileFile from = FindProfileFile(oldName, ".sav");
    const std::string to = ProfileFilePath(newName, ".sav");
    if (from.path.empty() || to.empty()) return false;
    const bool caseOnly = SameProfileName(oldName, newName);
    if (!caseOnly && !FindProfileFile(newName, ".sav").path.empty()) return false;

    uint8_t bytes[kProfileFileSize + 1];
    const int in = open(from.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const ssize_t size = read(in, bytes, sizeof bytes);
    close(in);
    if (size != kProfileFileSize) return false;
    CopyName(reinterpret_cast<char*>(bytes), newName);  // the name is the record's first field

    // The renamed copy is complete on disk before it takes the new name; only then does the
    // old file go.
    const std::string_view record(reinterpret_cast<const char*>(bytes), kProfileFileSize);
    if (ReplaceFileContents(to, record, caseOnly ? OverExisting::kReplace : OverExisting::kKeep) != FileReplace::kDone)
        return false;
    if (from.path != to) unlink(from.path.c_str());
    // The last-player marker goes with the player.
    if (const ProfileFile marker = FindProfileFile(oldName, ".las"); !marker.path.empty())
        rename(marker.path.c_str(), ProfileFilePath(newName, ".las").c_str());
    return true;
}

void PlayerProfile::Remove(const std::string& name)
{
    // A marker left on a removed player would name nobody.
    for (const char* extension : {".sav", ".las"}) {
        const ProfileFile file = FindProfileFile(name, extension);
        if (!file.path.empty()) unlink(file.path.c_str());
    }
}

bool PlayerProfile::HasFile() const { return !FindProfileFile(mName, ".sav").path.empty(); }

void PlayerProfile::SetName(const std::string& name) { CopyName(mName, name); }

void PlayerProfile::ListProfiles()
{
    gProfileCount = 0;
    for (const ProfileFile& file : ListProfileFiles(".sav")) {
        if (gProfileCount == kMaxProfiles) break;
        if (file.name.empty()) continue;
        // Names that differ only in letter case are one player (as on the system the saves
        // come from); a second file of the same name, copied in by hand, is not listed twice.
        const auto listed = std::find_if(gProfileNames, gProfileNames + gProfileCount,
                                         [&](const char* entry) { return SameProfileName(entry, file.name); });
        if (listed != gProfileNames + gProfileCount) continue;
        CopyName(gProfileNames[gProfileCount++], file.name);
    }
}

}  // namespace Lumo
