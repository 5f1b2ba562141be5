/*
 * Drives the XML parser with recording handlers and checks the events it reports, its return
 * values and the error it leaves. A table of documents is run twice: whole against the expected
 * outcome, then cut into pieces against the whole run, so a new row gets both checks. Parse turns
 * a row into an Outcome through Feed and Finish, and Describe flattens the error into one
 * comparable string. The remaining tests cover errors set by handlers, a change of handler,
 * ParseString, files made by the XML writer, the token limit and encodings. The parser holds a
 * pointer to its handler, so each test declares the handler first.
 */
#include "resources/stringtable.h"
#include "testfiles.h"
#include "xml/xmlparser.h"
#include "xml/xmlwriter.h"
#include "xmltestsupport.h"

#include <gtest/gtest.h>

using xmltest::CRecordingHandler;

namespace
{

using Trace = std::vector<std::string>;

// What one parse left behind. The table test also builds it from a brace list in member order, so
// swapping fed and complete here would still compile and quietly exchange the two expectations.
struct Outcome
{
    bool fed = true;
    bool complete = false;
    Trace trace;
    std::string error;
};

// The parser's error in one line: kind, tag, attributes or text, and the input offset.
std::string Describe(const XmlError& error)
{
    std::string out;
    switch (error.kind) {
    case XmlErrorKind::None:
        // No offset is added here, so a parse without an error gives the empty string that a table
        // row expects when it leaves out its error.
        return {};
    case XmlErrorKind::StartRefused:
        out = "start-refused " + error.tag;
        for (const auto& [name, value] : error.attributes) {
            // The value is printed as the error holds it, still escaped: a="&amp;" appears as
            // a=&amp; here, while the handler's trace of the same tag shows a=[&].
            out += " " + name + "=" + value;
        }
        break;
    case XmlErrorKind::EndRefused:
        // The brackets keep an empty text visible: a refused end tag gives "n [12]" with text and
        // "n []" without.
        out = "end-refused " + error.tag + " [" + error.text + "]";
        break;
    case XmlErrorKind::Message:
        out = "message " + std::to_string(error.messageId) + " " + error.tag;
        break;
    case XmlErrorKind::Malformed:
        // The tag is empty when the bad byte stands in text rather than in a tag, which leaves two
        // blanks before the offset, as in "malformed  @52".
        out = "malformed " + error.tag;
        break;
    case XmlErrorKind::Incomplete:
        out = "incomplete " + error.tag;
        break;
    case XmlErrorKind::TokenTooLong:
        out = "too-long";
        break;
    case XmlErrorKind::TooDeep:
        out = "too-deep " + error.tag;
        break;
    }
    // For a refused tag the offset is that of its '<': in <r><ok/><bad ...> it is 3 + 5 = 8. For
    // an incomplete document it is the length of the input, so <r><e a="1" /></r> gives 18.
    return out + " @" + std::to_string(error.offset);
}

// One table row: the input, which elements the handler refuses, and in trace, fed, complete and
// error what Parse should return for it.
struct Document
{
    // The defaults describe a document that is accepted and fully closed, so such a row ends after
    // its trace. Arguments are positional: a row that refuses an end tag must first pass "" for
    // refuseStart.
    Document(const char* label_, std::string bytes_, Trace trace_, bool fed_ = true, bool complete_ = true,
             std::string error_ = {}, std::string refuseStart_ = {}, std::string refuseEnd_ = {})
        : label(label_), bytes(std::move(bytes_)), trace(std::move(trace_)), fed(fed_), complete(complete_),
          error(std::move(error_)), refuseStart(std::move(refuseStart_)), refuseEnd(std::move(refuseEnd_))
    {}

