/*
 * Checks the XML reader end to end: each case writes a document into a scratch folder, opens it by
 * name, and compares a one-line-per-item trace of everything the reader returns against the
 * expected text. The trace covers item kinds, the section path of enclosing tags, attributes,
 * instructions, and the final error message with its line number. The later tests cover opening
 * failures, reading through a mounted archive, and how the failed flag and line counter behave
 * across errors and reopening.
 */
#include "resources/XMLParser.h"

#include "resources/PakFile.h"

#include "PakBuilder.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

using Lumo::XMLElement;
using Lumo::XMLParser;

namespace {

// Every item of a document as one line: "S a/b:name{k=v}" for a start tag in section a/b,
// "E", "T", "I" for end tags, text and instructions; the last line tells how reading ended.
std::string Trace(XMLParser& parser)
{
    std::string out;
    XMLElement e;
    while (parser.NextElement(&e)) {
        // mType is used as a 1-based index into "SETI", so it must be 1 to 4; for example, a text
        // item with mType 3 picks 'T'.
        out += "SETI"[e.mType - 1];
        out += " " + e.mSection + ":" + e.mValue;
        if (!e.mInstruction.empty())
            out += "|" + e.mInstruction;
        if (!e.mAttributes.empty()) {
            out += "{";
            // The expected traces list keys alphabetically (q,u,v,w,x,y,z), so they rely on the
            // attribute container iterating in key order.
            for (const auto& [k, v] : e.mAttributes)
                out += k + "=" + v + ";";
            out += "}";
        }
        out += "\n";
    }
    // An empty error text means reading stopped at a normal end of input; otherwise the line
    // number is whatever the parser reports at the moment it gave up.
    if (parser.GetErrorText().empty())
        return out + "end";
    return out + "error " + std::to_string(parser.GetCurrentLineNum()) + ": " + parser.GetErrorText();
}

// "doc.xml" is a relative name; it resolves inside the scratch folder only because ScratchFolder
// made that folder current. EXPECT rather than ASSERT lets a failed open still produce a trace for
// comparison.
std::string TraceFile(ScratchFolder& folder, const std::string& bytes)
{
    folder.Write("doc.xml", bytes);
    XMLParser parser;
    EXPECT_TRUE(parser.OpenFile("doc.xml"));
    return Trace(parser);
}

struct DocCase {
    const char* what;
    std::string doc;
    std::string trace;
};

// All cases share one folder and each overwrites the same "doc.xml", so a case never sees a
// previous case's bytes. c.what labels any mismatch.
void RunCases(const std::vector<DocCase>& cases)
{
    ScratchFolder folder("xml");
    for (const DocCase& c : cases)
        EXPECT_EQ(TraceFile(folder, c.doc), c.trace) << c.what;
}

}  // namespace

TEST(XMLParser, ReadsADocument)
{
    RunCases({
        {"instruction, comment, nesting and text",
         "<?xml version=\"1.0\"?>\n<!-- a comment -->\n<ResourceManifest>\n"
         "  <Resources id=\"Game\">\n    <Image id=\"IMAGE_SUB\" path=\"images\\sub\"/>\n"
         "    Some   text\n  </Resources>\n</ResourceManifest>\n   \n",
         "I :xml| version=\"1.0\"\n"
         "S :ResourceManifest\n"
         "S ResourceManifest:Resources{id=Game;}\n"
         "S ResourceManifest/Resources:Image{id=IMAGE_SUB;path=images\\sub;}\n"
         "E ResourceManifest/Resources/Image:Image\n"
         "T ResourceManifest/Resources:Some text\n"
         "E ResourceManifest/Resources:Resources\n"
         "E ResourceManifest:ResourceManifest\n"
         "end"},
        {"text after the last tag", "<a></a> tail", "S :a\nE a:a\nerror 1: Unexpected End of File"},
        {"unclosed tag at the end", "<a", "error 1: Unexpected End of File"},
        {"empty document", "", "end"},
    });
}

TEST(XMLParser, EmptyElementTags)
{
    RunCases({
        {"tag/", "<a/>", "S :a\nE a:a\nend"},
        {"tag /", "<a />", "S :a\nE a:a\nend"},
        {"attribute then /", "<a b=\"1\"/>", "S :a{b=1;}\nE a:a\nend"},
        {"attribute, blank, /", "<a b=\"1\" />", "S :a{b=1;}\nE a:a\nend"},
        {"unquoted value then /", "<a b=1/>", "S :a{b=1;}\nE a:a\nend"},
        {"valueless attribute, blank, /", "<a b />", "S :a{b=;}\nE a:a\nend"},
        {"inside another", "<r><a/></r>", "S :r\nS r:a\nE r/a:a\nE r:r\nend"},
    });
}

