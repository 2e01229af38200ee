#include "resources/Buffer.h"

#include <gtest/gtest.h>

#include <vector>

using Lumo::Buffer;

namespace {

std::vector<uint8_t> Bytes(const Buffer& b)
{
    const uint8_t* p = b.GetData();
    return p ? std::vector<uint8_t>(p, p + b.GetDataLength()) : std::vector<uint8_t>();
}

}  // namespace

TEST(Buffer, BitsThenUnalignedByte)
{
    Buffer b;
    b.WriteBits(5, 3);
    b.WriteByte(0xFF);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xFD, 0x07}));
    EXPECT_EQ(b.GetDataLength(), 2);
    EXPECT_EQ(b.ReadBits(3, false), 5);
    EXPECT_EQ(b.ReadByte(), 0xFF);
    EXPECT_TRUE(b.IsReadAtEnd());
}

TEST(Buffer, SignExtensionFollowsTheLastBitRead)
{
    Buffer b;
    b.WriteBits(5, 3);  // bits 1, 0, 1
    EXPECT_EQ(b.ReadBits(3, true), -3);
    b.RewindRead();
    EXPECT_EQ(b.ReadBits(3, false), 5);
    b.RewindRead();
    EXPECT_EQ(b.ReadBits(2, true), 1);  // last bit read is 0: no extension
    b.RewindRead();
    EXPECT_EQ(b.ReadBits(32, true), 5);  // ran out at bit 8, last bit 0
}

TEST(Buffer, ReadBitsPastTheEndKeepsWhatWasRead)
{
    Buffer b;
    b.WriteByte(0x80);
    // Eight bits are available; the ninth request stops, the last bit read was 1 and the
    // sign rule sets bits 10 to 31 while bits 8 and 9 stay 0.
    EXPECT_EQ(static_cast<uint32_t>(b.ReadBits(10, true)), 0xFFFFFC80u);
}

TEST(Buffer, NumbersAndStringsRoundTripAtAnOddBitOffset)
{
    Buffer b;
    b.WriteBits(1, 1);
    b.WriteBoolean(true);
    b.WriteShort(-2);
    b.WriteLong(0x12345678);
    b.WriteString("Torvanel");
    b.WriteBits(0x2AB, 10);
    const uint8_t raw[3] = {1, 2, 0xFE};
    b.WriteBytes(raw, 3);

    EXPECT_EQ(b.ReadBits(1, false), 1);
    EXPECT_TRUE(b.ReadBoolean());
    EXPECT_EQ(b.ReadShort(), -2);
    EXPECT_EQ(b.ReadLong(), 0x12345678);
    EXPECT_EQ(b.ReadString(), "Torvanel");
    EXPECT_EQ(b.ReadBits(10, false), 0x2AB);
    uint8_t back[3] = {};
    b.ReadBytes(back, 3);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(raw, raw + 3));
    EXPECT_TRUE(b.IsReadAtEnd());  // by bits: the padding of the last byte does not count
    EXPECT_EQ(b.GetDataLength(), 22);  // 171 bits
}

TEST(Buffer, LittleEndianLayout)
{
    Buffer b;
    b.WriteShort(0x0102);
    b.WriteLong(static_cast<int32_t>(0xA1B2C3D4));
    b.WriteString("ab");
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x02, 0x01, 0xD4, 0xC3, 0xB2, 0xA1, 2, 0, 'a', 'b'}));
}

TEST(Buffer, UnalignedReadByteNeedsAWholeNextByte)
{
    Buffer b;
    b.WriteByte(0xAB);
    b.WriteByte(0xCD);
    b.ReadBits(4, false);
    EXPECT_EQ(b.ReadByte(), 0xDA);
    // Position 12, one byte holds the last 4 bits: nothing is read and nothing moves.
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_FALSE(b.IsReadAtEnd());
    EXPECT_EQ(b.ReadBits(4, false), 0xC);
    EXPECT_TRUE(b.IsReadAtEnd());
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.ReadLong(), 0);
}

TEST(Buffer, LongStringDoesNotReadBack)
{
    Buffer b;
    b.WriteString(std::string(32768, 'x'));
    EXPECT_EQ(b.GetDataLength(), 2 + 32768);
    EXPECT_EQ(b.GetData()[0], 0x00);
    EXPECT_EQ(b.GetData()[1], 0x80);
    EXPECT_EQ(b.ReadString(), "");
    EXPECT_EQ(b.ReadByte(), 'x');  // its bytes were left unread
}

TEST(Buffer, TruncatedStringIsPaddedWithZeros)
{
    Buffer b;
    b.WriteShort(4);
    b.WriteByte('h');
    b.WriteByte('i');
    EXPECT_EQ(b.ReadString(), std::string("hi\0\0", 4));
}

TEST(Buffer, ClearAndSetData)
{
    Buffer b;
    b.WriteLong(7);
    b.ReadByte();
    b.Clear();
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetDataLength(), 0);
    EXPECT_TRUE(b.IsReadAtEnd());

    const uint8_t raw[3] = {0x34, 0x12, 0x01};
    b.SetData(raw, 3);
    EXPECT_EQ(b.GetDataLength(), 3);
    EXPECT_EQ(b.ReadShort(), 0x1234);
    EXPECT_TRUE(b.ReadBoolean());
    EXPECT_TRUE(b.IsReadAtEnd());
}
