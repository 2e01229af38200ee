// The first image of a GIF file, with the system's own LZW decoder.
#include <array>
#include <cstring>

#include "resources/ImageLib.h"
#include "resources/ImageReader.h"

namespace ImageLib {

// One data sub-block: a count byte, then that many bytes. 0 when the count cannot be read;
// a sub-block cut short by the end of the file counts only the bytes that arrived.
int ReadGIFBytes(PakFileHandle* file, uint8_t* buffer) {
    uint8_t count = 0;
    if (Lumo::PakFRead(&count, 1, 1, file) != 1) return 0;
    return static_cast<int>(Lumo::PakFRead(buffer, 1, count, file));
}

namespace {

constexpr int kTableSize = 4096;
constexpr uint32_t kOutOfTableColor = 0xFF000000;  // indices the colour table lacks

bool ReadColorTable(PakFileHandle* file, int flags, std::array<uint32_t, 256>& table) {
    int entries = 2 << (flags & 7);
    uint8_t rgb[256 * 3];
    if (Lumo::PakFRead(rgb, 3, entries, file) != static_cast<size_t>(entries)) return false;
    table.fill(kOutOfTableColor);
    for (int i = 0; i < entries; ++i)
        table[i] = 0xFF000000u | (rgb[i * 3] << 16) | (rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2];
    return true;
}

// Reads the LZW data after the minimum code size and fills the pixels row by row in the
// order the interlace flag gives. Rows the data does not reach keep their zeros.
class LzwDecoder {
public:
    LzwDecoder(PakFileHandle* file, int minCodeSize)
        : mFile(file),
          mMinCodeSize(minCodeSize),
          mClear(1 << minCodeSize),
          mEnd(mClear + 1) {
        for (int i = 0; i < mClear; ++i) {
            mPrefix[i] = 0;
            mSuffix[i] = static_cast<uint8_t>(i);
        }
        Reset();
    }

    // The next colour index, or -1 once the data has ended.
    int NextIndex() {
        while (mStackTop == 0) {
            if (!ProduceCode()) return -1;
        }
        return mStack[--mStackTop];
    }

private:
    void Reset() {
        mWidth = mMinCodeSize + 1;
        mMask = (1 << mWidth) - 1;
        mNextFree = mClear + 2;
        mOldCode = -1;
    }

    bool ReadCode(int& code) {
        while (mBitCount < mWidth) {
            if (mBlockPos == mBlockLength) {
                mBlockLength = ReadGIFBytes(mFile, mBlock);
                mBlockPos = 0;
                if (mBlockLength == 0) return false;
            }
            mBits |= static_cast<uint32_t>(mBlock[mBlockPos++]) << mBitCount;
            mBitCount += 8;
        }
        code = static_cast<int>(mBits & static_cast<uint32_t>(mMask));
        mBits >>= mWidth;
        mBitCount -= mWidth;
        return true;
    }

    // Decodes one code onto the output stack; false ends the decoding.
    bool ProduceCode() {
        int code;
        if (!ReadCode(code)) return false;
        if (code > mNextFree || code == mEnd) return false;
        if (code == mClear) {
            Reset();
            return true;
        }
        if (mOldCode < 0) {
            // Only a literal may follow a clear; anything else would chain an entry to
            // itself.
            if (code >= mClear) return false;
            mStack[mStackTop++] = mSuffix[code];
            mOldCode = code;
            mFirst = code;
            return true;
        }
        int incoming = code;
        if (code >= mNextFree) {
            mStack[mStackTop++] = static_cast<uint8_t>(mFirst);
            code = mOldCode;
        }
        while (code >= mClear) {
            if (mStackTop >= kTableSize) return false;
            mStack[mStackTop++] = mSuffix[code];
            code = mPrefix[code];
        }
        mFirst = mSuffix[code];
        if (mNextFree >= kTableSize) return false;
        mStack[mStackTop++] = static_cast<uint8_t>(mFirst);
        mPrefix[mNextFree] = static_cast<uint16_t>(mOldCode);
        mSuffix[mNextFree] = static_cast<uint8_t>(mFirst);
        ++mNextFree;
        if ((mNextFree & mMask) == 0 && mNextFree < kTableSize) {
            ++mWidth;
            mMask += mNextFree;
        }
        mOldCode = incoming;
        return true;
    }

