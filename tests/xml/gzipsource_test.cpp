// Reading gzip files: members of ours inflated side by side give the same bytes as one stream,
// wherever the document is cut into members and whatever follows them, and damage or a file that
// inflates far beyond its size is refused with the place where it was found.

#include "testfiles.h"
#include "xml/gzipmember.h"
#include "xml/xmlsource.h"
#include "xmltestsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{

using testfiles::WriteBytes;

// A member of ours made by zlib rather than by the sink: the reader must take any deflate data.
std::string OurMember(const std::string& data)
{
    // The braces zero the allocator pointers, which zlib reads in deflateInit2: null makes it use
    // its own allocation functions.
    z_stream stream{};
    // Negative window bits ask for raw deflate data with no wrapping by zlib, since WriteHeader
    // and WriteTrailer put ours around it below.
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings of the initialised stream, so it is taken after
    // deflateInit2. With that much room a single deflate call with Z_FINISH completes the stream,
    // and no loop is needed.
    std::string deflated(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = static_cast<uInt>(deflated.size());
    deflate(&stream, Z_FINISH);
    // avail_out now holds the unused room; what remains is the deflated length, from which the
    // member's size is computed.
    deflated.resize(deflated.size() - stream.avail_out);
    deflateEnd(&stream);

    // The header records the size of the whole member, header and trailer included, so the data
    // has to be deflated before the header can be written.
    const std::size_t size = gzipmember::kHeaderSize + deflated.size() + gzipmember::kTrailerSize;
    std::string member(size, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(member.data());
    gzipmember::WriteHeader(bytes, static_cast<std::uint32_t>(size));
    // The replaced range and its replacement are equally long, so the string keeps its length and
    // the trailer still lands in the last kTrailerSize bytes.
    member.replace(gzipmember::kHeaderSize, deflated.size(), deflated);
    // Check sum and length in the trailer describe the inflated data, not the deflated bytes.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    gzipmember::WriteTrailer(bytes + size - gzipmember::kTrailerSize, static_cast<std::uint32_t>(crc),
                             static_cast<std::uint32_t>(data.size()));
    return member;
}

// An ordinary gzip member, as gzip or another program writes it.
std::string ForeignMember(const std::string& data, int level = 9)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write the gzip header and trailer itself.
    deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    std::vector<char> buffer(1 << 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    // Output leaves in pieces of up to 64 KiB. Z_FINISH is repeated with an emptied buffer until
    // zlib reports the end of the stream, which comes after the trailer is out.
    while (result != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = deflate(&stream, Z_FINISH);
        out.append(buffer.data(), buffer.size() - stream.avail_out);
    }
    deflateEnd(&stream);
    return out;
}

// What one reading gave. Bytes delivered before a failure are kept, and offset counts in the
// compressed file, not in the inflated text; it stays 0 when the reading ends without an error.
struct Outcome
{
    std::string bytes;
    XmlSourceError error = XmlSourceError::None;
    std::uint64_t offset = 0;
};

// Everything the source gives for the file's bytes, through Next (as the parser reads) or Read.
Outcome ReadThrough(xmltest::CTempFolder& folder, const std::string& file, int threads, bool next = true)
{
    const std::string path = folder.File("book.vtz");
    WriteBytes(path, file);
    CFileSource source;
    EXPECT_TRUE(source.Open(path));
    CGzipSource gzip(source, threads);
    Outcome outcome;
    // Read hands out at most 97 bytes a call, so the 404 bytes of kDocument take at least five
    // calls and the source has to resume in the middle of its data.
    char spare[97];
    for (;;) {
        const char* data = nullptr;
        const std::ptrdiff_t count = next ? gzip.Next(data, spare, sizeof spare) : gzip.Read(spare, sizeof spare);
        // Zero is the end of the data and a negative count a failure; error and offset are asked
        // for only after a failure.
        if (count <= 0) {
            if (count < 0) {
                outcome.error = gzip.GetError();
                outcome.offset = gzip.GetErrorOffset();
                EXPECT_NE(outcome.error, XmlSourceError::None);
            }
            return outcome;
        }
        // Next tells through data where its bytes lie, whereas Read puts them into spare.
        outcome.bytes.append(next ? data : spare, static_cast<std::size_t>(count));
    }
}

// The day is a fixed 0 followed by n, so the time stamps are well formed up to n = 9.
const std::string kDocument = [] {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\"><log size=\"4\">";
    for (int n = 1; n <= 4; ++n) {
        document += "<jump n=\"" + std::to_string(n) + "\" ts=\"2008-06-0" + std::to_string(n) +
                    "T10:00:00+02\"><dz>Klatovy</dz><exit>4000</exit></jump>";
    }
    return document + "</log></vtl>";
}();

TEST(GzipSource, EveryCutIntoMembersReadsAsTheWholeDocument)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    const std::string& doc = kDocument;
    // Both ends are included: cut 0 gives an empty first member and cut doc.size() an empty last
    // one.
    for (std::size_t cut = 0; cut <= doc.size(); ++cut) {
        const std::string head = doc.substr(0, cut);
        const std::string tail = doc.substr(cut);
        // For three members the head is halved: at cut 101 they hold bytes 0 to 49, 50 to 100 and
        // 101 to the end.
        const std::string middle = doc.substr(cut / 2, cut - cut / 2);
        const struct
        {
            const char* what;
            std::string file;
        } files[] = {
            {"ours, ours", OurMember(head) + OurMember(tail)},
            {"ours, another's", OurMember(head) + ForeignMember(tail)},
            {"another's, ours", ForeignMember(head) + OurMember(tail)},
            {"three of both kinds", OurMember(doc.substr(0, cut / 2)) + ForeignMember(middle) + OurMember(tail)},
        };
        for (const auto& file : files) {
            for (const int threads : {1, 4}) {
                SCOPED_TRACE(std::string(file.what) + ", cut at " + std::to_string(cut) + ", threads " +
                             std::to_string(threads));
                // Even cuts are read through Next, odd ones through Read.
                const Outcome outcome = ReadThrough(folder, file.file, threads, cut % 2 == 0);
                ASSERT_EQ(outcome.error, XmlSourceError::None);
                ASSERT_EQ(outcome.bytes, doc);
            }
        }
    }
}

