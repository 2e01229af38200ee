/*
 * Tests the descriptor parser through a subclass that records each command it is handed, together
 * with the line that command began on. Text reaches the parser in one of four ways: straight to
 * TokenizeToList or RunCommandText, from a scratch file written by WriteFile, or from inside a
 * mounted archive. The tests then compare the recorded command texts, their start lines and
 * mErrorText with the expected values. The groups cover tokenizing, splitting files into commands,
 * resolving defined names into values, and the kMaxListDepth bound on both tokenizing and
 * definitions built from other definitions.
 */
#include "fonts/DescParser.h"

#include "../resources/PakBuilder.h"
#include "resources/PakFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Lumo;

namespace {

// Records every command as text with the line it began on; fails on the word FAIL.
class RecordingParser : public DescParser {
public:
    // Stores the command's text form and mCurrentLine as they are at call time, so the file tests
    // can check which commands ran and where each one started.
    bool RunCommand(ListDataElement* command) override
    {
        commands.push_back(ElementToText(command));
        lines.push_back(mCurrentLine);
        // At(0) is the command word, because tokenizing rejects text whose first element is a
        // list. The FailingCommand test shows that returning Error's result stops the file and
        // leaves "failed" in mErrorText.
        if (ElementToText(command->At(0)) == "FAIL")
            return Error("failed");
        return true;
    }
    std::vector<std::string> commands;
    std::vector<int> lines;
};

// Opens in binary so "\r\n" reaches the reader unchanged. Tests that reuse a name overwrite the
// file: the loop in EmptyAndCommentOnlyFilesRunNothing writes empty.txt twice.
std::string WriteFile(const std::string& name, const std::string& text)
{
    std::filesystem::create_directories(TORVANEL_TEST_TMP);
    const std::string path = std::string(TORVANEL_TEST_TMP) + "/descparser_" + name;
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
    // closed before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Tokenizes only and runs no command, then renders the whole list, so "A 1 2" comes back as "(A,
// 1, 2)". Pass ok to also get the success flag.
std::string Tokens(const std::string& text, RecordingParser& parser, bool* ok = nullptr)
{
    ListDataElement list;
    const bool result = parser.TokenizeToList(text, &list, false, nullptr);
    if (ok)
        *ok = result;
    return DescParser::ElementToText(&list);
}

}  // namespace

// Quotes stay part of their token and a doubled quote stays doubled, because only Unquote
// collapses it. Empty text gives an empty list. A '#' inside a token is plain text at this level.
TEST(DescParserTokenize, SplitsTokensListsAndQuotes)
{
    struct Case { const char* text; const char* tokens; };
    const Case cases[] = {
        {"A 1 2", "(A, 1, 2)"},
        {"a,b\tc\nd", "(a, b, c, d)"},
        {"(a b)c", "((a, b), c)"},
        {"x (1 (2 3)) y", "(x, (1, (2, 3)), y)"},
        {"'a,b' \"c d\"", "('a,b', \"c d\")"},
        {"'it''s'", "('it''s')"},
        {"a\\ b", "(a b)"},           // a backslash takes the next character as it is
        {"'a\\\\b'", "('a\\b')"},      // a backslash pair inside quotes yields one backslash
        {"\\n", "(n)"},                // never an escape sequence
        {"[x] {y}", "([x], {y})"},
        {"", "()"},
        {"x#y", "(x#y)"},
    };
    for (const Case& c : cases) {
        RecordingParser parser;
        bool ok = false;
        EXPECT_EQ(Tokens(c.text, parser, &ok), c.tokens) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

// Each of these texts fails while being tokenized, before RunCommand is reached, so no command is
// recorded. "ab(c)" fails because a list opens straight after a token.
TEST(DescParserTokenize, ReportsMalformedText)
{
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"a )", "Unexpected List End"},
        {"ab(c)", "Unexpected List Start"},
        {"'abc", "Unterminated Single Quotes"},
        {"\"abc", "Unterminated Double Quotes"},
        {"(a (b)", "Unterminated List"},
        {"(x) y", "Missing Command"},
    };
    for (const Case& c : cases) {
        RecordingParser parser;
        EXPECT_FALSE(parser.RunCommandText(c.text)) << c.text;
        EXPECT_EQ(parser.mErrorText, c.message) << c.text;
        EXPECT_TRUE(parser.commands.empty());
    }
}

TEST(DescParserTokenize, NestingIsBoundedSoAHugeFileFailsInsteadOfOverflowingTheStack)
{
    // The command itself takes one list level. For example, with a bound of 4, "A" followed by
    // three nested lists passes and four nested lists fail.
    const int deepest = DescParser::kMaxListDepth - 1;  // lists inside the command's own
    RecordingParser parser;
    EXPECT_TRUE(parser.RunCommandText("A " + std::string(deepest, '(') + std::string(deepest, ')')));
    EXPECT_EQ(parser.commands.size(), 1u);

    RecordingParser tooDeep;
    EXPECT_FALSE(tooDeep.RunCommandText("A " + std::string(deepest + 1, '(') +
                                        std::string(deepest + 1, ')')));
    EXPECT_EQ(tooDeep.mErrorText, "Unexpected List Start");

    RecordingParser huge;
    // With 50000 opening parentheses and no closing ones, the depth bound trips first, so the
    // error is Unexpected List Start rather than Unterminated List, and no command runs.
    EXPECT_FALSE(huge.ReadDescriptorFile(WriteFile("nested.txt", "A " + std::string(50000, '('))));
    EXPECT_EQ(huge.mErrorText, "Unexpected List Start");
    EXPECT_TRUE(huge.commands.empty());
}

TEST(DescParserTokenize, UnquoteCollapsesDoubledQuotes)
{
    // Only the outer quotes are removed, and each doubled pair of the same quote collapses to one.
    // Four inner characters a""" thus become a"" followed by b.
    EXPECT_EQ(DescParser::Unquote("'it''s'"), "it's");
    EXPECT_EQ(DescParser::Unquote("\"a\"\"\"b\""), "a\"\"b");
    EXPECT_EQ(DescParser::Unquote("plain"), "plain");
    // These cases show that a leading sign or quote makes a token literal, while a plain name or
    // an empty string does not.
    EXPECT_TRUE(DescParser::IsLiteralToken("-1"));
    EXPECT_TRUE(DescParser::IsLiteralToken("+x"));
    EXPECT_TRUE(DescParser::IsLiteralToken("'q"));
    EXPECT_FALSE(DescParser::IsLiteralToken("name"));
    EXPECT_FALSE(DescParser::IsLiteralToken(""));
}

// A '#' starts a comment only where a command would begin. That covers the first line and text
// after "3);", but not the '#' after C, which becomes ordinary tokens of B.
TEST(DescParserFile, SplitsCommandsAndCountsLines)
{
    RecordingParser parser;
    const std::string path = WriteFile("split.txt",
        "# comment line\r\n"
        "\n"
        "A 1; B 2\n"
        "  C 'x;y' # not a comment\n"
        "D (1\n"
        "   2\n"
        "   3);  # comment after a command\n"
        "E \\\"q\n");
    EXPECT_TRUE(parser.ReadDescriptorFile(path));
    // Only ';' ends a command: B runs on over the following lines.
    const std::vector<std::string> expected = {
        "(A, 1)", "(B, 2, C, 'x;y', #, not, a, comment, D, (1, 2, 3))", "(E, \"q)"};
    EXPECT_EQ(parser.commands, expected);
    EXPECT_EQ(parser.lines, (std::vector<int>{3, 3, 8}));
    // Once the file ends, the line counter and the pending command text are both reset.
    EXPECT_EQ(parser.mCurrentLine, 0);
    EXPECT_TRUE(parser.mCurrentCommand.empty());
}

TEST(DescParserFile, BackslashesInAFileReachTheTokenizer)
{
    // Outside quotes the reader keeps a backslash as it is; inside quotes it holds one back
    // and passes the pair on, so an escaped quote does not end the quoted text.
    RecordingParser parser;
    // Inside quotes the backslash pair becomes one backslash in the token. The escaped quote keeps
    // the ';' inside 'it\'s;z' from ending the command.
    EXPECT_TRUE(parser.ReadDescriptorFile(
        WriteFile("escapes.txt", "A a\\ b;\nB 'x\\\\y' 'it\\'s;z';\n")));
    EXPECT_EQ(parser.commands,
              (std::vector<std::string>{"(A, a b)", "(B, 'x\\y', 'it's;z')"}));
}

TEST(DescParserFile, EmptyAndCommentOnlyFilesRunNothing)
{
    for (const char* text : {"", "  \n\t\n# only a comment\n   # another\n"}) {
        RecordingParser parser;
        // Both the empty file and the whitespace-and-comments file succeed and run nothing.
        EXPECT_TRUE(parser.ReadDescriptorFile(WriteFile("empty.txt", text)));
        EXPECT_TRUE(parser.commands.empty());
    }
}

TEST(DescParserFile, FailingCommandStopsTheFileAndKeepsItsLine)
{
    RecordingParser parser;
    EXPECT_FALSE(parser.ReadDescriptorFile(
        WriteFile("fail.txt", "A;\n\nFAIL 1\n  2\n  3;\nB")));
    EXPECT_EQ(parser.commands.size(), 2u);
    EXPECT_EQ(parser.lines.back(), 3);
    EXPECT_EQ(parser.mErrorText, "failed");
    EXPECT_EQ(parser.mCurrentLine, 0);
}

TEST(DescParserFile, MissingFileFailsWithoutMessage)
{
    RecordingParser parser;
    // The stale message is there to show that a missing file clears mErrorText rather than leaving
    // it or writing a new one.
    parser.mErrorText = "old";
    EXPECT_FALSE(parser.ReadDescriptorFile(std::string(TORVANEL_TEST_TMP) + "/no_such_desc.txt"));
    EXPECT_EQ(parser.mErrorText, "");
}

TEST(DescParserFile, UnindentedLinesStartCommandsWhenAsked)
{
    RecordingParser parser;
    // With this option a line starting in column one begins a new command and indented lines
    // continue it. A ';' no longer splits commands, so "B;3" stays one token.
    parser.mOptions = DescParser::OPT_UNINDENTED_LINE_STARTS_COMMAND;
    EXPECT_TRUE(parser.ReadDescriptorFile(WriteFile("indent.txt", "A 1\n  2\nB;3\n")));
    EXPECT_EQ(parser.commands, (std::vector<std::string>{"(A, 1, 2)", "(B;3)"}));
    EXPECT_EQ(parser.lines, (std::vector<int>{1, 3}));
}

TEST(DescParserResolve, ResolvesNamesQuotesAndNumbers)
{
    RecordingParser parser;
    // Definitions are looked up without regard to case: "row" finds ROW and "Pair" finds PAIR.
    parser.mDefinitions["ROW"] = std::make_unique<SingleDataElement>("'x y'");
    auto pair = std::make_unique<ListDataElement>();
    pair->Append(new SingleDataElement("1"));
    pair->Append(new SingleDataElement("0x10"));
    parser.mDefinitions["PAIR"] = std::move(pair);

    ListDataElement source;
    ASSERT_TRUE(parser.TokenizeToList("row 'a''b' -3 (Pair +2)", &source, false, nullptr));
    ListDataElement out;
    ASSERT_TRUE(parser.ResolveToList(&source, &out));
    // Names are replaced by their definitions, including inside the nested list. A quoted literal
    // is unquoted (a'b), while the definition's 'x y' keeps its quotes. Numbers stay as text (-3,
    // 0x10, +2).
    EXPECT_EQ(DescParser::ElementToText(&out), "('x y', a'b, -3, ((1, 0x10), +2))");

    std::string text;
    EXPECT_TRUE(parser.ResolveToString(source.At(0), &text));
    EXPECT_EQ(text, "x y");
    // At(3) is the list "(Pair +2)", so resolving it to a string fails.
    EXPECT_FALSE(parser.ResolveToString(source.At(3), &text));

    std::vector<int> ints;
    SingleDataElement pairName("PAIR");
    // The hexadecimal 0x10 reads as 16.
    EXPECT_TRUE(parser.ResolveToIntList(&pairName, &ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 16}));
    SingleDataElement rowName("row");
    // This failure leaves mErrorText empty, unlike an undefined name.
    EXPECT_FALSE(parser.ResolveToIntList(&rowName, &ints));  // a single definition
    EXPECT_EQ(parser.mErrorText, "");