    PakFileHandle* mFile;
    const int mMinCodeSize;
    const int mClear;
    const int mEnd;
    int mWidth = 0;
    int mMask = 0;
    int mNextFree = 0;
    int mOldCode = -1;
    int mFirst = 0;
    uint32_t mBits = 0;
    int mBitCount = 0;
    uint8_t mBlock[256] = {};
    int mBlockLength = 0;
    int mBlockPos = 0;
    uint16_t mPrefix[kTableSize] = {};
    uint8_t mSuffix[kTableSize] = {};
    uint8_t mStack[kTableSize + 1] = {};
    int mStackTop = 0;
};

// The rows in file order: top to bottom, or the four interlace passes.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(height);
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
    return rows;
}

}  // namespace

std::unique_ptr<Image> ReadGIF(const std::string& path) {
    PakFilePtr file = OpenImageFile(path);
    if (!file) return nullptr;
    PakFileHandle* f = file.get();

    uint8_t signature[6];
    if (Lumo::PakFRead(signature, 1, 6, f) != 6) return nullptr;
    if (memcmp(signature, "GIF87", 5) != 0 && memcmp(signature, "GIF89", 5) != 0)
        return nullptr;

    uint8_t screen[7];
    if (Lumo::PakFRead(screen, 1, 7, f) != 7) return nullptr;
    // Without any table every index shows as opaque black.
    std::array<uint32_t, 256> globalTable;
    globalTable.fill(kOutOfTableColor);
    if ((screen[4] & 0x80) && !ReadColorTable(f, screen[4], globalTable)) return nullptr;

    int transparent = -1;
    uint8_t block[256];
    for (;;) {
        uint8_t byte;
        if (Lumo::PakFRead(&byte, 1, 1, f) != 1 || byte == ';') return nullptr;
        if (byte == ',') break;
        if (byte != '!') continue;
        uint8_t label;
        if (Lumo::PakFRead(&label, 1, 1, f) != 1) return nullptr;
        uint8_t lastBlock[256] = {};
        int lastCount = 0;
        while (int count = ReadGIFBytes(f, block)) {
            memcpy(lastBlock, block, count);
            lastCount = count;
        }
        // Graphic control: flags, delay (2 bytes), transparent index.
        if (label == 0xF9 && lastCount >= 4 && (lastBlock[0] & 1)) transparent = lastBlock[3];
    }

    uint8_t descriptor[9];
    if (Lumo::PakFRead(descriptor, 1, 9, f) != 9) return nullptr;
    int width = descriptor[4] | (descriptor[5] << 8);
    int height = descriptor[6] | (descriptor[7] << 8);
    int flags = descriptor[8];
    if (!IsAcceptedSize(width, height)) return nullptr;

    std::array<uint32_t, 256> localTable;
    const std::array<uint32_t, 256>* table = &globalTable;
    if (flags & 0x80) {
        if (!ReadColorTable(f, flags, localTable)) return nullptr;
        table = &localTable;
    }

    uint8_t minCodeSize;
    if (Lumo::PakFRead(&minCodeSize, 1, 1, f) != 1) return nullptr;
    // Above 11 the clear and end codes would not fit the 4096-entry tables.
    if (minCodeSize < 1 || minCodeSize > 11) return nullptr;
    // A code gives at most a table's length of pixels and takes at least one bit per
    // doubling of the table, so a 12-bit code yielding 4096 pixels is the most any byte of
    // data can deliver. A header asking for more than the rest of the file could fill is
    // refused before its pixels are allocated.
    constexpr long long kMaxPixelsPerByte = (kTableSize + 1) * 8 / 12 + 1;
    if (static_cast<long long>(width) * height > RemainingBytes(f) * kMaxPixelsPerByte)
        return nullptr;

    std::vector<uint32_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height));
    auto decoder = std::make_unique<LzwDecoder>(f, minCodeSize);
    for (int y : RowOrder(height, (flags & 0x40) != 0)) {
        uint32_t* row = bits.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            int index = decoder->NextIndex();
            if (index < 0) return std::make_unique<Image>(width, height, std::move(bits));
            row[x] = index == transparent ? 0 : (*table)[index];
        }
    }
    return std::make_unique<Image>(width, height, std::move(bits));
}

}  // namespace ImageLib
