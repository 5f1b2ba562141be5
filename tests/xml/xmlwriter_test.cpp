/*
 * Checks the XML writer byte for byte: a test opens it on a sink in memory or on a path, writes
 * elements and compares what arrived after Close with the expected text. The writer owns its sink,
 * so the memory sink puts its bytes into a SinkState that the test keeps. Output is buffered, so a
 * failed write may show only later; sinks with a limited capacity or a failing close check that
 * Close reports it at the latest. The last tests use real files and a device that is always full.
 */
#include "testfiles.h"
#include "xml/xmlwriter.h"
#include "xmltestsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using xmltest::CMemorySink;
using xmltest::SinkState;

namespace
{

// Open sends these 39 bytes to the sink at once, so a sink with less room makes Open itself fail.
const std::string kProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

// Every element form the log book uses, with attributes in the order given.
void WriteSampleDocument(CXmlWriter& writer)
{
    writer.StartElement("vtl", "version", u"1.2", "creator", u"Ventari 1.0", "mod", u"2008-10-05T12:00:00Z");
    writer.StartElement("settings");
    // Without text and attributes nothing is written at all, so empty is absent from
    // kSampleDocument. With an attribute but no text, as for the first rig, the short
    // empty-element form is written.
    writer.WriteElement("empty", u"");
    writer.WriteElement("name", u"Anna");
    writer.WriteElement("rig", u"", "id", u"1");
    writer.WriteElement("rig", u"Main", "id", u"2", "active", u"true");
    writer.WriteElement("r3", u"x", "a", u"1", "b", u"", "c", u"3");
    writer.WriteElement("r3", u"", "a", u"1", "b", u"2", "c", u"3");
    writer.EndElement();
    writer.StartElement("log", "size", u"2");
    writer.StartElement("jump", "n", u"1", "ts", u"2008-10-05T12:00:00+02:00");
    writer.WriteElement("place", u"Eloy");
    writer.EndElement();
    // Nothing comes between this start and its end, yet the result is a full pair of tags; the
    // short form comes from WriteElement only.
    writer.StartElement("jump", "n", u"2");
    writer.EndElement();
    // Ends log. vtl stays open and is ended by Close.
    writer.EndElement();
}

const std::string kSampleDocument =
    kProlog + "<vtl version=\"1.2\" creator=\"Ventari 1.0\" mod=\"2008-10-05T12:00:00Z\"><settings><name>Anna</name>"
              "<rig id=\"1\"/><rig id=\"2\" active=\"true\">Main</rig><r3 a=\"1\" b=\"\" c=\"3\">x</r3>"
              "<r3 a=\"1\" b=\"2\" c=\"3\"/></settings><log size=\"2\"><jump n=\"1\" ts=\"2008-10-05T12:00:00+02:00\">"
              "<place>Eloy</place></jump><jump n=\"2\"></jump></log></vtl>";

std::string WriteToMemory(const std::function<void(CXmlWriter&)>& write, bool* closed = nullptr)
{
    // Declared before the writer so that it outlives the sink, which writes into it.
    SinkState state;
    // The kind has no effect on a sink that is handed in: the bytes arrive uncompressed although
    // Gzip is given.
    CXmlWriter writer(CXmlWriter::Gzip);
    EXPECT_TRUE(writer.Open(std::make_unique<CMemorySink>(state)));
    write(writer);
    // Has to come before the bytes are read, as Close ends the open elements and flushes the
    // buffer.
    const bool result = writer.Close();
    if (closed != nullptr) {
        *closed = result;
    }
    return state.bytes;
}

} // namespace

TEST(XmlWriter, WritesEveryElementFormByteForByte)
{
    bool closed = false;
    EXPECT_EQ(WriteToMemory(WriteSampleDocument, &closed), kSampleDocument);
    EXPECT_TRUE(closed);
}

TEST(XmlWriter, CloseEndsOpenElementsInReverseOrder)
{
    const std::string bytes = WriteToMemory([](CXmlWriter& writer) {
        writer.StartElement("a");
        writer.StartElement("b", "x", u"1");
        writer.StartElement("c");
    });
    EXPECT_EQ(bytes, kProlog + "<a><b x=\"1\"><c></c></b></a>");
}

TEST(XmlWriter, EndElementWithNothingOpenWritesNothing)
{
    const std::string bytes = WriteToMemory([](CXmlWriter& writer) {
        writer.EndElement();
        writer.StartElement("a");
        writer.EndElement();
        writer.EndElement();
    });
    EXPECT_EQ(bytes, kProlog + "<a></a>");
}