    const char* label;
    std::string bytes;
    Trace trace;
    bool fed;
    // Independent of fed: when a stray x follows </vtl>, the feed is refused but the document
    // still counts as complete, because its root was closed before.
    bool complete;
    std::string error;
    std::string refuseStart; // the handler refuses the start of this element
    std::string refuseEnd;   // and the end of this one
};

// Feeds the document in the pieces between the given cut positions; stops at the first refusal.
Outcome Parse(const Document& document, const std::vector<std::size_t>& cuts)
{
    CRecordingHandler handler;
    handler.refuseStart = document.refuseStart;
    handler.refuseEnd = document.refuseEnd;
    // Rows depend on this name. After </vtl> anything but blanks is malformed, while a document
    // that starts with <r> may go on with another element.
    handler.root = "vtl";
    CXmlParser parser(&handler);
    parser.Reset();
    Outcome outcome;
    std::size_t from = 0;
    // Runs once more than there are cuts, the last piece reaching to the end of the bytes. No cuts
    // means one piece; cuts {2, 2} on the four bytes <r/> give pieces of 2, 0 and 2 bytes.
    for (std::size_t i = 0; i <= cuts.size() && outcome.fed; ++i) {
        const std::size_t to = i < cuts.size() ? cuts[i] : document.bytes.size();
        // The cuts must ascend and stay within the bytes, since to - from is unsigned and would
        // wrap round otherwise.
        outcome.fed = parser.Feed(document.bytes.data() + from, static_cast<int>(to - from));
        from = to;
    }
    // The end of the input names what is left open.
    outcome.complete = outcome.fed ? parser.Finish() : parser.IsComplete();
    outcome.trace = handler.trace;
    // Read after Finish, because an element left open becomes an error only when the input is
    // declared over.
    outcome.error = Describe(parser.GetError());
    return outcome;
}

// Uses EXPECT throughout, so one run shows every field that differs. The caller's SCOPED_TRACE
// tells which document it was.
void ExpectSame(const Outcome& actual, const Outcome& expected)
{
    EXPECT_EQ(actual.fed, expected.fed);
    EXPECT_EQ(actual.complete, expected.complete);
    EXPECT_EQ(actual.trace, expected.trace);
    EXPECT_EQ(actual.error, expected.error);
}

// These 39 bytes count in the offsets of rows that begin with them: in the overlong row the bad
// byte follows <r>ok</r><r>a, so it stands at 39 + 9 + 4 = 52. Changing the prolog shifts those
// numbers.
const std::string kProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

// The traces fix some rules that are easy to miss. An empty-element tag without attributes yields
// no start event: <name/> gives just "end name []", but <e a="1"/> gives both. Text loses its
// outer blanks and keeps the inner ones, and of several lines the last one stays.
const std::vector<Document>& Documents()
{
    // Built on the first call, which comes from a running test, so kProlog above is already
    // constructed when the rows copy it.
    static const std::vector<Document> documents = {
        {"as the writer writes it",
         kProlog + "<vtl version=\"1.2\" mod=\"x\"><rig id=\"1\"/><rig id=\"2\" a=\"true\">Main</rig><log n=\"2\">"
                   "<jump n=\"1\"><place>Eloy</place></jump></log></vtl>",
         {"start vtl mod=[x] version=[1.2]", "start rig id=[1]", "end rig []", "start rig a=[true] id=[2]",
          "end rig [Main]", "start log n=[2]", "start jump n=[1]", "start place", "end place [Eloy]", "end jump []",
          "end log []", "end vtl []"}},
        {"indented with line breaks",
         "<?xml version=\"1.0\"?>\r\n<vtl version=\"1.2\">\r\n\t<a>  text 1 </a>\n  <b n=\"5\" id=\"x y\"/>\n<c/>\n"
         "</vtl>\n",
         {"start vtl version=[1.2]", "start a", "end a [text 1]", "start b n=[5] id=[x y]", "end b []", "end c []",
          "end vtl []"}},
        {"empty-element tags with and without attributes",
         "<r><name/><e a=\"1\"/></r>",
         {"start r", "end name []", "start e a=[1]", "end e []", "end r []"}},
        {"an attribute name without a value is dropped",
         "<r><a b>x</a></r>",
         {"start r", "start a", "end a [x]", "end r []"}},
        {"text over several lines keeps the last line",
         "<r><t>one\ntwo\r\nthree</t></r>",
         {"start r", "start t", "end t [three]", "end r []"}},
        {"blanks and a line break before the text", "<r>  \n  x  y </r>", {"start r", "end r [x  y]"}},
        {"text stays after an empty-element tag", "<r>x<e/></r>", {"start r", "end e [x]", "end r [x]"}},
        {"ISO-8859-1 in lower case",
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r a=\"\xE9\">\xFC</r>",
         {"start r a=[\xC3\xA9]", "end r [\xC3\xBC]"}},
        {"ISO-8859-1 in upper case",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?><r a=\"\xC3\xA9\"/>",
         {"start r a=[\xC3\x83\xC2\xA9]", "end r []"}},
        {"UTF-8 of two, three and four bytes",
         kProlog + "<r a=\"\xC5\x82\">\xE2\x82\xAC\xF0\x9F\x98\x80</r>",
         {"start r a=[\xC5\x82]", "end r [\xE2\x82\xAC\xF0\x9F\x98\x80]"}},
        {"a declaration after the first tag is an element",
         "<r>\xC3\xA9</r><?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
         {"start r", "end r [\xC3\xA9]", "start ?xml encoding=[ISO-8859-1] version=[1.0]"},
         true,
         false,
         "incomplete ?xml @52"},
        {"a byte that is no UTF-8 is the Windows-1252 character it was written as",
         kProlog + "<r a=\"M\xFCnchen\">\x80 M\xFCnchen-Riem \x93x\x94 \xE2\x82 \xBF</r>",
         {"start r a=[M\xC3\xBCnchen]",
          "end r [\xE2\x82\xAC M\xC3\xBCnchen-Riem \xE2\x80\x9Cx\xE2\x80\x9D \xC3\xA2\xE2\x80\x9A \xC2\xBF]"}},
        {"an overlong form is refused where it stands",
         kProlog + "<r>ok</r><r>a\xC0\xAF</r>",
         {"start r", "end r [ok]", "start r"},
         false,
         false,
         "malformed  @52"},
        {"a surrogate is refused where it stands",
         kProlog + "<r a=\"\xED\xA0\x80\"/>",
         {},
         false,
         false,
         "malformed r @45"},
        {"a code point beyond U+10FFFF is refused where it stands",
         kProlog + "<r>\xF4\x90\x80\x80</r>",
         {"start r"},
         false,
         false,
         "malformed  @42"},
        {"content after the root's end tag",
         kProlog + "<vtl version=\"1\"></vtl>\r\n x",
         {"start vtl version=[1]", "end vtl []"},
         false,
         true,
         "malformed  @65"},
        {"a second root",
         "<vtl a=\"1\"/>\n<vtl a=\"2\"/>",
         {"start vtl a=[1]", "end vtl []"},
         false,
         true,
         "malformed  @13"},
        {"blanks after the root", "<vtl a=\"1\"><b/></vtl>\r\n\t \n", {"start vtl a=[1]", "end b []", "end vtl []"}},
        {"references",
         "<r a=\"&amp;&#x41;\">&lt;&#x20AC;&#xD83D;&#xDE00;</r>",
         {"start r a=[&A]", "end r [<\xE2\x82\xAC\xF0\x9F\x98\x80]"}},
        {"an attribute given twice keeps the last value", "<r a=\"1\" a=\"2\"/>", {"start r a=[2]", "end r []"}},
        {"markup inside a value", "<r a=\"x>/=y\" b=\"\"/>", {"start r a=[x>/=y] b=[]", "end r []"}},
        {"single quotes are not recognised", "<r a='1'>x</r>", {}, true, false, "incomplete r @14"},
        {"a blank before the closing slash leaves the element open",
         "<r><e a=\"1\" /></r>",
         {"start r", "start e a=[1]", "end r []"},
         true,
         false,
         "incomplete e @18"},
        {"a comment is never closed",
         "<r><!-- note --></r>",
         {"start r", "start !--", "end r []"},
         true,
         false,
         "incomplete !-- @20"},
        {"input that ends inside a tag", "<r></r><e a=\"1", {"start r", "end r []"}, true, false, "incomplete e @14"},
        {"a slash in a tag must end it", "<r><a/x></r><b/>", {"start r"}, false, false, "malformed a @6"},
        {"a refused start tag names the attributes in name order",
         "<r><ok/><bad n=\"2\" a=\"&amp;\"/><never/></r>",
         {"start r", "end ok []", "start bad a=[&] n=[2]"},
         false,
         false,
         "start-refused bad a=&amp; n=2 @8",
         "bad"},
        {"a refused start tag without attributes",
         "<r><jump>1</jump></r>",
         {"start r", "start jump"},
         false,
         false,
         "start-refused jump @3",
         "jump"},
        {"a refused end tag with its text",
         "<r><n>12</n><never/></r>",
         {"start r", "start n", "end n [12]"},
         false,
         false,
         "end-refused n [12] @8",
         "",
         "n"},
        {"a refused end tag without text",
         "<r><n></n></r>",
         {"start r", "start n", "end n []"},
         false,
         false,
         "end-refused n [] @6",
         "",
         "n"},
    };
    return documents;
}

} // namespace

