// A growable byte array read and written in bits, so values of any width pack back to back.
// Bit k of the stream is bit (k mod 8) of byte (k div 8); multi-byte numbers are little-endian.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class Buffer {
public:
    Buffer() = default;
    virtual ~Buffer() = default;

    // Writes append at the end of the data; the write position is always there after
    // construction, Clear and any run of writes.
    void WriteByte(uint8_t byte);
    void WriteBits(uint32_t value, int count);  // least significant bit first
    void WriteBoolean(bool value);
    void WriteShort(int16_t value);
    void WriteLong(int32_t value);
    // A 16-bit length (its low 16 bits), then the bytes, no terminator.
    void WriteString(const std::string& text);
    void WriteBytes(const uint8_t* data, int count);

    // Reads past the end never fail: missing bytes read as 0.
    uint8_t ReadByte();
    int32_t ReadBits(int count, bool signExtend);
    bool ReadBoolean();
    int16_t ReadShort();
    int32_t ReadLong();
    // A length of 32768 or more reads as negative and gives the empty string.
    std::string ReadString();
    void ReadBytes(uint8_t* data, int count);

    void Clear();
    void RewindRead() { mReadBitPos = 0; }
    // The read position in bits, so a reader can look ahead and step back.
    int32_t GetReadBitPos() const { return mReadBitPos; }
    void SetReadBitPos(int32_t bitPos) { mReadBitPos = bitPos; }
    int32_t GetDataBitSize() const { return mDataBitSize; }
    // Copies the bytes in; the positions are left alone, so callers Clear first.
    void SetData(const uint8_t* data, int count);
    const uint8_t* GetData() const { return mData.empty() ? nullptr : mData.data(); }
    int GetDataLength() const { return (mDataBitSize + 7) / 8; }
    bool IsReadAtEnd() const { return mReadBitPos >= mDataBitSize; }

private:
    void RaiseBitSize();

    std::vector<uint8_t> mData;
    int32_t mDataBitSize = 0;
    int32_t mReadBitPos = 0;
    int32_t mWriteBitPos = 0;
};

}  // namespace Lumo
