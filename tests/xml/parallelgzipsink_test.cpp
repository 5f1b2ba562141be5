#include "filedbook.h"
#include "generator.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "testfiles.h"
#include "xml/gzipmember.h"
#include "xml/parallelgzipsink.h"
#include "xml/xmlparser.h"
#include "xml/xmlwriter.h"
#include "xmltestsupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{

using xmltest::CMemorySink;
using xmltest::SinkState;

// Sizes are written as multiples of this, so the edge cases move along if the sink's block size
// changes.
constexpr std::size_t kBlock = CParallelGzipSink::kBlockSize;

// What zlib makes of the bytes, member after member: the inflated data, or a reason. Bytes after
// the last member that are no member are refused too.
std::string Inflate(const std::string& gz)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        return "<no inflate>";
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    stream.avail_in = static_cast<uInt>(gz.size());
    std::string out;
    std::vector<char> buffer(1 << 16);
    int result = Z_OK;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - stream.avail_out);
        if (result == Z_STREAM_END && stream.avail_in > 0) {
            inflateReset(&stream);
        } else if (result != Z_OK) {
            break;
        }
    }
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? out : "<broken gzip: " + std::to_string(result) + ">";
}

// The stream gzwrite would make of the same bytes at level 9.
std::string SingleStreamGzip(const std::string& data)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound has to be asked for after the init, since it depends on the level and the wrapper.
    // With that much room a single Z_FINISH call completes the stream, so no loop is needed.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // avail_out is what was left unused; cutting it off leaves just the stream.
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

// Markup with repeats near and far, as in a log book, so that matches cross block edges.
std::string Text(std::size_t size, unsigned seed = 7)
{
    // The fixed seed gives the same text on each call with the same arguments, so a failing size
    // can be run again.
    std::mt19937 random(seed);
    static const char* const kPlaces[] = {"Empuriabrava", "Eloy", "Z\xc3\xa9phyrhills", "Perris", "Klatovy"};
    std::string text;
    // The loop stops after the element that reaches size. An element is shorter than 200 bytes, so
    // the overshoot fits without another allocation.
    text.reserve(size + 200);
    for (int n = 1; text.size() < size; ++n) {
        text += "<jump n=\"" + std::to_string(n) + "\" ts=\"2008-0" + std::to_string(1 + random() % 9) + "-1" +
                std::to_string(random() % 10) + "T1" + std::to_string(random() % 10) + ":00:00+02:00\"><place>" +
                kPlaces[random() % 5] + "</place><exit>" + std::to_string(3000 + random() % 1200) + "</exit><note>" +
                std::string(random() % 40, static_cast<char>('a' + random() % 26)) + "</note></jump>";
    }
    // The cut may fall inside a tag or a two-byte character. That does no harm, as this text is
    // only compressed and never parsed; Text(1) is just "<".
    text.resize(size);
    return text;
}

// Random bytes do not shrink under deflate, so the compressed size stays at least about the input
// size. The tests that count output bytes rely on this.
std::string Noise(std::size_t size, unsigned seed = 11)
{
    std::mt19937 random(seed);
    std::string noise(size, '\0');
    for (char& ch : noise) {
        ch = static_cast<char>(random());
    }
    return noise;
}

// Compresses data through the sink in pieces of the given size (0 = one write).
std::string Compress(const std::string& data, int threads, std::size_t piece = 0)
{
    // Declared before the sink, so it outlives it and can still be read after Close.
    SinkState state;
    CParallelGzipSink sink(std::make_unique<CMemorySink>(state), threads);
    // With 10 bytes and a piece of 4 the writes are 4, 4 and 2 bytes. Empty data makes no Write
    // call at all, so Close alone has to produce a valid stream.
    const std::size_t step = piece == 0 ? std::max<std::size_t>(data.size(), 1) : piece;
    for (std::size_t at = 0; at < data.size(); at += step) {
        if (!sink.Write(data.data() + at, std::min(step, data.size() - at))) {
            return "<write failed>";
        }
    }
    // The sink's own result is not enough: the output behind it must have been closed as well.
    if (!sink.Close() || !state.closed) {
        return "<close failed>";
    }
    return state.bytes;
}

struct SizeCase
{
    const char* name;
    std::size_t size;
};

const SizeCase kSizes[] = {
    {"empty", 0},
    {"one byte", 1},
    {"one short of a block", kBlock - 1},
    {"one block", kBlock},
    {"one past a block", kBlock + 1},
    {"two blocks", 2 * kBlock},
    {"many blocks and a tail", 3 * kBlock + 4321},
};