TEST(XmlParser, ReadsEachDocumentAsExpected)
{
    for (const Document& document : Documents()) {
        SCOPED_TRACE(document.label);
        // The empty cut list feeds the document in one piece, which makes this the reference that
        // the split test relies on.
        ExpectSame(Parse(document, {}), {document.fed, document.complete, document.trace, document.error});
    }
}

// Compares with the parser's own result for the whole input, not with the table, so a failure here
// points to state lost between two chunks. The cuts also fall inside tags, references and
// multi-byte characters.
TEST(XmlParser, ResultDoesNotDependOnWhereTheInputIsSplit)
{
    for (const Document& document : Documents()) {
        SCOPED_TRACE(document.label);
        const Outcome whole = Parse(document, {});
        std::vector<std::size_t> everyByte;
        // Starts at 1 and stops before the size, so each piece is exactly one byte: <r/> gets the
        // cuts 1, 2 and 3.
        for (std::size_t cut = 1; cut < document.bytes.size(); ++cut) {
            everyByte.push_back(cut);
        }
        {
            SCOPED_TRACE("byte by byte");
            ExpectSame(Parse(document, everyByte), whole);
        }
        // Both ends are included, so the empty chunks also come before the first byte and after
        // the last one.
        for (std::size_t cut = 0; cut <= document.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            // The empty chunk in the middle must change nothing either.
            ExpectSame(Parse(document, {cut, cut}), whole);
        }
    }
}