    std::vector<double> numbers;
    ListDataElement numberList;
    ASSERT_TRUE(parser.TokenizeToList("1 0.5 -2.25", &numberList, false, nullptr));
    EXPECT_TRUE(parser.ResolveToNumberList(&numberList, &numbers));
    EXPECT_EQ(numbers, (std::vector<double>{1, 0.5, -2.25}));
    ListDataElement badNumber;
    ASSERT_TRUE(parser.TokenizeToList("1 1e3", &badNumber, false, nullptr));
    // Signed decimals are accepted, but exponent form such as 1e3 is rejected.
    EXPECT_FALSE(parser.ResolveToNumberList(&badNumber, &numbers));

    ListDataElement nested;
    ASSERT_TRUE(parser.TokenizeToList("a (b)", &nested, false, nullptr));
    ListDataElement copy;
    // The single token a is not accepted as a list value.
    EXPECT_FALSE(parser.GetValueAsList(nested.At(0), &copy));
    std::vector<std::string> strings{"stale"};
    ListDataElement withList;
    ASSERT_TRUE(parser.TokenizeToList("'a' (b)", &withList, false, nullptr));
    // The list element (b) makes this fail, and the output is cleared rather than left holding
    // "stale".
    EXPECT_FALSE(parser.GetValueAsStringList(&withList, &strings));
    EXPECT_TRUE(strings.empty());
}