// In "u=\"\"t=9" the empty quoted value is joined with the unquoted text that follows it, giving
// "t9"; the expected strings record that behaviour as it stands.
TEST(XMLParser, AttributeForms)
{
    RunCases({
        {"forms",
         "<a x=1 y = 2 z =\"3\" q=\"a  b\" v w=\"\" u=\"\"t=9></a>",
         "S :a{q=a  b;u=t9;v=;w=;x=1;y=2;z=3;}\nE a:a\nend"},
        {"the second attribute runs into the first", "<a x=\"1\"y=\"2\"></a>", "S :a{x=1y2;}\nE a:a\nend"},
        {"a later value wins", "<a x=1 x=2></a>", "S :a{x=2;}\nE a:a\nend"},
        {"quotes hold the markup characters", "<a x=\"<b>=/x\"></a>", "S :a{x=<b>=/x;}\nE a:a\nend"},
        {"entities; an unknown one leaves its '&'", "<a x=\"&lt;&amp;&gt;&quot;&apos;&nbsp;&cr;&bogus;&x\"></a>",
         "S :a{x=<&>\"' \n&&x;}\nE a:a\nend"},
    });
}

// Quoted runs inside text keep their inner spaces and control bytes, while unquoted runs collapse
// to single blanks.
TEST(XMLParser, TextAndComments)
{
    RunCases({
        {"white space collapses, quotes stay", "<a>  one   two \"x   y\"  three\n</a>",
         "S :a\nT a:one two \"x   y\" three\nE a:a\nend"},
        {"entities in text", "<a>x &amp; y &lt;z&gt;</a>", "S :a\nT a:x & y <z>\nE a:a\nend"},
        {"bare > in text", "<a>x > y</a>", "S :a\nerror 1: Unexpected '>'"},
        {"comment needs a blank", "<!--x-->", "S :!--x--\nend"},
        {"comment between items", "<a><!--\n<b>\n--></a>", "S :a\nE a:a\nend"},
        {"control character", "<a>\x01</a>", "S :a\nerror 1: Illegal Character"},
        {"control character quoted", "<a b=\"\x01\">\"\x02\"</a>",
         "S :a{b=\x01;}\nT a:\"\x02\"\nE a:a\nend"},
        {"instruction target and rest", "<?tool  a=1 ?><x/>", "I :tool|  a=1 \nS :x\nE x:x\nend"},
        {"instruction without a rest; entities only in the target", "<?a&amp;b c&amp;d?><?x?>",
         "I :a&b| c&amp;d\nI :x\nend"},
    });
}

TEST(XMLParser, ErrorsAndLineNumbers)
{
    RunCases({
        {"mismatch", "<a>\n<b>\n</a>", "S :a\nS a:b\nerror 3: End 'a' Doesn't Match Start 'b'"},
        {"end at the top", "\n\n</a>", "error 3: Unexpected End"},
        {"< inside a tag", "<a\n<b>", "error 2: Unexpected '<'"},
        {"> outside a tag", "\n>", "error 2: Unexpected '>'"},
        {"carriage returns are blanks", "<a>\r\n<b\r\nc=\"1\"/>\r\n</a>", "S :a\nS a:b{c=1;}\nE a/b:b\nE a:a\nend"},
    });
}