TEST(ParallelGzipSink, InflatesToExactlyTheInputAroundBlockEdges)
{
    for (const SizeCase& c : kSizes) {
        for (const bool noise : {false, true}) {
            const std::string data = noise ? Noise(c.size) : Text(c.size);
            for (const int threads : {1, 2, 4, 0}) {
                for (const std::size_t piece : {std::size_t(0), std::size_t(4093)}) {
                    SCOPED_TRACE(std::string(c.name) + (noise ? " noise" : " text") + " threads " +
                                 std::to_string(threads) + " piece " + std::to_string(piece));
                    const std::string gz = Compress(data, threads, piece);
                    ASSERT_GE(gz.size(), 18u) << gz;
                    // A standard header: deflate, an extra field, "slowest compression", Unix.
                    EXPECT_EQ(gz.substr(0, 10), std::string("\x1f\x8b\x08\x04\0\0\0\0\x02\x03", 10));
                    EXPECT_TRUE(Inflate(gz) == data) << Inflate(gz).substr(0, 60);
                    // One member per piece, each naming its own length.
                    std::size_t members = 0;
                    for (std::size_t at = 0; at < gz.size(); ++members) {
                        const std::uint32_t length = gzipmember::ReadMemberSize(
                            reinterpret_cast<const unsigned char*>(gz.data()) + at, gz.size() - at);
                        ASSERT_NE(length, 0u) << at;
                        at += length;
                    }
                    EXPECT_EQ(members, std::max<std::size_t>(1, (c.size + kBlock - 1) / kBlock));
                }
            }
        }
    }
}

TEST(ParallelGzipSink, ByteAtATimeWritesGiveTheSameStream)
{
    const std::string data = Text(3 * kBlock + 99);
    const std::string whole = Compress(data, 3);
    EXPECT_EQ(Compress(data, 3, 1), whole);
    // One thread is compared only with itself. No test here demands that its bytes equal those of
    // several workers, only that both inflate to the input.
    EXPECT_EQ(Compress(data, 1, 1), Compress(data, 1));
}

// The blocks are cut by position alone, so the stream must not depend on which worker finished
// first: a reordering or a lost dictionary shows as a difference.
TEST(ParallelGzipSink, TheStreamDoesNotDependOnTheNumberOfWorkers)
{
    const std::string data = Text(7 * kBlock + 17, 3) + Noise(2 * kBlock) + Text(3 * kBlock, 4);
    const std::string two = Compress(data, 2);
    ASSERT_EQ(Inflate(two), data);
    for (const int threads : {3, 5, 8, CParallelGzipSink::kMaxThreads, 99}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(Compress(data, threads), two);
    }
    EXPECT_GE(CParallelGzipSink::DefaultThreadCount(), 1);
    EXPECT_LE(CParallelGzipSink::DefaultThreadCount(), CParallelGzipSink::kMaxThreads);
}

// The file format asks for the strongest compression: the members together are no larger than
// zlib's single level-9 stream of the same book.
TEST(ParallelGzipSink, IsNoLargerThanASingleLevel9Stream)
{
    platform::CFakePlatform fake;
    CFiledBook book;
    GeneratorOptions options;
    options.jumps = 600;
    GenerateLogbook(book, options);
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    ASSERT_TRUE(book.file.SaveAs(platform::Utf8ToUtf16(folder.File("book.vtl"))));
    const std::string document = testfiles::ReadBytes(folder.File("book.vtl"));
    ASSERT_GT(document.size(), 2 * kBlock);

    const double single = static_cast<double>(SingleStreamGzip(document).size());
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const std::string gz = Compress(document, threads);
        ASSERT_EQ(Inflate(gz), document);
        EXPECT_LE(static_cast<double>(gz.size()), single);
    }
}

TEST(ParallelGzipSink, FilesReadBackThroughOurParserAndGzip)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><log>";
    while (document.size() < 6 * kBlock) {
        document += "<jump n=\"" + std::to_string(document.size()) + "\"><place>Eloy</place></jump>";
    }
    document += "</log>";
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const std::string path = folder.File("log-" + std::to_string(threads) + ".vtz");
        std::unique_ptr<IXmlSink> sink = CreateParallelGzipFileSink(path, threads);
        ASSERT_NE(sink, nullptr);
        ASSERT_TRUE(sink->Write(document.data(), document.size()));
        ASSERT_TRUE(sink->Close());
        EXPECT_EQ(xmltest::ReadGzipBytes(path), document);

        xmltest::CRecordingHandler handler;
        CXmlParser parser(&handler);
        EXPECT_TRUE(parser.ParseGzipFile(platform::Utf8ToUtf16(path)));
        EXPECT_EQ(handler.trace.back(), "end log []");

        if (std::system("command -v gzip >/dev/null 2>&1") == 0) {
            ASSERT_EQ(std::system(("gzip -dc '" + path + "' > '" + path + ".xml'").c_str()), 0);
            EXPECT_EQ(testfiles::ReadBytes(path + ".xml"), document);
        }
    }
}