TEST(DescParserResolve, UndefinedNamesFailWithTheirName)
{
    RecordingParser parser;
    ListDataElement source;
    ASSERT_TRUE(parser.TokenizeToList("1 Widths", &source, false, nullptr));
    ListDataElement out;
    EXPECT_FALSE(parser.ResolveToList(&source, &out));
    // The message quotes the name exactly as written in the source.
    EXPECT_EQ(parser.mErrorText, "Unable to Dereference \"Widths\"");

    std::vector<std::string> strings;
    SingleDataElement bare("Chars");
    EXPECT_FALSE(parser.GetValueAsStringList(&bare, &strings));
    EXPECT_EQ(parser.mErrorText, "Unable to Dereference \"Chars\"");
}

TEST(DescParserResolve, DefinitionsOfDefinitionsStayWithinTheNestingBound)
{
    // Each definition holds the one before: the chain deepens by a list per step.
    RecordingParser parser;
    parser.mDefinitions["D0"] = std::make_unique<SingleDataElement>("1");
    int made = 0;
    // Each pass defines Di as a list holding D(i-1), so every step nests one level deeper than the
    // last.
    for (int i = 1; i <= DescParser::kMaxListDepth + 1; ++i) {
        ListDataElement source;
        ASSERT_TRUE(parser.TokenizeToList("D" + std::to_string(i - 1), &source, false, nullptr));
        auto out = std::make_unique<ListDataElement>();
        // The loop stops at the first definition that would pass the bound.
        if (!parser.ResolveToList(&source, out.get()))
            break;
        parser.mDefinitions["D" + std::to_string(i)] = std::move(out);
        made = i;
    }
    // Exactly kMaxListDepth definitions are built. The next attempt fails and names
    // D(kMaxListDepth), the deepest one it tried to dereference.
    EXPECT_EQ(made, DescParser::kMaxListDepth);
    EXPECT_EQ(parser.mErrorText, "Unable to Dereference \"D" + std::to_string(made) + "\"");
}