TEST(XMLParser, Encodings)
{
    const std::string bom = "\xEF\xBB\xBF";
    // Builds the two-byte order mark, then each code unit as two bytes in the requested order; for
    // example, '<' (0x3C) becomes 3C 00 when little-endian and 00 3C when big-endian.
    auto utf16le = [](const std::u16string& text, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text) {
            char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            out += bigEndian ? hi : lo;
            out += bigEndian ? lo : hi;
        }
        return out;
    };
    // "Жук" is \xC6\xF3\xEA in Windows-1251.
    const std::string expected = "S :a{n=\xC6\xF3\xEA;}\nT a:\xC6\xF3\xEA\nE a:a\nend";
    // Every decoded form (UTF-8 with a signature, and both UTF-16 orders) must yield the same
    // single-byte text as the plain document, so they all share `expected`.
    RunCases({
        {"one byte per character", "<a n=\"\xC6\xF3\xEA\">\xC6\xF3\xEA</a>", expected},
        {"the code page's unassigned byte stays in text and names", "<a>x\x98y</a><b\x98/>",
         "S :a\nT a:x\x98y\nE a:a\nS :b\x98\nE b\x98:b\x98\nend"},
        {"UTF-8 with signature", bom + "<a n=\"\xD0\x96\xD1\x83\xD0\xBA\">\xD0\x96\xD1\x83\xD0\xBA</a>", expected},
        {"UTF-16 little-endian", utf16le(u"<a n=\"Жук\">Жук</a>", false), expected},
        {"UTF-16 big-endian", utf16le(u"<a n=\"Жук\">Жук</a>", true), expected},
        {"invalid UTF-8 between items", bom + "<a/>\xFF", "S :a\nE a:a\nerror 1: Illegal Character"},
        {"invalid UTF-8 inside an item", bom + "<a \xC0\x80/>", "error 1: Unexpected End of File"},
        {"overlong form", bom + "\xE0\x80\xBC", "error 1: Illegal Character"},
        {"UTF-16 surrogate pair keeps the low 16 bits", utf16le(u"<a>\U0001F600</a>", false),
         std::string("S :a\nT a:\0\nE a:a\nend", 20)},
        {"UTF-16 lead surrogate without its pair ends the input quietly",
         utf16le(u"<a/>", false) + std::string("\x3D\xD8x\0<\0", 6), "S :a\nE a:a\nend"},
        {"four- and five-byte UTF-8 keep the low 16 bits",
         bom + "<a>\xF0\x90\x81\x81\xF8\x88\x80\x81\x82</a>", "S :a\nT a:AB\nE a:a\nend"},
        {"UTF-8 surrogate value", bom + "<a/>\xED\xA0\x80", "S :a\nE a:a\nerror 1: Illegal Character"},
        {"overlong five-byte form", bom + "\xF8\x80\x80\x81\x81", "error 1: Illegal Character"},
        {"signature character later in the file is kept", bom + "<a>\xEF\xBB\xBF</a>",
         "S :a\nT a:\xFF\nE a:a\nend"},
    });
}

// A file that cannot be opened leaves the line number at 0, sets the failed flag, and makes
// NextElement return false at once.
TEST(XMLParser, OpenFailure)
{
    XMLParser parser;
    EXPECT_FALSE(parser.OpenFile("no-such-folder/missing.xml"));
    EXPECT_EQ(parser.GetErrorText(), "Unable to open file no-such-folder/missing.xml");
    EXPECT_EQ(parser.GetCurrentLineNum(), 0);
    EXPECT_TRUE(parser.HasFailed());
    XMLElement e;
    EXPECT_FALSE(parser.NextElement(&e));
}

TEST(XMLParser, ReadsFromTheArchive)
{
    ScratchFolder folder("xml");
    // The archive stores the name with backslashes, while the lookup below uses forward slashes
    // and different letter case; the test expects that lookup to succeed.
    paktest::WritePak(folder.Path("xml.pak"),
                      {{"properties\\resources.xml", "x\r\ry<Manifest\r\nid=\"1\"/>"}});
    PakInterface pak;
    auto* shared = static_cast<PakInterface*>(Lumo::FindSharedPakInterface());
    // MountPak is given a relative name, which resolves in the scratch folder that ScratchFolder
    // made current.
    ASSERT_TRUE(shared->MountPak("xml.pak"));
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("Properties/Resources.XML"));
    // The two bare carriage returns collapse into one blank in the text "x y". The final line
    // count of 2 shows that only the "\r\n" pair advanced the line counter.
    EXPECT_EQ(Trace(parser), "T :x y\nS :Manifest{id=1;}\nE Manifest:Manifest\nend");
    // GetFileName returns the name exactly as it was passed, not as it is stored in the archive.
    EXPECT_EQ(parser.GetFileName(), "Properties/Resources.XML");
    EXPECT_EQ(parser.GetCurrentLineNum(), 2);
}

TEST(XMLParser, FailedFlagFollowsTheErrors)
{
    ScratchFolder folder("xml");
    folder.Write("flag.xml", "<a>\n</b>");
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("flag.xml"));
    EXPECT_FALSE(parser.HasFailed());
    // Right after a successful open the counter already reads 1, before any item has been read.
    EXPECT_EQ(parser.GetCurrentLineNum(), 1);
    XMLElement e;
    ASSERT_TRUE(parser.NextElement(&e));
    EXPECT_FALSE(parser.HasFailed());
    // The mismatch is only detected on the second call, so the first item still comes back and the
    // flag stays clear until then.
    EXPECT_FALSE(parser.NextElement(&e));
    EXPECT_TRUE(parser.HasFailed());
    EXPECT_EQ(parser.GetErrorText(), "End 'b' Doesn't Match Start 'a'");
    EXPECT_EQ(parser.GetCurrentLineNum(), 2);

    // Opening again starts afresh.
    folder.Write("flag.xml", "<c/>");
    // Reopening clears the error text, the failed flag and the line counter, so the new file is
    // traced as if read fresh.
    ASSERT_TRUE(parser.OpenFile("flag.xml"));
    EXPECT_FALSE(parser.HasFailed());
    EXPECT_EQ(Trace(parser), "S :c\nE c:c\nend");
}