TEST(XmlParser, StopsAtARefusalAndFeedsNothingAfterIt)
{
    CRecordingHandler handler;
    handler.refuseStart = "bad";
    CXmlParser parser(&handler);
    parser.Reset();
    // The first bad element passes although its name is refused: without attributes an
    // empty-element tag gives no start event to refuse. The second has an attribute, so its start
    // is reported and stops the parse.
    const std::string first = "<r><bad/><bad a=\"1\">";
    EXPECT_FALSE(parser.Feed(first.data(), static_cast<int>(first.size())));
    // Well-formed input is turned down too, since the refusal lasts until Reset. The trace below
    // shows that the handler hears nothing of x.
    EXPECT_FALSE(parser.Feed("<x/>", 4));
    EXPECT_EQ(handler.trace, (Trace{"start r", "end bad []", "start bad a=[1]"}));

    // Clears the error and the refusal together; the same four bytes that failed above are now
    // accepted.
    parser.Reset();
    EXPECT_EQ(parser.GetError().kind, XmlErrorKind::None);
    EXPECT_TRUE(parser.Feed("<x/>", 4));
}

namespace
{

// Refuses with its own message, set by number or as text.
class CSelfReportingHandler : public CXmlHandler
{
public:
    // Chooses between the two forms of SetError: a message number when true, literal text when
    // false.
    bool byNumber = true;
    bool OnStartElement(CXmlParser& parser, std::string_view name) override
    {
        if (name != "vtl") {
            return true;
        }
        if (byNumber) {
            parser.SetError(strings::InvalidFile);
        } else {
            parser.SetError(u"own text");
        }
        // Returning false alone would be reported as StartRefused. Because an error was set
        // beforehand, the parser keeps that one and adds the tag and offset.
        return false;
    }
};

} // namespace