TEST(XmlWriter, EscapesTextAndAttributeValues)
{
    struct Case
    {
        std::u16string text;
        std::string written;
    };
    // A text that is one single blank becomes a reference, while two blanks, or blanks around a
    // letter, stay. Characters below 0x20 take two hex digits, 0x7F stays as it is, 0x80 to 0xFF
    // go out as UTF-8, and higher ones take four digits for each UTF-16 unit, so U+1F600 becomes
    // D83D and DE00.
    const Case cases[] = {
        {u" ", "&#x20;"},
        {u"  ", "  "},
        {u" a ", " a "},
        {u"line\r\nnext", "line&#x0D;&#x0A;next"},
        {u"\t\x01\x1F", "&#x09;&#x01;&#x1F;"},
        {u"&<>\"'", "&amp;&lt;&gt;&quot;&apos;"},
        {u"~\x7F", "~\x7F"},
        {u"\u00E9\u0080\u00FF", "\xC3\xA9\xC2\x80\xC3\xBF"},
        {u"\u0100\u0142\u20AC\uFFFF", "&#x0100;&#x0142;&#x20AC;&#xFFFF;"},
        {u"\U0001F600", "&#xD83D;&#xDE00;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string asText = WriteToMemory([&](CXmlWriter& writer) { writer.WriteElement("t", c.text); });
        EXPECT_EQ(asText, kProlog + "<t>" + c.written + "</t>");
        const std::string asValue = WriteToMemory([&](CXmlWriter& writer) { writer.StartElement("t", "v", c.text); });
        EXPECT_EQ(asValue, kProlog + "<t v=\"" + c.written + "\"></t>");
    }
}

TEST(XmlWriter, ClosedWriterWritesNothingAndReportsFailure)
{
    SinkState state;
    CXmlWriter writer(CXmlWriter::PlainFile);
    // Calls before Open are ignored, and neither they nor the two failures below spoil the writer:
    // the Open with a real sink succeeds.
    writer.StartElement("a");
    writer.WriteElement("b", u"x");
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(writer.Open(std::unique_ptr<IXmlSink>()));

    ASSERT_TRUE(writer.Open(std::make_unique<CMemorySink>(state)));
    SinkState second;
    // While the first sink is in use a second one is refused, and the refused sink never gets a
    // Close.
    EXPECT_FALSE(writer.Open(std::make_unique<CMemorySink>(second)));
    EXPECT_TRUE(writer.Close());
    writer.StartElement("late");
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(state.bytes, kProlog);
    EXPECT_TRUE(state.closed);
    EXPECT_FALSE(second.closed);
}

TEST(XmlWriter, DestructionClosesTheSink)
{
    SinkState state;
    {
        CXmlWriter writer(CXmlWriter::PlainFile);
        ASSERT_TRUE(writer.Open(std::make_unique<CMemorySink>(state)));
        writer.StartElement("a");
        // a is still open when the block ends; the destructor has to end it just as Close would.
        writer.WriteElement("b", u"1");
    }
    EXPECT_EQ(state.bytes, kProlog + "<a><b>1</b></a>");
    EXPECT_TRUE(state.closed);
}

TEST(XmlWriter, ReportsASinkThatFailsAfterAnyNumberOfBytes)
{
    const std::size_t total = kSampleDocument.size();
    // Tries every capacity from 0 to the full size: below 39 Open already fails, from 39 to total
    // - 1 Close reports the failure, and only at total does everything fit. The sink must be
    // closed in all three cases.
    for (std::size_t capacity = 0; capacity <= total; ++capacity) {
        SCOPED_TRACE(capacity);
        SinkState state;
        CXmlWriter writer(CXmlWriter::Gzip);
        const bool opened = writer.Open(std::make_unique<CMemorySink>(state, capacity));
        EXPECT_EQ(opened, capacity >= kProlog.size());
        WriteSampleDocument(writer);
        EXPECT_EQ(writer.Close(), capacity == total);
        EXPECT_TRUE(state.closed);
    }
}

TEST(XmlWriter, ReportsASinkWhoseCloseFails)
{
    SinkState state;
    CXmlWriter writer(CXmlWriter::Gzip);
    ASSERT_TRUE(writer.Open(std::make_unique<CMemorySink>(state, std::string::npos, true)));
    WriteSampleDocument(writer);
    // The sink has refused nothing so far, so the writer is still good; the failure comes from the
    // sink's Close alone, after all bytes have arrived.
    EXPECT_TRUE(writer.IsGood());
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(state.bytes, kSampleDocument);
}

// A document several times the size of the writer's buffer, with escapes on every flush boundary.
class XmlWriterLargeDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One round gives 1 + 5 + 2 + 8 = 16 bytes, so escaped is 480,000 bytes long and the
        // document, which holds it twice, 960,060.
        for (int i = 0; i < 30000; ++i) {
            text += u"a&\u00E9\u20AC";
            escaped += "a&amp;\xC3\xA9&#x20AC;";
        }
        expected = kProlog + "<r><t>" + escaped + "</t><t>" + escaped + "</t></r>";
    }

    void Write(CXmlWriter& writer) const
    {
        writer.StartElement("r");
        writer.WriteElement("t", text);
        writer.WriteElement("t", text);
    }

    std::u16string text;
    std::string escaped;
    std::string expected;
};