// The book from members of ours and from the single stream another program writes of the same
// document is the same book; bytes after the last member refuse the file with their offset.
TEST(ParallelGzipSink, MembersAndOneStreamOpenAsTheSameBook)
{
    platform::CFakePlatform fake;
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    CFiledBook book;
    GeneratorOptions options;
    options.jumps = 500;
    GenerateLogbook(book, options);
    const std::string members = folder.File("members.vtz");
    ASSERT_TRUE(book.file.SaveAs(platform::Utf8ToUtf16(members)));
    const std::string document = xmltest::ReadGzipBytes(members);
    ASSERT_GT(document.size(), 2 * kBlock);
    const std::string single = folder.File("single.vtz");
    testfiles::WriteBytes(single, SingleStreamGzip(document));

    std::vector<std::string> saved;
    for (const std::string& path : {members, single}) {
        SCOPED_TRACE(path);
        CFiledBook opened;
        ASSERT_TRUE(opened.file.Open(platform::Utf8ToUtf16(path)));
        EXPECT_EQ(opened.GetJumps().size(), book.GetJumps().size());
        const std::string plain = path + ".vtl";
        ASSERT_TRUE(opened.file.SaveAs(platform::Utf8ToUtf16(plain)));
        saved.push_back(testfiles::ReadBytes(plain));
    }
    EXPECT_EQ(saved[0], document);
    EXPECT_EQ(saved[1], document);

    for (const std::string& path : {members, single}) {
        SCOPED_TRACE(path);
        const std::string whole = testfiles::ReadBytes(path);
        testfiles::WriteBytes(path, whole + std::string(3, '\0'));
        CFiledBook opened;
        const FileResult result = opened.file.Open(platform::Utf8ToUtf16(path));
        EXPECT_EQ(result.problem, FileProblem::Damaged);
        EXPECT_EQ(result.offset, whole.size());
    }
}

TEST(ParallelGzipSink, AFileThatCannotBeWrittenIsReported)
{
    EXPECT_EQ(CreateParallelGzipFileSink(""), nullptr);
    EXPECT_EQ(CreateParallelGzipFileSink("/nonexistent-folder/x.vtz"), nullptr);

    // /dev/full takes the open and refuses every write, as a full disk does.
    const std::string data = Text(9 * kBlock);
    for (const int threads : {1, 4}) {
        // Ten bytes may be held back until Close, while nine blocks may already fail in Write; the
        // error has to come out either way.
        for (const std::size_t size : {std::size_t(10), data.size()}) {
            SCOPED_TRACE(std::to_string(threads) + " " + std::to_string(size));
            std::unique_ptr<IXmlSink> sink = CreateParallelGzipFileSink("/dev/full", threads);
            ASSERT_NE(sink, nullptr);
            const bool written = sink->Write(data.data(), size);
            // Close stands first so that it runs even after a failed Write. One of the two
            // reporting the error is enough.
            EXPECT_FALSE(sink->Close() && written);
        }
    }
}

