// The sources the parser reads from: only regular files are read (a pipe or a device could hang
// the program or never end), and a source says why it stopped, so that a damaged file is told
// from a missing one.

#include "testfiles.h"
#include "xml/xmlparser.h"
#include "xml/xmlsource.h"
#include "xml/xmlwriter.h"
#include "xmltestsupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using testfiles::ReadBytes;
using testfiles::WriteBytes;

// Reads to the end in steps of at most 100 bytes: a positive count is data, 0 is the end and a
// negative count a failure. What was read before a failure is still returned.
std::string ReadAll(IXmlSource& source, bool& failed)
{
    std::string bytes;
    char chunk[100];
    std::ptrdiff_t count;
    while ((count = source.Read(chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
    failed = count < 0;
    return bytes;
}

// Stores one element r with the text as gzip and returns the packed bytes. EXPECT is used because
// ASSERT needs a function that returns void.
std::string WriteGzip(const std::string& path, const std::u16string& text)
{
    CXmlWriter writer(CXmlWriter::Gzip);
    EXPECT_TRUE(writer.Open(platform::Utf8ToUtf16(path)));
    writer.WriteElement("r", text);
    EXPECT_TRUE(writer.Close());
    return ReadBytes(path);
}

struct OpenCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the path is
    // handed in.
    void (*make)(const std::string& path);
    XmlSourceError error;
};

TEST(XmlSource, OpensOnlyRegularFilesAndNeverWaitsForAPipe)
{
    xmltest::CTempFolder folder;
    const OpenCase cases[] = {
        {"missing.vtz", [](const std::string&) {}, XmlSourceError::Missing},
        {"folder.vtz", [](const std::string& path) { fs::create_directory(path); }, XmlSourceError::NotRegular},
        // A FIFO without a writer: opened the ordinary way this would block for ever.
        {"pipe.vtz", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, XmlSourceError::NotRegular},
        {"zero.vtz", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
         XmlSourceError::NotRegular},
        {"plain.vtl", [](const std::string& path) { WriteBytes(path, "<r/>"); }, XmlSourceError::None},
        {"link.vtl",
         [](const std::string& path) {
             // A link is judged by what it points to: this one leads to a regular file and opens,
             // the one to /dev/zero leads to a device and is refused.
             WriteBytes(path + ".real", "<r/>");
             fs::create_symlink(path + ".real", path);
         },
         XmlSourceError::None},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        c.make(path);
        CFileSource source;
        EXPECT_EQ(source.Open(path), c.error == XmlSourceError::None);
        EXPECT_EQ(source.GetError(), c.error);
        if (c.error == XmlSourceError::None) {
            // Starts as true so that the check below holds only if ReadAll has cleared it.
            bool failed = true;
            EXPECT_EQ(ReadAll(source, failed), "<r/>");
            EXPECT_FALSE(failed);
            EXPECT_EQ(source.GetIdentity(), fileio::IdentityOf(path));
        } else {
            // A source that did not open must not pass for an existing file.
            EXPECT_FALSE(source.GetIdentity().Exists());
        }
    }
}

TEST(XmlSource, AGzipStreamSaysWhetherItIsWholeCutOrBroken)
{
    xmltest::CTempFolder folder;
    const std::string path = folder.File("log.vtz");
    const std::u16string text(20000, u'x');
    const std::string packed = WriteGzip(path, text);
    const std::string whole = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r>" + std::string(20000, 'x') + "</r>";

    struct Case
    {
        const char* what;
        std::string bytes;
        XmlSourceError error;
    };
    std::string broken = packed;
    broken[broken.size() / 2] = static_cast<char>(broken[broken.size() / 2] ^ 0x55);
    // A gzip stream ends in eight bytes, a check value and the length. Cutting four of them leaves
    // the compressed data whole, so that case can fail only at the very end of the reading.
    const Case cases[] = {
        {"whole", packed, XmlSourceError::None},
        {"cut short", packed.substr(0, packed.size() / 2), XmlSourceError::Damaged},
        {"without its check sum", packed.substr(0, packed.size() - 4), XmlSourceError::Damaged},
        {"a changed byte", broken, XmlSourceError::Damaged},
        // A file that is no gzip stream at all is read as it is.
        {"plain bytes", whole, XmlSourceError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes);
        CFileSource file;
        ASSERT_TRUE(file.Open(path));
        // Reads through file, which is declared first and is therefore destroyed after it.
        CGzipSource gzip(file);
        bool failed = false;
        const std::string bytes = ReadAll(gzip, failed);
        EXPECT_EQ(failed, c.error != XmlSourceError::None);
        EXPECT_EQ(gzip.GetError(), c.error);
        // After a failure perhaps only a part of the text has arrived, so the bytes are compared
        // for whole streams only.
        if (!failed) {
            EXPECT_EQ(bytes, whole);
        }
    }
}

TEST(XmlSource, TheParserStopsWhereTheSourceFails)
{
    xmltest::CTempFolder folder;
    const std::string path = folder.File("log.vtz");
    const std::string packed = WriteGzip(path, std::u16string(20000, u'x'));
    // Only the end of the stream is short, so the compressed markup is all there and Parse has to
    // return false because of the source alone.
    WriteBytes(path, packed.substr(0, packed.size() - 4));

    xmltest::CRecordingHandler handler;
    CXmlParser parser(&handler);
    CFileSource file;
    ASSERT_TRUE(file.Open(path));
    CGzipSource gzip(file);
    EXPECT_FALSE(parser.Parse(gzip));
    // The markup was whole; the stream was not.
    EXPECT_EQ(gzip.GetError(), XmlSourceError::Damaged);
    // The two errors are read together: None from the parser, after a failed parse, means that the
    // reason lies in the source.
    EXPECT_EQ(parser.GetError().kind, XmlErrorKind::None);
}

// Bytes of a counting pattern in reads of a set size, then the end, a failure or an exception.
class CPatternSource final : public IXmlSource
{
public:
    enum class Ending
    {
        End,
        Failure,
        Throw,
        Never
    };
    CPatternSource(std::size_t total, std::size_t readSize, Ending ending)
        : m_total(total), m_readSize(readSize), m_ending(ending)
    {}

    std::ptrdiff_t Read(char* buffer, std::size_t size) override
    {
        if (m_done == m_total && m_ending != Ending::Never) {
            if (m_ending == Ending::Throw) {
                threw = true;
                throw std::bad_alloc();
            }
            m_error = m_ending == Ending::Failure ? XmlSourceError::Damaged : XmlSourceError::None;
            return m_ending == Ending::Failure ? -1 : 0;
        }
        std::size_t count = std::min(size, m_readSize);
        if (m_ending != Ending::Never) {
            count = std::min(count, m_total - m_done);
        }
        for (std::size_t i = 0; i < count; ++i) {
            buffer[i] = static_cast<char>((m_done + i) % 251);
        }
        m_done += count;
        return static_cast<std::ptrdiff_t>(count);
    }
    XmlSourceError GetError() const override { return m_error; }
    int GetSystemError() const override { return 0; }

    std::atomic<bool> threw = false;

private:
    std::size_t m_total;
    std::size_t m_readSize;
    Ending m_ending;
    std::size_t m_done = 0;
    XmlSourceError m_error = XmlSourceError::None;
};

std::string Pattern(std::size_t total)
{
    std::string bytes(total, '\0');
    for (std::size_t i = 0; i < total; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

TEST(XmlSource, ReadingAheadGivesTheSameBytesAndTheFailureOnlyWhenReached)
{
    using Ending = CPatternSource::Ending;
    constexpr std::size_t kBuffer = CReadAheadSource::kBufferSize;
    struct Case
    {
        const char* what;
        std::size_t total;
        std::size_t readSize;
        Ending ending;
    };
    const Case cases[] = {
        {"nothing", 0, kBuffer, Ending::End},
        {"less than a buffer", 1000, kBuffer, Ending::End},
        {"several buffers and a part", 5 * kBuffer + 17, kBuffer, Ending::End},
        {"short reads of the source", 3 * kBuffer, 4093, Ending::End},
        {"a failure after some buffers", 3 * kBuffer + 5, kBuffer, Ending::Failure},
        {"a failure at once", 0, kBuffer, Ending::Failure},
    };
    for (const Case& c : cases) {
        for (const bool onThread : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (onThread ? ", on a thread" : ", straight through"));
            CPatternSource source(c.total, c.readSize, c.ending);
            CReadAheadSource ahead(source, onThread);
            std::string bytes;
            std::vector<char> spare(kBuffer);
            const char* data = nullptr;
            std::ptrdiff_t count;
            while ((count = ahead.Next(data, spare.data(), spare.size())) > 0) {
                // A failure the thread met ahead of the reader is not yet the reader's.
                EXPECT_EQ(ahead.GetError(), XmlSourceError::None);
                bytes.append(data, static_cast<std::size_t>(count));
            }
            EXPECT_EQ(count, c.ending == Ending::Failure ? -1 : 0);
            EXPECT_EQ(ahead.GetError(), c.ending == Ending::Failure ? XmlSourceError::Damaged : XmlSourceError::None);
            EXPECT_EQ(bytes, Pattern(c.total));
            // The end stays the end.
            EXPECT_EQ(ahead.Next(data, spare.data(), spare.size()), count);

            // Read copies out the same bytes in pieces of any size.
            CPatternSource again(c.total, c.readSize, c.ending);
            CReadAheadSource copied(again, onThread);
            bool failed = false;
            EXPECT_EQ(ReadAll(copied, failed), Pattern(c.total));
            EXPECT_EQ(failed, c.ending == Ending::Failure);
        }
    }
}

TEST(XmlSource, ReadingAheadStopsWithTheReaderAndPassesOnWhatTheSourceThrew)
{
    // A reader that stops early leaves a source that never ends: the thread must stop with it.
    CPatternSource endless(0, CReadAheadSource::kBufferSize, CPatternSource::Ending::Never);
    {
        CReadAheadSource ahead(endless, true);
        char chunk[10];
        EXPECT_EQ(ahead.Read(chunk, sizeof chunk), 10);
    }

    // What the source threw is passed on where it threw: after the bytes it gave before, even when
    // the thread got there long before the reader.
    CPatternSource throwing(1000, 1000, CPatternSource::Ending::Throw);
    CReadAheadSource ahead(throwing, true);
    while (!throwing.threw) {
        std::this_thread::yield();
    }
    // Time for the thread to put what was thrown beside its buffer.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<char> spare(100);
    const char* data = nullptr;
    EXPECT_EQ(ahead.Next(data, spare.data(), spare.size()), 1000);
    EXPECT_THROW(ahead.Next(data, spare.data(), spare.size()), std::bad_alloc);
}

} // namespace