TEST_F(XmlWriterLargeDocument, ArrivesWholeInSeveralWrites)
{
    SinkState state;
    CXmlWriter writer(CXmlWriter::PlainFile);
    ASSERT_TRUE(writer.Open(std::make_unique<CMemorySink>(state)));
    Write(writer);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(state.bytes, expected);
    // Shows that the document was handed over in parts and not gathered in memory for one write at
    // the end.
    EXPECT_GT(state.writes, 3);
}

TEST_F(XmlWriterLargeDocument, ReportsAFailureInAnyFlush)
{
    // The first three lie around 64 KiB to meet the edge of a flush, 200000 falls well inside the
    // document, and the last leaves room for all but one byte.
    for (const std::size_t capacity :
         {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, std::size_t{200000}, expected.size() - 1}) {
        SCOPED_TRACE(capacity);
        SinkState state;
        CXmlWriter writer(CXmlWriter::PlainFile);
        ASSERT_TRUE(writer.Open(std::make_unique<CMemorySink>(state, capacity)));
        Write(writer);
        // Bytes still in the buffer fail only when Close flushes them.
        if (capacity < expected.size() - 65536) {
            // With 200000, for example, 960,060 - 65,536 = 894,524 is larger, so a flush must have
            // failed before Close.
            EXPECT_FALSE(writer.IsGood());
        }
        EXPECT_FALSE(writer.Close());
    }
}

TEST(XmlFileSinks, PlainFileAtANonAsciiPathTruncatesAndHoldsTheDocument)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    const std::u16string name = u"Spr\u00FCnge \u0142 \u20AC \U0001F600.vtl";
    const std::string path = folder.File(platform::Utf16ToUtf8(name));
    // Longer than the document, so that old bytes would remain at the end if Open did not truncate
    // the file.
    testfiles::WriteBytes(path, std::string(100000, 'x'));

    CXmlWriter writer(CXmlWriter::PlainFile);
    ASSERT_TRUE(writer.Open(platform::Utf8ToUtf16(path)));
    WriteSampleDocument(writer);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(testfiles::ReadBytes(path), kSampleDocument);
}

TEST(XmlFileSinks, GzipFileAtANonAsciiPathReadsBack)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    const std::string path = folder.File("Spr\xC3\xBCnge \xC5\x82 \xF0\x9F\x98\x80.vtz");
    testfiles::WriteBytes(path, "old content");

    CXmlWriter writer(CXmlWriter::Gzip);
    ASSERT_TRUE(writer.Open(platform::Utf8ToUtf16(path)));
    WriteSampleDocument(writer);
    EXPECT_TRUE(writer.Close());

    const std::string stored = testfiles::ReadBytes(path);
    ASSERT_GE(stored.size(), 2u);
    // 1F 8B are the bytes that open a gzip stream, so the file is really compressed and the old
    // content is gone.
    EXPECT_EQ(stored.substr(0, 2), "\x1F\x8B");
    EXPECT_EQ(xmltest::ReadGzipBytes(path), kSampleDocument);
}

TEST(XmlFileSinks, OpenFailsWhereNoFileCanBeCreated)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    const std::u16string missing = platform::Utf8ToUtf16(folder.File("no such folder/log.vtz"));
    for (const int kind : {CXmlWriter::PlainFile, CXmlWriter::Gzip}) {
        CXmlWriter writer(kind);
        EXPECT_FALSE(writer.Open(missing));
        EXPECT_FALSE(writer.Open(u""));
        EXPECT_FALSE(writer.IsOpen());
    }
    // The factories report a failure as a null pointer, where the writer's Open returns false.
    EXPECT_EQ(CreatePlainFileSink(""), nullptr);
    EXPECT_EQ(CreateGzipFileSink(""), nullptr);
}

// /dev/full refuses every byte as a full disk would.
TEST(XmlFileSinks, FullDiskIsReported)
{
    struct stat info;
    // Not every system has this device, so the test is skipped where it is missing.
    if (::stat("/dev/full", &info) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    CXmlWriter plain(CXmlWriter::PlainFile);
    // The prolog goes out during Open, so a plain file fails here already.
    EXPECT_FALSE(plain.Open(u"/dev/full"));
    EXPECT_FALSE(plain.Close());

    // The gzip stream keeps the first bytes in memory, so the failure shows when it is closed.
    CXmlWriter gzip(CXmlWriter::Gzip);
    // Open may succeed or fail here; only if it succeeds is there a later failure to check.
    if (gzip.Open(u"/dev/full")) {
        WriteSampleDocument(gzip);
        EXPECT_FALSE(gzip.Close());
    }

    std::unique_ptr<IXmlSink> sink = CreatePlainFileSink("/dev/full");
    ASSERT_NE(sink, nullptr);
    // The device can be opened; it is the first write that fails, at once and not only in Close.
    EXPECT_FALSE(sink->Write("x", 1));
    sink->Close();
}