TEST(XmlParser, KeepsTheHandlersOwnErrorText)
{
    CSelfReportingHandler handler;
    CXmlParser parser(&handler);
    // The leading <r/> takes four bytes, so the refused tag starts at offset 4 and not at 0, where
    // a missing offset would go unnoticed.
    EXPECT_FALSE(parser.ParseString(u"<r/><vtl version=\"9\"/>"));
    EXPECT_EQ(parser.GetError().kind, XmlErrorKind::Message);
    EXPECT_EQ(parser.GetError().messageId, unsigned{strings::InvalidFile});
    EXPECT_EQ(parser.GetError().tag, "vtl");
    EXPECT_EQ(parser.GetError().offset, 4u);
    handler.byNumber = false;
    // Written with a separate end tag because <vtl/> without attributes would give no start event,
    // and the handler would have nothing to refuse.
    EXPECT_FALSE(parser.ParseString(u"<vtl></vtl>"));
    // Own text comes with number 0, which also shows that the number from the parse before is not
    // carried over.
    EXPECT_EQ(parser.GetError().messageId, 0u);
    EXPECT_EQ(parser.GetError().ownText, u"own text");
}

namespace
{

// Adds nothing to the recorder. Being a second object with its own trace is what lets the test see
// which handler received an event.
class CChildHandler : public CRecordingHandler
{
};

// Hands the content of every 'group' element to the child handler.
class CDelegatingHandler : public CRecordingHandler
{
public:
    // A member, so it lives as long as the handler that passes its address to the parser.
    CChildHandler child;
    bool OnStartElement(CXmlParser& parser, std::string_view name) override
    {
        CRecordingHandler::OnStartElement(parser, name);
        if (name == "group") {
            // Takes effect from the next event, so the start of group is still the root's. Nothing
            // here switches back: the parser returns to the former handler once group has ended.
            parser.SetHandler(&child);
        }
        return true;
    }
};

} // namespace

TEST(XmlParser, AHandlerCanHandTheContentOfAnElementToAnother)
{
    CDelegatingHandler root;
    CXmlParser parser(&root);
    EXPECT_TRUE(parser.ParseString(u"<r><group><a>1</a><e/></group><b/></r>"));
    EXPECT_EQ(root.trace, (Trace{"start r", "start group", "end b []", "end r []"}));
    // The end of group belongs to the child, since the switch lasts through the end tag. The root
    // hears again from b onwards.
    EXPECT_EQ(root.child.trace, (Trace{"start a", "end a [1]", "end e []", "end group []"}));
}

TEST(XmlParser, ParseStringKeepsEveryCharacter)
{
    CRecordingHandler handler;
    CXmlParser parser(&handler);
    // The input is UTF-16, where U+1F600 takes two units. They must come out as one four-byte
    // UTF-8 sequence, not as two separately converted halves.
    EXPECT_TRUE(parser.ParseString(u"<r a=\"\u0142\u00E9\">\u20AC\U0001F600 \u00FC</r>"));
    EXPECT_EQ(handler.trace, (Trace{"start r a=[\xC5\x82\xC3\xA9]", "end r [\xE2\x82\xAC\xF0\x9F\x98\x80 \xC3\xBC]"}));
}

TEST(XmlParser, ParseStringOfNothingSucceedsWithoutTouchingTheParser)
{
    CRecordingHandler handler;
    handler.refuseStart = "r";
    CXmlParser parser(&handler);
    EXPECT_FALSE(parser.ParseString(u"<r>"));
    // A copy, because the comparison at the end needs the error as it was before the second call.
    const XmlError error = parser.GetError();
    // Without an error in place, the check that it survives would prove nothing, so the test ends
    // here if there is none.
    ASSERT_EQ(error.kind, XmlErrorKind::StartRefused);
    handler.trace.clear();

    // Empty input returns true while the older error stays readable, so a caller has to go by the
    // return value before looking at GetError.
    EXPECT_TRUE(parser.ParseString(u""));
    EXPECT_TRUE(handler.trace.empty());
    EXPECT_EQ(parser.GetError(), error);
}

TEST(XmlParser, ParseStringNeedsEveryElementClosed)
{
    CRecordingHandler handler;
    CXmlParser parser(&handler);
    EXPECT_FALSE(parser.ParseString(u"<r><a></a>"));
    // a is closed, so the error names r, the element still open, at the end of the ten characters.
    EXPECT_EQ(Describe(parser.GetError()), "incomplete r @10");
    // No Reset is needed between the calls: ParseString starts a new document itself.
    EXPECT_TRUE(parser.ParseString(u"<r><a></a></r>"));
    EXPECT_TRUE(parser.IsComplete());
}

