// A small, forgiving XML reader: one item at a time (start tag with attributes, end tag,
// text, processing instruction), with the path of open elements, matching end tags, a few
// entities and line counting. No DTD, CDATA, numeric references or single-quoted values.
// Files come through the pak-aware file functions; UTF-16 and UTF-8 files are recognized by
// their signature, anything else is read as Windows-1251.
#pragma once
#include "resources/PakInterface.h"

#include <map>
#include <string>
#include <vector>

namespace Lumo {

class XMLElement {
public:
    enum {
        TYPE_NONE = 0,
        TYPE_START = 1,
        TYPE_END = 2,
        TYPE_TEXT = 3,
        TYPE_INSTRUCTION = 4,
        TYPE_COMMENT = 5,  // read past, never returned
    };

    int mType = TYPE_NONE;
    std::string mSection;      // open elements when the item began, joined by '/'
    std::string mValue;        // tag name, text, or instruction target
    std::string mInstruction;  // the rest of an instruction, from the blank after its target
    std::map<std::string, std::string> mAttributes;
};

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    bool OpenFile(const std::string& fileName);
    // The next item; false at the end of the input (empty error text) or on an error.
    bool NextElement(XMLElement* element);

    std::string GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    std::string GetFileName() const { return mFileName; }
    bool HasFailed() const { return mHasFailed; }

private:
    enum class CharResult { Char, End, Error };
    using CharReader = CharResult (XMLParser::*)(char16_t& c);

    CharResult ReadByteChar(char16_t& c);
    CharResult ReadUTF8Char(char16_t& c);
    CharResult ReadUTF16Char(char16_t& c);
    bool ReadByte(uint8_t& byte);
    CharResult NextChar(char16_t& c);

    void Fail(const std::string& text);
    void Init();
    void AddAttribute(XMLElement* element, const std::string& name, const std::string& value);

    std::string mFileName;
    std::string mErrorText;
    int mLineNum = 0;
    bool mHasFailed = false;
    PakFileHandle* mFile = nullptr;
    std::vector<char16_t> mPushBack;  // read before the file, last pushed first
    std::string mSection;
    CharReader mReader = &XMLParser::ReadByteChar;
    bool mFirstChar = true;
    bool mByteSwap = false;
};

}  // namespace Lumo