TEST(GzipSource, OneStreamAndPlainBytesReadAsBefore)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(ReadThrough(folder, ForeignMember(kDocument), threads).bytes, kDocument);
        EXPECT_EQ(ReadThrough(folder, ForeignMember(kDocument) + ForeignMember(kDocument), threads).bytes,
                  kDocument + kDocument);
        // No gzip at all: the bytes as they are, an empty file as nothing.
        EXPECT_EQ(ReadThrough(folder, kDocument, threads).bytes, kDocument);
        const Outcome empty = ReadThrough(folder, "", threads);
        EXPECT_EQ(empty.bytes, "");
        EXPECT_EQ(empty.error, XmlSourceError::None);
        // A member without data must not be taken for a failure or hide the end of the file.
        EXPECT_EQ(ReadThrough(folder, OurMember(""), threads).bytes, "");
    }
}

TEST(GzipSource, DamageIsRefusedWithWhereItWasFound)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    // Two members let the expected offset show which of them was refused.
    const std::string first = OurMember(kDocument.substr(0, 200));
    const std::string second = OurMember(kDocument.substr(200));
    const std::string ours = first + second;
    const std::string foreign = ForeignMember(kDocument);
    const auto changed = [](std::string bytes, std::size_t at) {
        // The exclusive or with a value other than zero changes the byte whatever it held.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x41);
        return bytes;
    };
    std::string bigger = OurMember("x");
    // The trailer's length: more than any member of ours holds.
    gzipmember::WriteTrailer(reinterpret_cast<unsigned char*>(bigger.data()) + bigger.size() - 8, 0,
                             gzipmember::kMaxDataSize + 1);
    // The header claims 10 bytes more than the file has. The offset expected is the end of the
    // file, where the bytes run out, not the member's start.
    std::string pastTheEnd = first;
    gzipmember::WriteHeader(reinterpret_cast<unsigned char*>(pastTheEnd.data()),
                            static_cast<std::uint32_t>(first.size() + 10));
    // Extra bytes are reported where they begin, a cut file at its end, and a member with wrong
    // contents at its start. The byte at size - 6 is in the check sum, which fills the first four
    // of the trailer's eight bytes.
    const struct
    {
        const char* what;
        std::string file;
        std::uint64_t offset;
    } cases[] = {
        {"garbage after our members", ours + "garbage", ours.size()},
        {"zeros after another's stream", foreign + std::string(512, '\0'), foreign.size()},
        {"one byte after our members", ours + "\x1f", ours.size()},
        {"our members cut short", ours.substr(0, ours.size() - 3), first.size() + second.size() - 3},
        {"another's stream cut short", foreign.substr(0, foreign.size() - 3), foreign.size() - 3},
        {"a wrong check sum in the second member", changed(ours, ours.size() - 6), first.size()},
        {"a changed byte in the first member's data", changed(ours, gzipmember::kHeaderSize + 3), 0},
        {"a member longer than the file", pastTheEnd, first.size()},
        {"a member that says it holds too much", first + bigger, first.size()},
    };
    for (const auto& c : cases) {
        // The offset must not depend on how many threads inflate.
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
            const Outcome outcome = ReadThrough(folder, c.file, threads);
            EXPECT_EQ(outcome.error, XmlSourceError::Damaged);
            EXPECT_EQ(outcome.offset, c.offset);
        }
    }
}