namespace
{

// A log of many jumps, well over one read chunk, as the writer stores it.
void WriteLog(CXmlWriter& writer, int jumps)
{
    // vtl and log are still open when this function returns. The callers' Close has to end them,
    // or the last two events of ExpectedLogTrace would be missing.
    writer.StartElement("vtl", "version", u"1.2");
    writer.StartElement("log", "n", u"many");
    for (int i = 1; i <= jumps; ++i) {
        writer.StartElement("jump", "n", platform::Utf8ToUtf16(std::to_string(i)));
        writer.WriteElement("place", u"Fl\u00FCgplatz \u0141\u00F3d\u017A \u20AC");
        writer.EndElement();
    }
}

// Must be kept in step with WriteLog: two opening events, four for each jump and two closing ones,
// so 1204 for 300 jumps.
Trace ExpectedLogTrace(int jumps)
{
    Trace trace = {"start vtl version=[1.2]", "start log n=[many]"};
    for (int i = 1; i <= jumps; ++i) {
        trace.push_back("start jump n=[" + std::to_string(i) + "]");
        trace.push_back("start place");
        // The d of the place name is written as \x64 because a hex escape takes in all hex digits
        // that follow, and \xB3d would be read as one number too large for a char.
        trace.push_back("end place [Fl\xC3\xBCgplatz \xC5\x81\xC3\xB3\x64\xC5\xBA \xE2\x82\xAC]");
        trace.push_back("end jump []");
    }
    trace.push_back("end log []");
    trace.push_back("end vtl []");
    return trace;
}

} // namespace

TEST(XmlParserFiles, ReadsPlainAndGzipFilesAtNonAsciiPaths)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    struct Case
    {
        int kind;
        const char* name;
    };
    for (const Case& c : {Case{CXmlWriter::PlainFile, "Spr\xC3\xBCnge \xF0\x9F\x98\x80.vtl"},
                          Case{CXmlWriter::Gzip, "Spr\xC3\xBCnge \xF0\x9F\x98\x80.vtz"}}) {
        SCOPED_TRACE(c.name);
        const std::u16string path = platform::Utf8ToUtf16(folder.File(c.name));
        CXmlWriter writer(c.kind);
        ASSERT_TRUE(writer.Open(path));
        WriteLog(writer, 300);
        // Reading starts only after a successful Close, when the open elements are ended and the
        // file is whole.
        ASSERT_TRUE(writer.Close());

        CRecordingHandler handler;
        CXmlParser parser(&handler);
        // The caller picks the method by kind; both must give the same trace, so compression
        // leaves no mark on the events.
        const bool parsed = c.kind == CXmlWriter::Gzip ? parser.ParseGzipFile(path) : parser.ParseFile(path);
        EXPECT_TRUE(parsed);
        EXPECT_EQ(handler.trace, ExpectedLogTrace(300));
    }
}

