/*
 * Packs values into a growable byte vector at bit granularity. Every multi-byte write is a run of
 * WriteByte calls, and a new byte is appended whenever the write position reaches a byte boundary.
 * Reads move a separate bit position over the same bytes. Clear resets everything; SetData
 * replaces the bytes but not the positions.
 */
#include "resources/Buffer.h"

namespace Lumo {

// Keeps the data size at least the write position, so a larger size set by SetData is not lowered.
void Buffer::RaiseBitSize()
{
    if (mWriteBitPos > mDataBitSize)
        mDataBitSize = mWriteBitPos;
}

void Buffer::WriteByte(uint8_t byte)
{
    int offset = mWriteBitPos % 8;
    // On a boundary the byte becomes a new element. Otherwise its low bits fill the top of the
    // partly written last byte and its high bits start a new one: with offset 3 and byte 0xAB, the
    // last byte gains 0x58 and 5 is pushed.
    if (offset == 0) {
        mData.push_back(byte);
    } else {
        mData.back() |= static_cast<uint8_t>(byte << offset);
        mData.push_back(static_cast<uint8_t>(byte >> (8 - offset)));
    }
    mWriteBitPos += 8;
    RaiseBitSize();
}

void Buffer::WriteBits(uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        // The zero byte is pushed before the bit is ORed in. For i of 32 or more nothing is set,
        // so bits past value's width are written as 0.
        if (mWriteBitPos % 8 == 0)
            mData.push_back(0);
        if (i < 32 && ((value >> i) & 1))
            mData[mWriteBitPos / 8] |= static_cast<uint8_t>(1 << (mWriteBitPos % 8));
        ++mWriteBitPos;
    }
    RaiseBitSize();
}

void Buffer::WriteBoolean(bool value)
{
    WriteByte(value ? 1 : 0);
}

void Buffer::WriteShort(int16_t value)
{
    uint16_t v = static_cast<uint16_t>(value);
    WriteByte(static_cast<uint8_t>(v));
    WriteByte(static_cast<uint8_t>(v >> 8));
}

void Buffer::WriteLong(int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        WriteByte(static_cast<uint8_t>(v >> shift));
}

void Buffer::WriteString(const std::string& text)
{
    WriteShort(static_cast<int16_t>(static_cast<uint16_t>(text.size())));
    WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

void Buffer::WriteBytes(const uint8_t* data, int count)
{
    for (int i = 0; i < count; ++i)
        WriteByte(data[i]);
}

uint8_t Buffer::ReadByte()
{
    // Only whole bytes count here: a byte straddling the last one reads as 0.
    if ((mReadBitPos + 7) / 8 >= static_cast<int32_t>(mData.size()))
        return 0;
    int index = mReadBitPos / 8;
    int offset = mReadBitPos % 8;
    uint8_t result;
    if (offset == 0)
        result = mData[index];
    else
        result = static_cast<uint8_t>((mData[index] >> offset) | (mData[index + 1] << (8 - offset)));
    mReadBitPos += 8;
    return result;
}

int32_t Buffer::ReadBits(int count, bool signExtend)
{
    uint32_t result = 0;
    bool lastBit = false;
    for (int i = 0; i < count; ++i) {
        // This stops at the end of the byte vector, not at GetDataBitSize, so bits past it stay 0.
        if (mReadBitPos / 8 >= static_cast<int32_t>(mData.size()))
            break;
        lastBit = (mData[mReadBitPos / 8] >> (mReadBitPos % 8)) & 1;
        if (lastBit && i < 32)
            result |= 1u << i;
        ++mReadBitPos;
    }
    // The last bit read is copied into every higher bit: reading the bits 1,0,1 gives 5, extended
    // to 0xFFFFFFFD, which is -3.
    if (signExtend && lastBit && count < 32)
        result |= ~0u << count;
    return static_cast<int32_t>(result);
}

bool Buffer::ReadBoolean()
{
    return ReadByte() != 0;
}

int16_t Buffer::ReadShort()
{
    uint16_t low = ReadByte();
    uint16_t high = ReadByte();
    return static_cast<int16_t>(low | (high << 8));
}

int32_t Buffer::ReadLong()
{
    uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8)
        v |= static_cast<uint32_t>(ReadByte()) << shift;
    return static_cast<int32_t>(v);
}

std::string Buffer::ReadString()
{
    int length = ReadShort();
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    for (char& c : text)
        c = static_cast<char>(ReadByte());
    return text;
}

void Buffer::ReadBytes(uint8_t* data, int count)
{
    for (int i = 0; i < count; ++i)
        data[i] = ReadByte();
}

void Buffer::Clear()
{
    mData.clear();
    mDataBitSize = 0;
    mReadBitPos = 0;
    mWriteBitPos = 0;
}

void Buffer::SetData(const uint8_t* data, int count)
{
    mData.assign(data, data + count);
    // Only the bytes and the size change, so a read or write position from before still applies.
    mDataBitSize = count * 8;
}

}  // namespace Lumo
