// Reader of the descriptor language: commands made of a command word and parameters, each
// parameter a token or a parenthesised list. Subclasses interpret the commands.
#pragma once
#include "fonts/DataElement.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {

class DescParser {
public:
    // Option bits.
    enum {
        OPT_SEMICOLON_ENDS_COMMAND = 1,  // a ';' outside quotes ends a command
        OPT_UNINDENTED_LINE_STARTS_COMMAND = 2,
    };

    DescParser() = default;
    virtual ~DescParser() = default;
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;

    // Stores the message and fails.
    virtual bool Error(const std::string& message);
    // The definition of the name (any letter case), or null.
    virtual DataElement* LookupDefinition(const std::string& name);
    virtual bool RunCommand(ListDataElement* command) = 0;

    // Reads and runs a whole file; false when it cannot be opened or a command fails.
    bool ReadDescriptorFile(const std::string& path);
    bool RunCommandText(const std::string& text);
    // Lists nest at most this deep, so that reading, copying and freeing them, all
    // recursive, stay far from the end of the stack; real descriptors use two or three.
    static constexpr int kMaxListDepth = 64;

    // Appends the tokens of the text to the list. Nested calls share the position; a null
    // position starts at 0. The depth counts the lists around the list.
    bool TokenizeToList(const std::string& text, ListDataElement* list, bool nested, int* position,
                        int depth = 0);

    static bool IsLiteralToken(const std::string& text);
    static std::string Unquote(const std::string& text);
    static std::string ElementToText(const DataElement* element);

    // Copies the source into out with quotes removed and names replaced by their definitions.
    bool ResolveToList(const ListDataElement* source, ListDataElement* out);
    bool ResolveToString(const DataElement* element, std::string* out);
    bool GetValueAsStringList(const DataElement* element, std::vector<std::string>* out);
    bool GetValueAsList(const DataElement* element, ListDataElement* out);
    bool ResolveToIntList(const DataElement* element, std::vector<int>* out);
    bool ResolveToNumberList(const DataElement* element, std::vector<double>* out);

    int mOptions = OPT_SEMICOLON_ENDS_COMMAND;
    std::string mErrorText;
    int mCurrentLine = 0;  // line on which the running command began; 0 outside a file
    std::string mCurrentCommand;
    // Keyed by the upper-cased name.
    std::map<std::string, std::unique_ptr<DataElement>> mDefinitions;

private:
    bool ResolveToList(const ListDataElement* source, ListDataElement* out, int depth);
};

}  // namespace Lumo