TEST(XmlParserFiles, FailsWithoutAHandlersMessageOnMissingCutOrDamagedFiles)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    const std::string plain = folder.File("log.vtl");
    const std::string gzip = folder.File("log.vtz");
    for (const auto& [kind, path] :
         {std::pair{int{CXmlWriter::PlainFile}, plain}, std::pair{int{CXmlWriter::Gzip}, gzip}}) {
        CXmlWriter writer(kind);
        ASSERT_TRUE(writer.Open(platform::Utf8ToUtf16(path)));
        WriteLog(writer, 100);
        ASSERT_TRUE(writer.Close());
    }

    CRecordingHandler handler;
    CXmlParser parser(&handler);
    EXPECT_FALSE(parser.ParseFile(platform::Utf8ToUtf16(folder.File("missing.vtl"))));
    EXPECT_FALSE(parser.ParseGzipFile(platform::Utf8ToUtf16(folder.File("missing.vtz"))));
    EXPECT_FALSE(parser.ParseFile(u""));

    const std::string bytes = testfiles::ReadBytes(plain);
    // The last three bytes belong to the root's end tag, so vtl stays open and the error offset
    // equals the shortened size.
    testfiles::WriteBytes(plain, bytes.substr(0, bytes.size() - 3));
    EXPECT_FALSE(parser.ParseFile(platform::Utf8ToUtf16(plain)));
    EXPECT_EQ(parser.GetError().kind, XmlErrorKind::Incomplete);
    EXPECT_EQ(parser.GetError().offset, bytes.size() - 3);

    // A changed byte in the middle of the compressed data breaks the stream or its check sum.
    std::string packed = testfiles::ReadBytes(gzip);
    // Flipping some bits with a nonzero mask makes sure that the byte really changes, whatever it
    // was, while the file keeps its length.
    packed[packed.size() / 2] = static_cast<char>(packed[packed.size() / 2] ^ 0x55);
    testfiles::WriteBytes(gzip, packed);
    // The parser still holds the Incomplete error of the plain file at this point, so the check
    // for None below also shows that a new parse clears it.
    EXPECT_FALSE(parser.ParseGzipFile(platform::Utf8ToUtf16(gzip)));
    // The source stopped the parse, not the markup: the parser has nothing to say.
    EXPECT_EQ(parser.GetError().kind, XmlErrorKind::None);
}

TEST(XmlParser, ATokenCarriedBeyondTheLimitStopsTheParse)
{
    // The limit counts a token carried from one chunk into the next, whole: chunks of 4 bytes make
    // every token here a carried one, chunks of 60 leave the end of each for the last chunk.
    struct Case
    {
        const char* what;
        std::string bytes;
        bool fits;
    };
    const Case cases[] = {
        {"a text at the limit", "<r>" + std::string(64, 't') + "</r>", true},
        {"a longer text", "<r>" + std::string(65, 't') + "</r>", false},
        {"blanks between tags", "<r>" + std::string(100, ' ') + "<a/></r>", false},
        {"an attribute value", "<r a=\"" + std::string(100, 'v') + "\"/>", false},
        {"an element name", "<" + std::string(100, 'n') + "/>", false},
    };
    for (const Case& c : cases) {
        // With chunks of 60, <r> leaves room for 57 letters in the first one. The second brings 7
        // more for the text at the limit, 64 in all, and 8 for the longer one, which makes 65 and
        // fails.
        for (const std::size_t chunk : {std::size_t{4}, std::size_t{60}}) {
            SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
            CRecordingHandler handler;
            CXmlParser parser(&handler);
            parser.SetTokenLimit(64);
            bool fed = true;
            for (std::size_t at = 0; at < c.bytes.size() && fed; at += chunk) {
                fed = parser.Feed(c.bytes.data() + at,
                                  static_cast<int>(std::min<std::size_t>(chunk, c.bytes.size() - at)));
            }
            // Finish is skipped once a feed has failed, so the error checked next is the one that
            // stopped the feeding.
            EXPECT_EQ(fed && parser.Finish(), c.fits);
            EXPECT_EQ(parser.GetError().kind, c.fits ? XmlErrorKind::None : XmlErrorKind::TokenTooLong);
        }
    }
}

TEST(XmlParser, AFragmentKeepsItsEncodingWhateverItsDeclarationSays)
{
    // A note is parsed as the UTF-8 it is fed as; a Latin-1 declaration inside must not turn
    // "café €" into "cafÃ© â¬".
    CRecordingHandler handler;
    CXmlParser parser(&handler);
    EXPECT_TRUE(parser.ParseString(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p>caf\u00E9 \u20AC</p>"));
    EXPECT_EQ(handler.trace, (Trace{"start p", "end p [caf\xC3\xA9 \xE2\x82\xAC]"}));

    // A file still follows its declaration.
    handler.trace.clear();
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p>caf\xE9</p>";
    // Feed would otherwise go on after the fragment. After Reset the declaration counts again, and
    // the single byte E9 becomes the two bytes C3 A9.
    parser.Reset();
    EXPECT_TRUE(parser.Feed(latin1.data(), static_cast<int>(latin1.size())));
    EXPECT_EQ(handler.trace, (Trace{"start p", "end p [caf\xC3\xA9]"}));
}
