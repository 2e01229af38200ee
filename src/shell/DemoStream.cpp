/*
 * Records input events and the results of outside operations as a bit-packed command stream,
 * replays them update by update, and reads and writes the demo file that carries the stream. Every
 * command starts with a 4-bit update-count delta, a short/long flag and a 1- or 5-bit code.
 * Playback reads one header at a time and keeps it pending in mDemoNeedHeader,
 * mLastDemoUpdateCount and mDemoCmdCode. NextDueCommand hands out input commands as they fall due,
 * while synchronised records wait for the matching Replay method, called in the order the Record
 * method was.
 */
#include "shell/DemoStream.h"

#include "base/ReplaceFile.h"

#include <fstream>
#include <iterator>

namespace Lumo {
namespace {

// The delta field is 4 bits, so one header advances at most kMaxDelta updates. Longer gaps are
// bridged with idle commands.
constexpr int kDeltaBits = 4;
constexpr uint32_t kMaxDelta = 15;
// The smallest whole command: a 6-bit short header with a 4-bit button payload, or a
// 10-bit long header without payload. Fewer bits left are the last byte's padding.
constexpr int32_t kSmallestCommandBits = 10;
// A move of 32 or more on either axis does not fit the 6-bit signed delta, which holds -32 to 31.
// Such a move is written as an absolute position.
constexpr int kSmallMoveLimit = 32;
// The product version text a demo file may carry.
constexpr size_t kMaxVersionText = 255;

// The value is written least significant byte first: 0x01020304 appends the bytes 04 03 02 01.
void AppendLong(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// Reads little-endian fields from the bytes of a demo file, refusing to read past the end.
class FileCursor {
public:
    // The cursor keeps a reference, so the bytes must outlive it. Every read checks Remaining
    // first and leaves the position unchanged on failure.
    explicit FileCursor(const std::string& bytes) : mBytes(bytes) {}

    bool ReadLong(uint32_t& value)
    {
        if (Remaining() < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(mBytes[mPos + i])) << (8 * i);
        mPos += 4;
        return true;
    }
    bool ReadShort(uint16_t& value)
    {
        if (Remaining() < 2)
            return false;
        value = static_cast<uint16_t>(static_cast<uint8_t>(mBytes[mPos]) |
                                      (static_cast<uint8_t>(mBytes[mPos + 1]) << 8));
        mPos += 2;
        return true;
    }
    bool ReadText(size_t length, std::string& text)
    {
        if (Remaining() < length)
            return false;
        text = mBytes.substr(mPos, length);
        mPos += length;
        return true;
    }
    size_t Remaining() const { return mBytes.size() - mPos; }

private:
    const std::string& mBytes;
    size_t mPos = 0;
};

}  // namespace

void DemoStream::WriteDemoTiming(uint32_t updateCount)
{
    // The signed difference lets the update count wrap. From 0 to 40, idle commands are written at
    // 15 and 30, then the real header with delta 10. Each filler is a 10-bit long header and
    // counts as a command.
    while (static_cast<int32_t>(updateCount - mLastDemoUpdateCount) > static_cast<int32_t>(kMaxDelta)) {
        mDemoData.WriteBits(kMaxDelta, kDeltaBits);
        mLastDemoUpdateCount += kMaxDelta;
        mDemoData.WriteBits(0, 1);
        mDemoData.WriteBits(kDemoIdle, 5);
        ++mDemoCmdCount;
    }
    mDemoData.WriteBits(updateCount - mLastDemoUpdateCount, kDeltaBits);
    mLastDemoUpdateCount = static_cast<int32_t>(updateCount);
    ++mDemoCmdCount;
}

void DemoStream::WriteShortHeader(uint32_t updateCount, int code)
{
    WriteDemoTiming(updateCount);
    // A short header is flag 1 followed by a 1-bit code, so there are only two short codes.
    mDemoData.WriteBits(1, 1);
    mDemoData.WriteBits(static_cast<uint32_t>(code), 1);
}

void DemoStream::WriteLongHeader(uint32_t updateCount, int code)
{
    WriteDemoTiming(updateCount);
    // A long header is flag 0 followed by a 5-bit code.
    mDemoData.WriteBits(0, 1);
    mDemoData.WriteBits(static_cast<uint32_t>(code), 5);
}

void DemoStream::RecordMouse(uint32_t updateCount, int x, int y, bool isButton, bool down, int button)
{
    const int dx = x - mDemoLastMouseX;
    const int dy = y - mDemoLastMouseY;
    if (dx <= -kSmallMoveLimit || dx >= kSmallMoveLimit || dy <= -kSmallMoveLimit || dy >= kSmallMoveLimit) {
        WriteLongHeader(updateCount, kDemoMouseMoveTo);
        // Negative positions wrap into the 12 bits.
        mDemoData.WriteBits(static_cast<uint32_t>(x), 12);
        mDemoData.WriteBits(static_cast<uint32_t>(y), 12);
    } else if (dx != 0 || dy != 0) {
        // Each axis is stored as a 6-bit delta. The reader sign-extends the deltas and adds them
        // to its own last position.
        WriteShortHeader(updateCount, kDemoShortMouseMove);
        mDemoData.WriteBits(static_cast<uint32_t>(dx), 6);
        mDemoData.WriteBits(static_cast<uint32_t>(dy), 6);
    }
    // The button is its own short command at the same update count, so its delta is 0 after a move
    // command. With no move and no button, only the position is updated.
    if (isButton) {
        WriteShortHeader(updateCount, kDemoShortMouseButton);
        mDemoData.WriteBits(down ? 1 : 0, 1);
        mDemoData.WriteBits(static_cast<uint32_t>(button), 3);
    }
    // The position is kept even when nothing was written, because the next delta is taken from it.
    mDemoLastMouseX = x;
    mDemoLastMouseY = y;
}

void DemoStream::RecordKey(uint32_t updateCount, bool down, uint8_t key)
{
    WriteLongHeader(updateCount, down ? kDemoKeyDown : kDemoKeyUp);
    mDemoData.WriteBits(key, 8);
}

void DemoStream::RecordChar(uint32_t updateCount, uint8_t character)
{
    WriteLongHeader(updateCount, kDemoChar);
    // This 0 is the wide flag that ReadPayload checks, so characters are recorded as 8 bits.
    mDemoData.WriteBits(0, 1);
    mDemoData.WriteBits(character, 8);
}

void DemoStream::RecordWheel(uint32_t updateCount, int notches)
{
    WriteLongHeader(updateCount, kDemoMouseWheel);
    // Notches are written as 8 bits and read back sign-extended, so -128 to 127 survive.
    mDemoData.WriteBits(static_cast<uint32_t>(notches), 8);
}

void DemoStream::RecordActivate(uint32_t updateCount, bool active)
{
    WriteLongHeader(updateCount, kDemoActivate);
    mDemoData.WriteBits(active ? 1 : 0, 1);
}

void DemoStream::RecordMinimized(uint32_t updateCount, bool minimized)
{
    WriteLongHeader(updateCount, kDemoMinimize);
    mDemoData.WriteBoolean(minimized);
}

void DemoStream::RecordClose(uint32_t updateCount) { WriteLongHeader(updateCount, kDemoClose); }

void DemoStream::RecordMouseInWindow(uint32_t updateCount, bool inside)
{
    WriteLongHeader(updateCount, inside ? kDemoMouseEnter : kDemoMouseLeave);
}

void DemoStream::RecordLoadingDone(uint32_t updateCount) { WriteLongHeader(updateCount, kDemoLoadingDone); }

void DemoStream::RecordDisplay(uint32_t updateCount, bool windowed, int refreshRate)
{
    WriteLongHeader(updateCount, kDemoDisplay);
    mDemoData.WriteBoolean(windowed);
    // Only the low 8 bits of the refresh rate are kept.
    mDemoData.WriteByte(static_cast<uint8_t>(refreshRate));
}

void DemoStream::RecordScreenModeKey(uint32_t updateCount) { WriteLongHeader(updateCount, kDemoScreenModeKey); }

void DemoStream::RecordIdle(uint32_t updateCount) { WriteLongHeader(updateCount, kDemoIdle); }

void DemoStream::RecordRegistryRead(uint32_t updateCount, const std::optional<DemoRegistryValue>& value)
{
    WriteLongHeader(updateCount, kDemoRegistryRead);
    // This is a present flag: a read that found nothing is recorded as a single 0 bit and replays
    // as nothing.
    mDemoData.WriteBits(value ? 1 : 0, 1);
    if (!value)
        return;
    // The type and the length take 32 bits each, followed by the raw bytes. ReplayRegistryRead
    // reads the length and the bytes through ReadRecordedBytes.
    mDemoData.WriteBits(value->type, 32);
    mDemoData.WriteBits(static_cast<uint32_t>(value->bytes.size()), 32);
    mDemoData.WriteBytes(reinterpret_cast<const uint8_t*>(value->bytes.data()),
                         static_cast<int>(value->bytes.size()));
}

void DemoStream::RecordRegistryWrite(uint32_t updateCount, bool ok)
{
    WriteLongHeader(updateCount, kDemoRegistryWrite);
    mDemoData.WriteBits(ok ? 1 : 0, 1);
}

void DemoStream::RecordFileRead(uint32_t updateCount, const std::optional<std::string>& bytes)
{
    WriteLongHeader(updateCount, kDemoFileRead);
    mDemoData.WriteBits(bytes ? 1 : 0, 1);
    if (!bytes)
        return;
    mDemoData.WriteBits(static_cast<uint32_t>(bytes->size()), 32);
    mDemoData.WriteBytes(reinterpret_cast<const uint8_t*>(bytes->data()), static_cast<int>(bytes->size()));
}

void DemoStream::RecordSyncBuffer(uint32_t updateCount, const std::string& bytes)
{
    WriteLongHeader(updateCount, kDemoSyncBuffer);
    mDemoData.WriteBits(static_cast<uint32_t>(bytes.size()), 32);
    mDemoData.WriteBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

void DemoStream::RecordHttpResult(uint32_t updateCount, int32_t transferId, int result, const std::string& content)
{
    WriteLongHeader(updateCount, kDemoHttpResult);
    mDemoData.WriteBits(static_cast<uint32_t>(transferId), 32);
    mDemoData.WriteByte(static_cast<uint8_t>(result));
    mDemoData.WriteString(content);
}

bool DemoStream::ReadDemoCommandHeader(uint32_t updateCount)
{
    // A header is read once and stays pending until a caller consumes it by setting
    // mDemoNeedHeader. Later calls only compare its update count.
    if (mDemoNeedHeader) {
        mDemoCommandBitPos = mDemoData.GetReadBitPos();
        // Deltas accumulate, so mLastDemoUpdateCount becomes the update count at which this
        // command was recorded.
        mLastDemoUpdateCount += mDemoData.ReadBits(kDeltaBits, false);
        mDemoShortCommand = mDemoData.ReadBits(1, false) != 0;
        mDemoCmdCode = static_cast<uint32_t>(mDemoData.ReadBits(mDemoShortCommand ? 1 : 5, false));
        mDemoNeedHeader = false;
        ++mDemoCmdCount;
    }
    return mLastDemoUpdateCount == static_cast<int32_t>(updateCount);
}

bool DemoStream::HasMoreCommands() const
{
    // A pending header still counts as a command even when no bits are left.
    return !mDemoNeedHeader ||
           mDemoData.GetDataBitSize() - mDemoData.GetReadBitPos() >= kSmallestCommandBits;
}

bool DemoStream::IsSyncRecord(uint32_t code)
{
    return code == kDemoRegistryRead || code == kDemoRegistryWrite || code == kDemoFileRead ||
           code == kDemoHttpResult || code == kDemoSyncBuffer;
}

bool DemoStream::NextDueCommand(uint32_t updateCount, DemoCommand& command)
{
    if (mLastDemoUpdateCount != static_cast<int32_t>(updateCount) || !HasMoreCommands())
        return false;
    if (!ReadDemoCommandHeader(updateCount))
        return false;
    // A synchronised result (the settings written at exit, say) is no input: it waits,
    // unread, for the operation that replays it.
    if (!mDemoShortCommand && IsSyncRecord(mDemoCmdCode))
        return false;
    // The header is consumed only here. A synchronised record, or a command not yet due, stays
    // pending.
    mDemoNeedHeader = true;
    ReadPayload(command);
    return true;
}

void DemoStream::ReadPayload(DemoCommand& command)
{
    // The command is reset so that fields a command does not carry keep their defaults.
    command = DemoCommand{};
    command.isShort = mDemoShortCommand;
    command.code = static_cast<int>(mDemoCmdCode);
    if (mDemoShortCommand) {
        // A short command is either the relative move or, for the other code, a button with 1 down
        // bit and 3 button bits.
        if (mDemoCmdCode == kDemoShortMouseMove) {
            mDemoLastMouseX += mDemoData.ReadBits(6, true);
            mDemoLastMouseY += mDemoData.ReadBits(6, true);
        } else {
            command.down = mDemoData.ReadBits(1, false) != 0;
            command.button = mDemoData.ReadBits(3, true);
        }
        // Every command reports the running mouse position, whether or not it moved it.
        command.x = mDemoLastMouseX;
        command.y = mDemoLastMouseY;
        return;
    }
    switch (command.code) {
    case kDemoMouseMoveTo:
        mDemoLastMouseX = mDemoData.ReadBits(12, false);
        mDemoLastMouseY = mDemoData.ReadBits(12, false);
        break;
    case kDemoActivate:
        command.value = mDemoData.ReadBits(1, false);
        break;
    case kDemoMinimize:
        command.value = mDemoData.ReadBoolean() ? 1 : 0;
        break;
    case kDemoKeyDown:
    case kDemoKeyUp:
        command.value = mDemoData.ReadBits(8, false);
        break;
    case kDemoChar: {
        const bool wide = mDemoData.ReadBits(1, false) != 0;
        command.value = mDemoData.ReadBits(wide ? 16 : 8, false);
        break;
    }
    case kDemoMouseWheel:
        command.value = mDemoData.ReadBits(8, true);
        break;
    case kDemoDisplay:
        command.value = mDemoData.ReadBoolean() ? 1 : 0;
        command.refreshRate = mDemoData.ReadByte();
        break;
    // Codes without a payload, such as close, idle or loading done, read nothing more.
    default:
        break;
    }
    command.x = mDemoLastMouseX;
    command.y = mDemoLastMouseY;
}

void DemoStream::TakeSyncHeader(uint32_t updateCount)
{
    // This reads the header if none is pending, without checking its code or whether it is due,
    // and then consumes it. The calling Replay method then reads the payload it expects, so calls
    // out of the recorded order misread the bits.
    ReadDemoCommandHeader(updateCount);
    mDemoNeedHeader = true;
}

namespace {

// A 32-bit length and that many bytes. The length is trusted only as far as the stream
// still holds bytes; beyond that the stream counts as exhausted.
std::optional<std::string> ReadRecordedBytes(Buffer& data)
{
    const uint32_t length = static_cast<uint32_t>(data.ReadBits(32, false));
    // The length is compared in 64-bit bits, so a length near 2^32 cannot overflow. For example, a
    // length of 10 needs 80 bits left.
    if (static_cast<int64_t>(length) * 8 > data.GetDataBitSize() - data.GetReadBitPos()) {
        // Moving to the end leaves fewer bits than any command, so HasMoreCommands then reports
        // the stream done.
        data.SetReadBitPos(data.GetDataBitSize());
        return std::nullopt;
    }
    std::string bytes(length, '\0');
    data.ReadBytes(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int>(length));
    return bytes;
}

}  // namespace

std::optional<DemoRegistryValue> DemoStream::ReplayRegistryRead(uint32_t updateCount)
{
    TakeSyncHeader(updateCount);
    // A 0 present bit means the registry read returned nothing while recording.
    if (mDemoData.ReadBits(1, false) == 0)
        return std::nullopt;
    DemoRegistryValue value;
    value.type = static_cast<uint32_t>(mDemoData.ReadBits(32, false));
    std::optional<std::string> bytes = ReadRecordedBytes(mDemoData);
    if (!bytes)
        return std::nullopt;
    value.bytes = std::move(*bytes);
    return value;
}

bool DemoStream::ReplayRegistryWrite(uint32_t updateCount)
{
    TakeSyncHeader(updateCount);
    return mDemoData.ReadBits(1, false) != 0;
}

std::optional<std::string> DemoStream::ReplayFileRead(uint32_t updateCount)
{
    TakeSyncHeader(updateCount);
    if (mDemoData.ReadBits(1, false) == 0)
        return std::nullopt;
    return ReadRecordedBytes(mDemoData);
}

std::string DemoStream::ReplaySyncBuffer(uint32_t updateCount)
{
    TakeSyncHeader(updateCount);
    // An exhausted or cut-short stream replays as empty bytes.
    return ReadRecordedBytes(mDemoData).value_or(std::string());
}

void DemoStream::ReplayDisplay(uint32_t updateCount, bool& windowed, int& refreshRate)
{
    TakeSyncHeader(updateCount);
    windowed = mDemoData.ReadBoolean();
    refreshRate = mDemoData.ReadByte();
}

bool DemoStream::ReplayHttpResult(uint32_t updateCount, int32_t transferId, int& result, std::string& content)
{
    // Unlike the other Replay methods, this one checks that the record is due and is an HTTP
    // result, and leaves anything else pending.
    if (!HasMoreCommands() || !ReadDemoCommandHeader(updateCount))
        return false;
    if (mDemoShortCommand || mDemoCmdCode != kDemoHttpResult)
        return false;
    const int32_t afterHeader = mDemoData.GetReadBitPos();
    if (mDemoData.ReadBits(32, false) != transferId) {
        // For another transfer's id, the read position goes back to just after the header, which
        // stays pending, so the call for that id can take it later.
        mDemoData.SetReadBitPos(afterHeader);
        return false;
    }
    result = mDemoData.ReadByte();
    content = mDemoData.ReadString();
    mDemoNeedHeader = true;
    return true;
}

std::string DemoStream::Serialize(uint32_t seed, const std::string& productVersion, uint32_t updateCount) const
{
    std::string out;
    // The file holds, in order: magic, format version and seed as 4-byte little-endian values; a
    // 2-byte text length and the version text; the marker block's length and bytes; the end update
    // count; the raw command stream.
    AppendLong(out, kDemoMagic);
    AppendLong(out, kDemoFormatVersion);
    AppendLong(out, seed);
    out += static_cast<char>(productVersion.size() & 0xFF);
    out += static_cast<char>((productVersion.size() >> 8) & 0xFF);
    out += productVersion.substr(0, 0xFFFF);

    Buffer markers;
    // The marker block is a count, then each marker's name and update count, in the Buffer
    // encoding that Load reads back with the matching Buffer calls.
    markers.WriteLong(static_cast<int32_t>(mDemoMarkers.size()));
    for (const DemoMarker& marker : mDemoMarkers) {
        markers.WriteString(marker.name);
        markers.WriteLong(marker.updateCount);
    }
    AppendLong(out, static_cast<uint32_t>(markers.GetDataLength()));
    out.append(reinterpret_cast<const char*>(markers.GetData()), static_cast<size_t>(markers.GetDataLength()));

    AppendLong(out, updateCount);
    // A stream that has recorded nothing may have no data, and then nothing follows the update
    // count.
    if (mDemoData.GetData())
        out.append(reinterpret_cast<const char*>(mDemoData.GetData()), static_cast<size_t>(mDemoData.GetDataLength()));
    return out;
}

bool DemoStream::Save(const std::string& path, uint32_t seed, const std::string& productVersion,
                      uint32_t updateCount) const
{
    // Anything ReplaceFileContents returns other than kDone counts as a failed save.
    return ReplaceFileContents(path, Serialize(seed, productVersion, updateCount)) == FileReplace::kDone;
}

bool DemoStream::Load(const std::string& path, const std::string& productVersion, uint32_t& seed,
                      std::string& error)
{
    *this = DemoStream();
    // The stream was reset just above, so a failed load keeps no markers or data from before. The
    // seed is still set by a load that fails after reading it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Demo file not found: " + path;
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string invalid = "Invalid demo file.";
    FileCursor cursor(bytes);

    uint32_t magic = 0, version = 0;
    if (!cursor.ReadLong(magic) || magic != kDemoMagic || !cursor.ReadLong(version) || !cursor.ReadLong(seed)) {
        error = invalid;
        return false;
    }
    uint16_t textLength = 0;
    std::string text;
    // A longer text is no file this program wrote; reading on would misplace every field.
    if (!cursor.ReadShort(textLength) || textLength > kMaxVersionText || !cursor.ReadText(textLength, text)) {
        error = invalid;
        return false;
    }
    // Only a demo with exactly this product version text loads.
    if (text != productVersion) {
        error = "This demo file appears to be for '" + text + "'";
        return false;
    }

    std::vector<DemoMarker> markers;
    // Format versions before 2 have no marker block.
    if (static_cast<int32_t>(version) >= 2) {
        uint32_t blockLength = 0;
        // The block must leave at least one byte after it, for the end update count and the stream
        // that follow.
        if (!cursor.ReadLong(blockLength) || blockLength >= cursor.Remaining()) {
            error = invalid;
            return false;
        }
        std::string block;
        cursor.ReadText(blockLength, block);
        Buffer blockData;
        blockData.SetData(reinterpret_cast<const uint8_t*>(block.data()), static_cast<int>(block.size()));
        const uint32_t count = static_cast<uint32_t>(blockData.ReadLong());
        // The count comes from the file, so the loop also stops at the end of the block. A block
        // that ends early then fails the size check below.
        for (uint32_t i = 0; i < count && !blockData.IsReadAtEnd(); ++i) {
            DemoMarker marker;
            marker.name = blockData.ReadString();
            marker.updateCount = blockData.ReadLong();
            markers.push_back(std::move(marker));
        }
        if (markers.size() < count) {
            error = invalid;
            return false;
        }
    }

    uint32_t endUpdateCount = 0;
    // A file without at least one stream byte after the end update count is refused.
    if (!cursor.ReadLong(endUpdateCount) || cursor.Remaining() == 0) {
        error = invalid;
        return false;
    }
    std::string stream;
    cursor.ReadText(cursor.Remaining(), stream);
    mDemoData.SetData(reinterpret_cast<const uint8_t*>(stream.data()), static_cast<int>(stream.size()));
    // Playback starts from the first bit of the stream.
    mDemoData.RewindRead();
    mDemoMarkers = std::move(markers);
    mDemoEndUpdateCount = static_cast<int32_t>(endUpdateCount);
    return true;
}

void ReplaySyncBuffer(const DemoSync& sync, Buffer& buffer)
{
    // Recording stores the buffer's bytes, and replaying replaces them with the recorded ones.
    // When neither is active, the buffer is left as it is.
    if (sync.Recording()) {
        const char* data = reinterpret_cast<const char*>(buffer.GetData());
        sync.stream->RecordSyncBuffer(sync.updateCount,
                                      data ? std::string(data, static_cast<size_t>(buffer.GetDataLength()))
                                           : std::string());
    } else if (sync.Replaying()) {
        const std::string bytes = sync.stream->ReplaySyncBuffer(sync.updateCount);
        buffer.Clear();
        buffer.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    }
}

void ReplaySyncString(const DemoSync& sync, std::string& text)
{
    // The text goes through a Buffer so both modes share ReplaySyncBuffer. It is then read back
    // from the start, whether the buffer holds the text just written or the recorded one.
    Buffer buffer;
    buffer.WriteString(text);
    ReplaySyncBuffer(sync, buffer);
    buffer.RewindRead();
    text = buffer.ReadString();
}

void ReplaySyncBool(const DemoSync& sync, bool& value)
{
    // The same round trip as ReplaySyncString, with the value written as a Buffer boolean.
    Buffer buffer;
    buffer.WriteBoolean(value);
    ReplaySyncBuffer(sync, buffer);
    buffer.RewindRead();
    value = buffer.ReadBoolean();
}

}  // namespace Lumo
