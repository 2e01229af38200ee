/*
 * Reads descriptor files into DataElement trees and resolves their values. ReadDescriptorFile
 * gathers command texts character by character, and RunCommandText tokenizes each into a nested
 * list for RunCommand. The Resolve and GetValue methods turn arguments into plain values,
 * replacing names by entries of the definitions map. Most failures store a message through Error
 * and return false; some return false without touching it.
 */
#include "fonts/DescParser.h"

#include "resources/PakFile.h"
#include "base/CommonUtils.h"

#include <algorithm>

namespace Lumo {

namespace {

// Any of these ends a token; a run of them makes no empty tokens.
bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == ',';
}

bool IsQuote(char c)
{
    return c == '\'' || c == '"';
}

bool IsNumberStart(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

// Lists, counting the element itself; a token has none. Bounded by kMaxListDepth, as every
// list is.
int ListDepth(const DataElement* element)
{
    // E.g. a list holding a token and a one-token list has depth 2.
    if (!element->mIsList)
        return 0;
    int deepest = 0;
    for (const auto& child : static_cast<const ListDataElement*>(element)->mElements)
        deepest = std::max(deepest, ListDepth(child.get()));
    return deepest + 1;
}

}  // namespace

bool DescParser::Error(const std::string& message)
{
    mErrorText = message;
    return false;
}

DataElement* DescParser::LookupDefinition(const std::string& name)
{
    // The name is uppercased before the lookup, so "font" and "FONT" find the same definition.
    auto it = mDefinitions.find(UppercaseCopy(name));
    return it == mDefinitions.end() ? nullptr : it->second.get();
}

bool DescParser::ReadDescriptorFile(const std::string& path)
{
    mCurrentLine = 0;
    mErrorText.clear();
    PakFileHandle* file = PakFOpen(path.c_str(), "r");
    // A file that cannot be opened fails with the error text left empty, as it was just cleared.
    if (!file)
        return false;

    bool ok = true;
    int lineCount = 0;
    // Holds the first character of an unindented line that starts the next command, so the inner
    // loop can stop without losing it.
    int pushedBack = -1;
    // Through the archive the end test turns true as soon as the last byte is read, so a
    // pushed-back character still owes its command.
    while (ok && (pushedBack >= 0 || !PakFEof(file))) {
        bool inComment = false;
        bool atLineStart = true;
        bool inSingleQuotes = false;
        bool inDoubleQuotes = false;
        bool escapePending = false;
        bool lineIndented = false;
        for (;;) {
            int ch;
            if (pushedBack >= 0) {
                ch = pushedBack;
                pushedBack = -1;
            } else {
                ch = PakFGetC(file);
                // A negative value ends the file; the text gathered so far still runs as a
                // command.
                if (ch < 0)
                    break;
            }
            if (ch == '\r')
                continue;
            if (ch == '\n')
                ++lineCount;
            if (atLineStart) {
                // Leading blanks mark the line indented and are dropped; empty lines are skipped
                // whole.
                if (ch == ' ' || ch == '\t') {
                    lineIndented = true;
                    continue;
                }
                if (ch == '\n')
                    continue;
                // With OPT_UNINDENTED_LINE_STARTS_COMMAND, in "FONT a\n  b\nLAYER c" the indented
                // b continues FONT, while L ends it and opens the next command.
                if ((mOptions & OPT_UNINDENTED_LINE_STARTS_COMMAND) && !lineIndented &&
                    !mCurrentCommand.empty()) {
                    pushedBack = ch;
                    break;
                }
                // Only a '#' as a line's first non-blank opens a comment; one later in the line
                // stays text.
                if (ch == '#')
                    inComment = true;
                atLineStart = false;
            } else if (ch == '\n') {
                // The newline ending a comment is dropped; any other newline stays in the text,
                // where the tokenizer treats it as a separator.
                lineIndented = false;
                atLineStart = true;
                if (inComment) {
                    inComment = false;
                    continue;
                }
            }
            if (inComment)
                continue;
            // Inside quotes a backslash is held and written back with the next character, so the
            // escape reaches the tokenizer and an escaped quote toggles no state here.
            if (ch == '\\' && (inSingleQuotes || inDoubleQuotes) && !escapePending) {
                escapePending = true;
                continue;
            }
            if (!escapePending) {
                if (ch == '\'' && !inDoubleQuotes)
                    inSingleQuotes = !inSingleQuotes;
                else if (ch == '"' && !inSingleQuotes)
                    inDoubleQuotes = !inDoubleQuotes;
            }
            // With OPT_SEMICOLON_ENDS_COMMAND, a ';' outside quotes ends the command and is not
            // stored.
            if ((mOptions & OPT_SEMICOLON_ENDS_COMMAND) && ch == ';' && !inSingleQuotes &&
                !inDoubleQuotes)
                break;
            if (escapePending) {
                mCurrentCommand += '\\';
                escapePending = false;
            }
            if (mCurrentCommand.empty())
                mCurrentLine = lineCount + 1;
            mCurrentCommand += static_cast<char>(ch);
        }
        // A failing command stops the outer loop; later commands are not read.
        if (!mCurrentCommand.empty() && !RunCommandText(mCurrentCommand))
            ok = false;
        mCurrentCommand.clear();
    }

    mCurrentCommand.clear();
    mCurrentLine = 0;
    PakFClose(file);
    return ok;
}

bool DescParser::RunCommandText(const std::string& text)
{
    ListDataElement command;
    if (!TokenizeToList(text, &command, false, nullptr))
        return false;
    if (command.Size() == 0)
        return true;
    if (command.At(0)->mIsList)
        return Error("Missing Command");
    return RunCommand(&command);
}

bool DescParser::TokenizeToList(const std::string& text, ListDataElement* list, bool nested,
                                int* position, int depth)
{
    int freshPosition = 0;
    // A nested call shares its parent's position, so the parent resumes just after the ')' that
    // closed the sublist.
    int& pos = position ? *position : freshPosition;
    bool inSingleQuotes = false;
    bool inDoubleQuotes = false;
    bool escapePending = false;
    SingleDataElement* token = nullptr;

    // Tokens are created on their first character; quote characters are kept, so Unquote and
    // IsLiteralToken still see them.
    auto add = [&](char c) {
        if (!token) {
            token = new SingleDataElement();
            list->Append(token);
        }
        token->mText += c;
    };

    while (pos < static_cast<int>(text.size())) {
        const char c = text[pos++];
        if (escapePending) {
            add(c);
            escapePending = false;
            continue;
        }
        if (c == '\'' && !inDoubleQuotes)
            inSingleQuotes = !inSingleQuotes;
        else if (c == '"' && !inSingleQuotes)
            inDoubleQuotes = !inDoubleQuotes;

        if (c == '\\') {
            escapePending = true;
        } else if (!inSingleQuotes && !inDoubleQuotes) {
            // A ')' ends a nested call successfully; at top level it is an error.
            if (c == ')')
                return nested ? true : Error("Unexpected List End");
            if (c == '(') {
                // A '(' right after token characters, as in "a(b)", fails, as does a list whose
                // nesting would reach kMaxListDepth.
                if (token || depth + 1 >= kMaxListDepth)
                    return Error("Unexpected List Start");
                auto* sublist = new ListDataElement();
                list->Append(sublist);
                if (!TokenizeToList(text, sublist, true, &pos, depth + 1))
                    return false;
            } else if (!IsSeparator(c)) {
                add(c);
            } else {
                token = nullptr;
            }
        } else {
            add(c);
        }
    }

    // Ending inside quotes or an open list fails; e.g. "(a b" fails with "Unterminated List" from
    // the nested call.
    if (inSingleQuotes)
        return Error("Unterminated Single Quotes");
    if (inDoubleQuotes)
        return Error("Unterminated Double Quotes");
    if (nested)
        return Error("Unterminated List");
    return true;
}

bool DescParser::IsLiteralToken(const std::string& text)
{
    return !text.empty() && (IsNumberStart(text[0]) || IsQuote(text[0]));
}

std::string DescParser::Unquote(const std::string& text)
{
    // Only the starting quote kind is special: each is dropped, and a doubled one leaves a single
    // copy, so 'it''s' becomes it's.
    if (text.empty() || !IsQuote(text[0]))
        return text;
    const char q = text[0];
    std::string out;
    bool previousWasQuote = false;
    for (char c : text) {
        if (c == q) {
            if (previousWasQuote)
                out += q;
            previousWasQuote = true;
        } else {
            out += c;
            previousWasQuote = false;
        }
    }
    return out;
}

std::string DescParser::ElementToText(const DataElement* element)
{
    // E.g. a list of a and of a list holding b and c gives "(a, (b, c))".
    if (!element->mIsList)
        return static_cast<const SingleDataElement*>(element)->mText;
    const auto* list = static_cast<const ListDataElement*>(element);
    std::string text = "(";
    for (size_t i = 0; i < list->Size(); ++i) {
        if (i > 0)
            text += ", ";
        text += ElementToText(list->At(i));
    }
    return text + ")";
}

bool DescParser::ResolveToList(const ListDataElement* source, ListDataElement* out)
{
    return ResolveToList(source, out, 0);
}

bool DescParser::ResolveToList(const ListDataElement* source, ListDataElement* out, int depth)
{
    // Appends to out: sublists resolved recursively, quoted tokens unquoted, numbers kept, other
    // tokens replaced by their definition, empty tokens dropped; on failure out keeps what was
    // already appended.
    for (const auto& element : source->mElements) {
        if (element->mIsList) {
            auto* sublist = new ListDataElement();
            out->Append(sublist);
            if (!ResolveToList(static_cast<const ListDataElement*>(element.get()), sublist,
                               depth + 1))
                return false;
            continue;
        }
        const std::string& text = static_cast<const SingleDataElement*>(element.get())->mText;
        if (text.empty())
            continue;
        if (IsQuote(text[0])) {
            out->Append(new SingleDataElement(Unquote(text)));
        } else if (IsNumberStart(text[0])) {
            out->Append(new SingleDataElement(text));
        } else {
            // Depth counts the lists already opened, so the check bounds the whole tree a
            // definition would produce.
            DataElement* definition = LookupDefinition(text);
            // Definitions made of definitions must not deepen without end.
            if (!definition || depth + 1 + ListDepth(definition) > kMaxListDepth)
                return Error("Unable to Dereference \"" + text + "\"");
            // The definition is cloned as stored, not resolved again, and the map keeps the
            // original.
            out->Append(definition->Clone());
        }
    }
    return true;
}

bool DescParser::ResolveToString(const DataElement* element, std::string* out)
{
    // A list or a list definition fails without error text; otherwise the definition's text, or
    // else the token's own, is returned unquoted.
    if (element->mIsList)
        return false;
    const std::string& text = static_cast<const SingleDataElement*>(element)->mText;
    if (const DataElement* definition = LookupDefinition(text)) {
        if (definition->mIsList)
            return false;
        *out = Unquote(static_cast<const SingleDataElement*>(definition)->mText);
    } else {
        *out = Unquote(text);
    }
    return true;
}

bool DescParser::GetValueAsStringList(const DataElement* element, std::vector<std::string>* out)
{
    // A list argument is resolved first; a token must name a list definition, whose items are
    // taken as stored, quotes included.
    out->clear();
    ListDataElement resolved;
    const ListDataElement* list = &resolved;
    if (element->mIsList) {
        if (!ResolveToList(static_cast<const ListDataElement*>(element), &resolved))
            return false;
    } else {
        const std::string& text = static_cast<const SingleDataElement*>(element)->mText;
        const DataElement* definition = LookupDefinition(text);
        if (!definition)
            return Error("Unable to Dereference \"" + text + "\"");
        if (!definition->mIsList)
            return false;
        list = static_cast<const ListDataElement*>(definition);
    }
    for (const auto& item : list->mElements) {
        // A nested list empties out and fails, so the caller never sees part of a list.
        if (item->mIsList) {
            out->clear();
            return false;
        }
        out->push_back(static_cast<const SingleDataElement*>(item.get())->mText);
    }
    return true;
}

bool DescParser::GetValueAsList(const DataElement* element, ListDataElement* out)
{
    // A list argument is resolved and appended to out; a token naming a list definition replaces
    // out's contents with an unresolved copy.
    if (element->mIsList)
        return ResolveToList(static_cast<const ListDataElement*>(element), out);
    const DataElement* definition =
        LookupDefinition(static_cast<const SingleDataElement*>(element)->mText);
    if (!definition || !definition->mIsList)
        return false;
    out->Assign(*static_cast<const ListDataElement*>(definition));
    return true;
}

// Reads the element as a list of texts and converts each; the first that does not parse
// fails the whole list.
template <typename T>
static bool ResolveToValues(DescParser& parser, const DataElement* element, std::vector<T>* out,
                            bool (*parse)(const std::string&, T&))
{
    // Out is emptied first; a text that fails to parse leaves out holding the values before it.
    out->clear();
    std::vector<std::string> texts;
    if (!parser.GetValueAsStringList(element, &texts))
        return false;
    for (const std::string& text : texts) {
        T value{};
        if (!parse(text, value))
            return false;
        out->push_back(value);
    }
    return true;
}

bool DescParser::ResolveToIntList(const DataElement* element, std::vector<int>* out)
{
    return ResolveToValues(*this, element, out, ParseInt);
}

bool DescParser::ResolveToNumberList(const DataElement* element, std::vector<double>* out)
{
    return ResolveToValues(*this, element, out, ParseDouble);
}

}  // namespace Lumo
