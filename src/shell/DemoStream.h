// The demo stream: one bit stream that holds everything that can make two runs differ
// (input, window events, the loading thread's end, registry answers, file reads, HTTP
// results and synchronised buffers), each command tagged with the update at which it
// happened, and the "*.dmo" file that carries it with the random seed and the markers.
#pragma once
#include "resources/Buffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Lumo {

constexpr uint32_t kDemoMagic = 0x42BEEF78;
constexpr int32_t kDemoFormatVersion = 2;

// Codes of short commands (1 bit).
enum : int {
    kDemoShortMouseMove = 0,
    kDemoShortMouseButton = 1,
};

// Codes of long commands (5 bits). Codes not listed are never written and replay as nothing.
enum : int {
    kDemoMouseMoveTo = 0,
    kDemoActivate = 1,
    kDemoMinimize = 2,
    kDemoKeyDown = 3,
    kDemoKeyUp = 4,
    kDemoChar = 5,
    kDemoClose = 6,
    kDemoMouseEnter = 7,
    kDemoMouseLeave = 8,
    kDemoLoadingDone = 9,
    kDemoRegistryRead = 11,
    kDemoRegistryWrite = 12,
    kDemoFileRead = 15,
    kDemoHttpResult = 17,
    kDemoSyncBuffer = 18,
    kDemoMouseWheel = 21,
    kDemoDisplay = 23,
    // Alt+Enter taken for a screen-mode switch. A code of its own, though no recording wrote
    // one before: a key-down command replays straight into the widgets, so an Alt+Enter kept
    // as one never switched in playback, and the demo went on in the other mode with its
    // keys held. A player that does not know the code replays it as nothing, as any unused one.
    kDemoScreenModeKey = 24,
    kDemoIdle = 31,
};

// Button values of mouse commands.
enum : int {
    kDemoButtonLeft = 1,
    kDemoButtonLeftDouble = 2,
    kDemoButtonRight = -1,
    kDemoButtonRightDouble = -2,
    kDemoButtonMiddle = 3,
};

struct DemoMarker {
    std::string name;
    int32_t updateCount = 0;
};

// One asynchronous command as read back, with its payload decoded. Mouse commands carry
// the position they leave as the last one.
struct DemoCommand {
    bool isShort = false;
    int code = 0;
    int x = 0;
    int y = 0;
    bool down = false;  // short button command
    int button = 0;     // short button command
    // Long commands: active (1), minimized (2), key (3, 4), character (5), notches (21),
    // windowed (23).
    int value = 0;
    int refreshRate = 0;  // code 23
};

// A registry value as recorded by a read: its type and bytes.
struct DemoRegistryValue {
    uint32_t type = 0;
    std::string bytes;
};

class DemoStream {
public:
    // Recording. Every command starts with the updates since the previous one; gaps over
    // 15 updates are bridged by idle commands.
    void WriteDemoTiming(uint32_t updateCount);
    void WriteShortHeader(uint32_t updateCount, int code);
    void WriteLongHeader(uint32_t updateCount, int code);

    // A mouse message at (x, y), client coordinates: the move (short relative form under 32
    // pixels on both axes, else absolute 12-bit), then for a button message the button.
    void RecordMouse(uint32_t updateCount, int x, int y, bool isButton, bool down, int button);
    void RecordKey(uint32_t updateCount, bool down, uint8_t key);
    void RecordChar(uint32_t updateCount, uint8_t character);
    void RecordWheel(uint32_t updateCount, int notches);
    void RecordActivate(uint32_t updateCount, bool active);
    void RecordMinimized(uint32_t updateCount, bool minimized);
    void RecordClose(uint32_t updateCount);
    void RecordMouseInWindow(uint32_t updateCount, bool inside);
    void RecordLoadingDone(uint32_t updateCount);
    void RecordDisplay(uint32_t updateCount, bool windowed, int refreshRate);
    void RecordScreenModeKey(uint32_t updateCount);
    void RecordIdle(uint32_t updateCount);