// A small file that inflates to far more than it weighs: refused once past 64 MiB and 50 times
// its size, as one stream and as members alike; just below, read whole.
TEST(GzipSource, AFileThatInflatesFarBeyondItsSizeIsRefused)
{
    xmltest::CTempFolder folder;
    ASSERT_TRUE(folder.IsCreated());
    const std::string run(std::size_t{1} << 20, ' ');
    std::string members;
    std::string stream;
    {
        z_stream deflater{};
        deflateInit2(&deflater, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::vector<char> buffer(1 << 16);
        // With 64 MiB free this makes 72 runs of 1 MiB, 8 MiB past the free size.
        const std::size_t runs = (CGzipSource::kFreeSize >> 20) + 8;
        for (std::size_t i = 0; i < runs; ++i) {
            // Each run becomes a member of its own and also feeds the one long stream, so both
            // files inflate to the same bytes.
            members += OurMember(run);
            deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(run.data()));
            deflater.avail_in = static_cast<uInt>(run.size());
            const int flush = i + 1 == runs ? Z_FINISH : Z_NO_FLUSH;
            // A full buffer may mean that more output is waiting, so deflate is called again until
            // it leaves room; by then the run is used up.
            do {
                deflater.next_out = reinterpret_cast<Bytef*>(buffer.data());
                deflater.avail_out = static_cast<uInt>(buffer.size());
                deflate(&deflater, flush);
                stream.append(buffer.data(), buffer.size() - deflater.avail_out);
            } while (deflater.avail_out == 0);
        }
        deflateEnd(&deflater);
    }
    // The ratio's allowance must stay under the 8 MiB of excess. Otherwise the whole 72 MiB could
    // be within the limit and the size checks below would prove nothing.
    ASSERT_LT(members.size() * CGzipSource::kMaxRatio, std::size_t{8} << 20);
    ASSERT_LT(stream.size() * CGzipSource::kMaxRatio, std::size_t{8} << 20);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const Outcome fromMembers = ReadThrough(folder, members, threads);
        EXPECT_EQ(fromMembers.error, XmlSourceError::Damaged);
        EXPECT_GT(fromMembers.offset, 0u);
        EXPECT_LE(fromMembers.bytes.size(), CGzipSource::kFreeSize + CGzipSource::kMaxRatio * members.size());
        const Outcome fromStream = ReadThrough(folder, stream, threads);
        EXPECT_EQ(fromStream.error, XmlSourceError::Damaged);
        EXPECT_GT(fromStream.offset, 0u);
        EXPECT_LE(fromStream.bytes.size(), CGzipSource::kFreeSize + CGzipSource::kMaxRatio * stream.size());

        std::string below;
        // The loop stops one short of the free size: 63 members of 1 MiB, which pass although
        // their ratio is far above the limit.
        for (std::size_t i = 0; i + 1 < (CGzipSource::kFreeSize >> 20); ++i) {
            below += OurMember(run);
        }
        const Outcome whole = ReadThrough(folder, below, threads);
        EXPECT_EQ(whole.error, XmlSourceError::None);
        EXPECT_EQ(whole.bytes.size(), CGzipSource::kFreeSize - run.size());
    }
}

} // namespace