// An output that takes the first limit compressed bytes, the header, a block, or all but the
// last trailer byte: the failure surfaces whichever write it hits.
TEST(ParallelGzipSink, AFailingOutputFailsTheStreamWhereverItStops)
{
    const std::string data = Text(4 * kBlock) + Noise(kBlock);
    for (const int threads : {1, 4}) {
        // Taken anew for each thread count, because the limits below depend on the exact length of
        // this stream.
        const std::string full = Compress(data, threads);
        ASSERT_EQ(Inflate(full), data);
        // 9, 10 and 11 lie around the end of the 10-byte header, and size - 8 is where the trailer
        // begins. The loop below adds about eleven limits spread over the stream.
        std::vector<std::size_t> limits = {0, 9, 10, 11, full.size() / 3, full.size() - 8, full.size() - 1};
        for (std::size_t limit = 1; limit < full.size(); limit += full.size() / 11) {
            limits.push_back(limit);
        }
        for (const std::size_t limit : limits) {
            SCOPED_TRACE(std::to_string(threads) + " threads, limit " + std::to_string(limit));
            SinkState state;
            CParallelGzipSink sink(std::make_unique<CMemorySink>(state, limit), threads);
            bool written = true;
            for (std::size_t at = 0; written && at < data.size(); at += 65536) {
                written = sink.Write(data.data() + at, std::min<std::size_t>(65536, data.size() - at));
            }
            // With a limit near the end the writes may all have been accepted, so Close is the
            // last chance to report the loss.
            EXPECT_FALSE(sink.Close());
            // The output is closed even so, and a failed write is not retried later.
            EXPECT_TRUE(state.closed);
            EXPECT_FALSE(sink.Write("x", 1));
        }
        SinkState state;
        // The counterpart: an output with room for exactly the full stream must succeed, which
        // shows that the failures above come from the missing bytes.
        CParallelGzipSink exact(std::make_unique<CMemorySink>(state, full.size()), threads);
        EXPECT_TRUE(exact.Write(data.data(), data.size()));
        EXPECT_TRUE(exact.Close());

        SinkState closing;
        // No limit on the bytes here; only closing the output fails, and Close has to pass that
        // on.
        CParallelGzipSink closeFails(std::make_unique<CMemorySink>(closing, std::string::npos, true), threads);
        EXPECT_TRUE(closeFails.Write(data.data(), data.size()));
        EXPECT_FALSE(closeFails.Close());
    }
}

TEST(ParallelGzipSink, UsableOnlyUntilClosed)
{
    for (const int threads : {1, 4}) {
        SinkState state;
        CParallelGzipSink sink(std::make_unique<CMemorySink>(state), threads);
        ASSERT_TRUE(sink.Write("abc", 3));
        ASSERT_TRUE(sink.Close());
        EXPECT_FALSE(sink.Write("d", 1));
        EXPECT_FALSE(sink.Close());
        // The refused write and the second Close must leave the finished stream as it was.
        EXPECT_EQ(Inflate(state.bytes), "abc");
    }
    // A sink without an output may be built and destroyed; its calls just return false.
    CParallelGzipSink none(nullptr, 4);
    EXPECT_FALSE(none.Write("a", 1));
    EXPECT_FALSE(none.Close());
}

// A save that is given up (the writer destroyed without closing) leaves no thread or block behind
// (the sanitizer build sees leaks) and does not wait for the rest of the stream.
TEST(ParallelGzipSink, AnAbandonedStreamStopsItsWorkers)
{
    // The tail past the last whole piece goes out only on Close.
    const std::string data = Noise(12 * kBlock + 100);
    SinkState state;
    {
        CParallelGzipSink sink(std::make_unique<CMemorySink>(state), 4);
        ASSERT_TRUE(sink.Write(data.data(), data.size()));
    }
    // Never passed off as complete: the last members missing, the output not closed.
    EXPECT_FALSE(state.closed);
    EXPECT_LT(state.bytes.size(), Compress(data, 4).size());
    EXPECT_NE(Inflate(state.bytes), data);
}

// Compressed blocks go out while the input still arrives: only a few blocks per worker are held.
TEST(ParallelGzipSink, WritesBlocksOutWhileTheInputArrives)
{
    const std::string data = Noise(20 * kBlock);
    for (const int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        SinkState state;
        CParallelGzipSink sink(std::make_unique<CMemorySink>(state), threads);
        ASSERT_TRUE(sink.Write(data.data(), data.size()));
        const std::size_t held = static_cast<std::size_t>(threads) + 3;
        EXPECT_GE(state.bytes.size(), (20 - held) * kBlock);
        ASSERT_TRUE(sink.Close());
        EXPECT_EQ(Inflate(state.bytes), data);
    }
}

TEST(ParallelGzipSink, TheWriterSavesThroughIt)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    const std::string path = folder.File("doc.vtz");
    CXmlWriter writer(CXmlWriter::Gzip);
    ASSERT_TRUE(writer.Open(platform::Utf8ToUtf16(path)));
    writer.StartElement("vtl", "version", u"1.2");
    // A long run of one character, so the text is far larger than its compressed form and must
    // come back at its full length.
    const std::u16string note(200000, u'x');
    writer.WriteElement("note", note);
    ASSERT_TRUE(writer.Close());
    const std::string bytes = testfiles::ReadBytes(path);
    EXPECT_EQ(Inflate(bytes), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\"><note>" +
                                  std::string(200000, 'x') + "</note></vtl>");
}

} // namespace
