/*
 * Reads XML-like input one item at a time, keeping the path of open elements between calls.
 * OpenFile picks a character reader from the file's signature and resets the parse state.
 * NextElement then draws characters through NextChar: pushed-back characters come first, then the
 * chosen reader. Text ends when a '<' is read, and that '<' is pushed back so the next call starts
 * a tag with it. A self-closed tag pushes back a made-up end tag, which the next call reads like
 * any other end tag.
 */
#include "resources/XMLParser.h"

#include "platform/Cp1251.h"
#include "resources/PakFile.h"
#include "base/CommonUtils.h"

namespace Lumo {

namespace {

// The 8-bit form of a character kept in names, text and instructions: its Windows-1251
// byte, or its low byte when the code page has none.
uint8_t LowByte(char16_t c)
{
    // A character the conversion maps to a negative value keeps its low byte, so U+4E2D would
    // become 0x2D.
    int byte = plat::UnicodeToCp1251(c);
    return static_cast<uint8_t>(byte >= 0 ? byte : c & 0xFF);
}

// The character of one byte of a one-byte file (or of a synthesized end tag). The one byte
// the code page leaves unassigned stays itself, so names and text keep it.
char16_t ByteToChar(uint8_t byte)
{
    // The 0xFFFD check lets the code page's unassigned byte come back as its own value rather than
    // as the replacement character.
    char32_t unicode = plat::Cp1251ToUnicode(byte);
    return static_cast<char16_t>(unicode == 0xFFFD ? byte : unicode);
}

bool IsSpaceByte(uint8_t b)
{
    // Tab, line feed, vertical tab, form feed, carriage return and space. It is tested on LowByte
    // of a character, not on the character itself.
    return b == ' ' || (b >= 0x09 && b <= 0x0D);
}

bool IsWideSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool EndsWith(const std::string& text, char c)
{
    return !text.empty() && text.back() == c;
}

}  // namespace

XMLParser::XMLParser() = default;

XMLParser::~XMLParser()
{
    // The parser owns the handle from OpenFile until the next OpenFile or destruction.
    if (mFile)
        PakFClose(mFile);
}

void XMLParser::Fail(const std::string& text)
{
    // Only the latest message is kept. Fail does not stop parsing by itself: each caller returns
    // false after it.
    mErrorText = text;
    mHasFailed = true;
}

void XMLParser::Init()
{
    mSection.clear();
    // Lines are counted from 1 and advanced on each line feed read.
    mLineNum = 1;
    mErrorText.clear();
    mHasFailed = false;
    // The readers skip a signature only while this is set, so it must be reset for each new file.
    mFirstChar = true;
    mByteSwap = false;
}

void XMLParser::AddAttribute(XMLElement* element, const std::string& name, const std::string& value)
{
    // A repeated attribute name replaces the earlier value.
    element->mAttributes[name] = value;
}

bool XMLParser::OpenFile(const std::string& fileName)
{
    if (mFile)
        PakFClose(mFile);
    // Characters pushed back from the previous file must not leak into this one.
    mPushBack.clear();
    mFile = PakFOpen(fileName.c_str(), "r");
    if (!mFile) {
        Fail("Unable to open file " + fileName);
        mLineNum = 0;
        return false;
    }
    PakFSeek(mFile, 0, SEEK_END);
    long size = PakFTell(mFile);
    PakFSeek(mFile, 0, SEEK_SET);

    // The signature is read with the block read and the file rewound: the character read
    // of an archive skips carriage returns, so pushing back could not restore the start.
    uint8_t head[3] = {};
    // Files shorter than two bytes get no signature check and are read as single bytes.
    size_t got = size >= 2 ? PakFRead(head, 1, size >= 3 ? 3 : 2, mFile) : 0;
    mReader = &XMLParser::ReadByteChar;
    // FF FE and FE FF both select the UTF-16 reader; the reader itself works out the byte order
    // from the same two bytes.
    if (got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        mReader = &XMLParser::ReadUTF16Char;
    else if (got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        mReader = &XMLParser::ReadUTF8Char;
    // The rewind means the signature is read again as the first character. The UTF-8 and UTF-16
    // readers drop it there.
    PakFSeek(mFile, 0, SEEK_SET);

    mFileName = fileName;
    Init();
    return true;
}

bool XMLParser::ReadByte(uint8_t& byte)
{
    return mFile && PakFRead(&byte, 1, 1, mFile) == 1;
}

XMLParser::CharResult XMLParser::ReadByteChar(char16_t& c)
{
    uint8_t byte;
    if (!ReadByte(byte))
        return CharResult::End;
    // Clearing the flag here keeps it consistent for all readers, although this reader never
    // checks it.
    mFirstChar = false;
    c = ByteToChar(byte);
    return CharResult::Char;
}

XMLParser::CharResult XMLParser::ReadUTF8Char(char16_t& c)
{
    for (;;) {
        uint8_t lead;
        if (!ReadByte(lead))
            return CharResult::End;
        uint32_t value;
        // Bytes below 0x80 are the character itself; a stray continuation byte (10xxxxxx) matches
        // no lead pattern and is an error.
        if (lead < 0x80) {
            value = lead;
        } else {
            int length;
            if ((lead & 0xE0) == 0xC0) {
                length = 2;
                value = lead & 0x1F;
            } else if ((lead & 0xF0) == 0xE0) {
                length = 3;
                value = lead & 0x0F;
            } else if ((lead & 0xF8) == 0xF0) {
                length = 4;
                value = lead & 0x07;
            } else if ((lead & 0xFC) == 0xF8) {
                length = 5;
                value = lead & 0x03;
            } else {
                return CharResult::Error;
            }
            uint8_t second = 0;
            for (int i = 1; i < length; ++i) {
                uint8_t next;
                // A missing or non-continuation byte inside a sequence is an error, not the end of
                // input.
                if (!ReadByte(next) || (next & 0xC0) != 0x80)
                    return CharResult::Error;
                if (i == 1)
                    second = next;
                value = (value << 6) | (next & 0x3F);
            }
            // A sequence is overlong when a shorter one could hold the value. For example, C0 AF
            // gives (lead & 0x3E) == 0 for length 2, and E0 followed by a second byte below 0xA0
            // fails the length-3 test.
            bool overlong = (length == 2 && (lead & 0x3E) == 0) ||
                            (length == 3 && (lead & 0x1F) == 0 && (second & 0x20) == 0) ||
                            (length == 4 && (lead & 0x0F) == 0 && (second & 0x30) == 0) ||
                            (length == 5 && (lead & 0x07) == 0 && (second & 0x38) == 0);
            // Surrogate code points and the noncharacters FFFE and FFFF are rejected even when
            // well formed.
            if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
                return CharResult::Error;
        }
        bool first = mFirstChar;
        mFirstChar = false;
        // Only the very first character may be a skipped signature; a later U+FEFF is returned as
        // text.
        if (first && value == 0xFEFF)
            continue;
        c = static_cast<char16_t>(value);
        return CharResult::Char;
    }
}

XMLParser::CharResult XMLParser::ReadUTF16Char(char16_t& c)
{
    auto readUnit = [this](char16_t& unit) {
        uint8_t b[2];
        if (!mFile || PakFRead(b, 1, 2, mFile) != 2)
            return false;
        // Units are little-endian unless the signature asked for a swap.
        unit = static_cast<char16_t>(mByteSwap ? (b[0] << 8) | b[1] : b[0] | (b[1] << 8));
        return true;
    };
    char16_t unit;
    if (!readUnit(unit))
        return CharResult::End;
    if (mFirstChar) {
        mFirstChar = false;
        // FF FE read little-endian gives 0xFEFF, so no swap. FE FF gives 0xFFFE, so every later
        // unit is swapped. For example, 00 3C then reads as 0x003C, '<'.
        if (unit == 0xFEFF || unit == 0xFFFE) {
            mByteSwap = unit == 0xFFFE;
            if (!readUnit(unit))
                return CharResult::End;
        }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        char16_t second;
        // A high surrogate that is not followed by a low one ends the input rather than failing.
        if (!readUnit(second) || second < 0xDC00 || second > 0xDFFF)
            return CharResult::End;
        unit = static_cast<char16_t>(0x10000 + (((unit & 0x27FF) << 10) | (second & 0x23FF)));
    }
    c = unit;
    return CharResult::Char;
}

XMLParser::CharResult XMLParser::NextChar(char16_t& c)
{
    // The push-back is a stack: the last character pushed is returned first.
    if (!mPushBack.empty()) {
        c = mPushBack.back();
        mPushBack.pop_back();
        return CharResult::Char;
    }
    // The chosen reader is called through a member pointer, so OpenFile's choice applies to every
    // read after the push-back is empty.
    return (this->*mReader)(c);
}

bool XMLParser::NextElement(XMLElement* element)
{
    for (;;) {
        // The element is cleared on each pass because comments loop back here and reuse it.
        element->mType = XMLElement::TYPE_NONE;
        // For a start tag this is the parent path; for an end tag it still includes the element
        // being closed.
        element->mSection = mSection;
        element->mValue.clear();
        element->mInstruction.clear();
        element->mAttributes.clear();

        int& kind = element->mType;
        std::string& value = element->mValue;
        bool pendingSpace = false;
        bool inQuote = false;
        bool quoteClosed = false;
        bool inAttributes = false;
        bool inValue = false;
        std::u16string attrName;
        std::u16string attrValue;
        std::string lastAddedName;

        // Adds the pending attribute; returns its 8-bit name.
        auto addPending = [&]() {
            // Names and values are entity-decoded while still wide, then narrowed.
            std::string name = WideToNarrow(DecodeXmlEntitiesWide(attrName));
            AddAttribute(element, name, WideToNarrow(DecodeXmlEntitiesWide(attrValue)));
            attrName.clear();
            attrValue.clear();
            lastAddedName.clear();
            inValue = false;
            return name;
        };

        // Routes one character of text, an end-tag name, or a start tag's name and attributes.
        auto take = [&](char16_t c) {
            if (kind == XMLElement::TYPE_NONE)
                kind = XMLElement::TYPE_TEXT;
            // Text and end-tag names collapse each run of blanks into one space. Leading and
            // trailing blanks are dropped, because a pending space is only set once the value is
            // non-empty and is only written before a later character.
            if (kind == XMLElement::TYPE_END || kind == XMLElement::TYPE_TEXT) {
                if (pendingSpace) {
                    value += ' ';
                    pendingSpace = false;
                }
                value += static_cast<char>(LowByte(c));
                return;
            }
            if (pendingSpace) {
                // The first blank in a start tag ends its name. A later blank followed by anything
                // but '=' adds a bare name with an empty value: '<opt checked x="1">' gives
                // checked="".
                if (!inAttributes)
                    inAttributes = true;  // the blank ends the tag name
                else if (!inValue) {
                    if (c != '=' && !attrName.empty())
                        addPending();  // a name without a value
                } else if (!attrValue.empty() || quoteClosed) {
                    addPending();
                }
                pendingSpace = false;
            }
            if (!inAttributes) {
                value += static_cast<char>(LowByte(c));
            } else if (c == '=' && !inQuote) {
                inValue = true;
                quoteClosed = false;
            } else if (inValue) {
                attrValue += c;
            } else {
                attrName += c;
            }
        };

        bool finished = false;
        while (!finished) {
            char16_t c;
            CharResult got = NextChar(c);
            if (got != CharResult::Char) {
                // Running out of characters between items returns false with no error; running out
                // inside an item fails.
                if (got == CharResult::Error)
                    Fail("Illegal Character");
                if (kind != XMLElement::TYPE_NONE)
                    Fail("Unexpected End of File");
                return false;
            }
            if (c == 0x0A)
                ++mLineNum;
            uint8_t low = LowByte(c);

            if (kind == XMLElement::TYPE_COMMENT) {
                std::string& text = element->mInstruction;
                text += static_cast<char>(low);
                size_t n = text.size();
                // A comment ends at "-->", and those three characters are removed from its text.
                if (c == '>' && n >= 3 && text[n - 2] == '-' && text[n - 3] == '-') {
                    text.erase(n - 3);
                    finished = true;
                }
                continue;
            }
            if (kind == XMLElement::TYPE_INSTRUCTION) {
                std::string& target =
                    (!element->mInstruction.empty() || IsWideSpace(c)) ? element->mInstruction : value;
                target += static_cast<char>(low);
                size_t n = target.size();
                if (c == '>' && n >= 2 && target[n - 2] == '?') {
                    // The closing "?>" is removed from whichever string it ended up in.
                    target.erase(n - 2);
                    finished = true;
                }
                continue;
            }

            if (c == '"') {
                inQuote = !inQuote;
                // The quote itself is kept in text but not in tag attributes. Inside quotes,
                // blanks and '<' or '>' are taken as they are.
                if (kind == XMLElement::TYPE_NONE || kind == XMLElement::TYPE_TEXT)
                    take(c);
                if (!inQuote)
                    quoteClosed = true;
            } else if (inQuote) {
                take(c);
            } else if (c == '<') {
                if (kind == XMLElement::TYPE_TEXT) {
                    // The '<' starts the next item, so it is pushed back and the text is returned.
                    mPushBack.push_back(c);
                    finished = true;
                } else if (kind == XMLElement::TYPE_NONE) {
                    kind = XMLElement::TYPE_START;
                } else {
                    Fail("Unexpected '<'");
                    return false;
                }
            } else if (c == '>') {
                if (kind == XMLElement::TYPE_START) {
                    bool emptyElement = false;
                    // '<a b="c" />' leaves "/" as a pending name: the blank after the closing
                    // quote added b, then '/' started a new name.
                    if (attrName == u"/") {
                        emptyElement = true;
                    } else {
                        bool closedHere = false;
                        if (!attrName.empty()) {
                            std::string name = addPending();
                            lastAddedName = name;
                            closedHere = true;
                        }
                        std::string* lastValue =
                            lastAddedName.empty() ? nullptr : &element->mAttributes[lastAddedName];
                        // '<a b=c/>' puts the slash at the end of b's value, and '<br/>' puts it
                        // at the end of the tag name. Either way it is stripped and the tag counts
                        // as self-closing.
                        if (lastValue && EndsWith(*lastValue, '/')) {
                            lastValue->pop_back();
                            *lastValue = DecodeXmlEntities(*lastValue);
                            emptyElement = true;
                        } else if (!closedHere && EndsWith(value, '/')) {
                            value.pop_back();
                            emptyElement = true;
                        }
                    }
                    if (emptyElement) {
                        // The next call reads the matching end tag.
                        std::string endTag = "</" + value + ">";
                        // Pushed in reverse so NextChar returns '<' first.
                        for (auto it = endTag.rbegin(); it != endTag.rend(); ++it)
                            mPushBack.push_back(ByteToChar(static_cast<uint8_t>(*it)));
                        attrName.clear();
                    }
                    // The section is extended even for a self-closing tag, because the pushed-back
                    // end tag removes the name again.
                    if (!mSection.empty())
                        mSection += '/';
                    mSection += value;
                    finished = true;
                } else if (kind == XMLElement::TYPE_END) {
                    size_t slash = mSection.rfind('/');
                    if (slash == std::string::npos && mSection.empty()) {
                        Fail("Unexpected End");
                        return false;
                    }
                    // With mSection "a/b", '</b>' compares against "b" and leaves "a". With
                    // mSection "a", the whole section is cleared.
                    std::string open = slash == std::string::npos ? mSection : mSection.substr(slash + 1);
                    if (open != value) {
                        Fail("End '" + value + "' Doesn't Match Start '" + open + "'");
                        return false;
                    }
                    mSection.erase(slash == std::string::npos ? 0 : slash);
                    finished = true;
                } else {
                    Fail("Unexpected '>'");
                    return false;
                }
            } else if (c == '/' && kind == XMLElement::TYPE_START && value.empty()) {
                kind = XMLElement::TYPE_END;
            } else if (c == '?' && kind == XMLElement::TYPE_START && value.empty()) {
                kind = XMLElement::TYPE_INSTRUCTION;
            } else if (IsSpaceByte(low)) {
                if (!value.empty())
                    pendingSpace = true;
                // A comment is recognized when a blank follows the name "!--".
                if (kind == XMLElement::TYPE_START && value == "!--")
                    kind = XMLElement::TYPE_COMMENT;
            } else if (c <= 0x20) {
                // Control characters other than the blanks above fail the parse.
                Fail("Illegal Character");
                return false;
            } else {
                take(c);
            }
        }

        if (!attrName.empty())
            addPending();
        // Entities in tag names, text and instruction targets are decoded only here, after the
        // item is complete.
        value = DecodeXmlEntities(value);
        // Comments are never returned: the loop starts a new item.
        if (kind != XMLElement::TYPE_COMMENT)
            return true;
    }
}

}  // namespace Lumo