    // Synchronised results, recorded where the operation ran.
    void RecordRegistryRead(uint32_t updateCount, const std::optional<DemoRegistryValue>& value);
    void RecordRegistryWrite(uint32_t updateCount, bool ok);
    void RecordFileRead(uint32_t updateCount, const std::optional<std::string>& bytes);
    void RecordSyncBuffer(uint32_t updateCount, const std::string& bytes);
    void RecordHttpResult(uint32_t updateCount, int32_t transferId, int result, const std::string& content);

    // Playback. Reads the pending header when one is needed; true when the pending command
    // is due at this update.
    bool ReadDemoCommandHeader(uint32_t updateCount);
    // Whether a whole command can still be read (the last byte's padding is not one).
    bool HasMoreCommands() const;
    // The next asynchronous command when it is due now: the header is consumed and the
    // payload decoded. False when nothing is due, the stream is exhausted or the due record
    // is a synchronised result.
    bool NextDueCommand(uint32_t updateCount, DemoCommand& command);
    static bool IsSyncRecord(uint32_t code);

    // Synchronised results read back at the point where the recording run wrote them,
    // whatever the pending command's code.
    std::optional<DemoRegistryValue> ReplayRegistryRead(uint32_t updateCount);
    bool ReplayRegistryWrite(uint32_t updateCount);
    std::optional<std::string> ReplayFileRead(uint32_t updateCount);
    std::string ReplaySyncBuffer(uint32_t updateCount);
    // The display command that every recording starts with: windowed flag and refresh rate.
    void ReplayDisplay(uint32_t updateCount, bool& windowed, int& refreshRate);
    // An HTTP result for this transfer when the pending command is due, long, has code 17
    // and carries this transfer's id; otherwise the stream is left as it was.
    bool ReplayHttpResult(uint32_t updateCount, int32_t transferId, int& result, std::string& content);

    // The demo file. Save writes through a temporary file and a rename; false when it
    // cannot be written.
    bool Save(const std::string& path, uint32_t seed, const std::string& productVersion,
              uint32_t updateCount) const;
    // Reads the file into the stream and markers; on failure the error holds the message
    // for the player and the stream is left empty.
    bool Load(const std::string& path, const std::string& productVersion, uint32_t& seed, std::string& error);
    // The file's bytes as Save writes them.
    std::string Serialize(uint32_t seed, const std::string& productVersion, uint32_t updateCount) const;

    Buffer mDemoData;
    std::vector<DemoMarker> mDemoMarkers;
    int32_t mDemoEndUpdateCount = 0;
    int32_t mLastDemoUpdateCount = 0;
    bool mDemoNeedHeader = true;
    bool mDemoShortCommand = false;
    uint32_t mDemoCmdCode = 0;
    uint32_t mDemoCmdCount = 0;
    int32_t mDemoCommandBitPos = 0;
    int32_t mDemoLastMouseX = 0;
    int32_t mDemoLastMouseY = 0;

private:
    // The header of a synchronised command, read whether or not it is due.
    void TakeSyncHeader(uint32_t updateCount);
    void ReadPayload(DemoCommand& command);
};

// Where a synchronised operation (registry, file read, HTTP poll, synchronised buffer) stands
// in a demo run: it records its result, replays the recorded one, or runs untouched.
struct DemoSync {
    DemoStream* stream = nullptr;
    bool recording = false;
    bool playback = false;
    // Once the player confirmed leaving, playback stops reading synchronised results.
    bool exitConfirmed = false;
    uint32_t updateCount = 0;

    bool Recording() const { return stream && recording; }
    bool Replaying() const { return stream && playback && !exitConfirmed; }
};

// Recording: appends the buffer's bytes to the stream. Playback: replaces the buffer's
// content by the recorded bytes (left as it is once the exit was confirmed).
void ReplaySyncBuffer(const DemoSync& sync, Buffer& buffer);
// The same for one string or one bool, written into a buffer as a string or a byte.
void ReplaySyncString(const DemoSync& sync, std::string& text);
void ReplaySyncBool(const DemoSync& sync, bool& value);

}  // namespace Lumo