TEST(DescParserFile, ReadsFromTheArchive)
{
    const std::filesystem::path folder = std::filesystem::path(TORVANEL_TEST_TMP) / "descparser_pak";
    std::filesystem::create_directories(folder);
    // The archive entry uses a backslash and lower case, and ends its lines with "\r\n".
    paktest::WritePak((folder / "desc.pak").string(),
                      {{"fonts\\desc.txt", "A 1\r\n  2\r\nB"}});
    const std::filesystem::path previous = std::filesystem::current_path();
    // The archive is mounted by a relative name, so the working directory is switched to its
    // folder and restored after the read.
    std::filesystem::current_path(folder);
    PakInterface pak;  // publishes itself for the file functions
    ASSERT_TRUE(pak.MountPak("desc.pak"));

    RecordingParser parser;
    parser.mOptions = DescParser::OPT_UNINDENTED_LINE_STARTS_COMMAND;
    // The path uses a forward slash and different letter case from the stored entry, yet it is
    // found.
    EXPECT_TRUE(parser.ReadDescriptorFile("fonts/DESC.txt"));
    std::filesystem::current_path(previous);
    // The last command is a single character, pushed back after the archive's last byte.
    EXPECT_EQ(parser.commands, (std::vector<std::string>{"(A, 1, 2)", "(B)"}));
    EXPECT_EQ(parser.lines, (std::vector<int>{1, 3}));
}
