// Broken files are refused: the book is left empty without a path, the result names the problem
// and the reader's message (none when the file could not be read at all), and the file that was
// open before is not touched.

#include "filedbook.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "testfiles.h"
#include "xml/xmlparser.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace
{

using platform::Utf8ToUtf16;

const std::u16string kInvalidFile = u"The file is no valid ventari file.";
const std::u16string kNotAFile =
    u"The file is a folder, a device or a pipe, not a log book; it is neither read nor replaced.";
const std::u16string kTooLarge =
    u"The file holds a single text or value of more than 64 MB, which no log book has; it was not opened.";

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

std::string Jump(int number)
{
    return "<jump n=\"" + std::to_string(number) +
           "\" ts=\"2008-06-01T10:00:00+02\" mod=\"2008-06-01T12:00:00Z\"><fallrate name=\"Standard\"/>"
           "<exit>4000</exit><open>1000</open></jump>";
}

std::string Book(const std::string& log)
{
    return kDeclaration + "<vtl version=\"1.2\"><settings/><log>" + log + "</log></vtl>";
}

// A gzip stream of the parts, flushed after each one; cuts receives the length of the stream up to
// the end of each part, where everything before it can be inflated.
std::string Gzip(const std::vector<std::string>& parts, std::vector<std::size_t>* cuts = nullptr)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    char buffer[16384];
    for (std::size_t i = 0; i < parts.size(); ++i) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(parts[i].data()));
        stream.avail_in = static_cast<uInt>(parts[i].size());
        const int flush = i + 1 == parts.size() ? Z_FINISH : Z_FULL_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
        if (cuts != nullptr) {
            cuts->push_back(out.size());
        }
    }
    deflateEnd(&stream);
    return out;
}

std::string Gzip(const std::string& bytes)
{
    return Gzip(std::vector<std::string>{bytes});
}

// A small gzip file that inflates to prefix, count times byte, suffix: far more than it weighs.
std::string GzipBomb(const std::string& prefix, char byte, std::size_t count, const std::string& suffix)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    char buffer[16384];
    const std::string run(1 << 20, byte);
    const auto put = [&](const char* data, std::size_t size, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0 || stream.avail_in > 0);
    };
    put(prefix.data(), prefix.size(), Z_NO_FLUSH);
    for (std::size_t left = count; left > 0;) {
        const std::size_t part = std::min(left, run.size());
        put(run.data(), part, Z_NO_FLUSH);
        left -= part;
    }
    put(suffix.data(), suffix.size(), Z_FINISH);
    deflateEnd(&stream);
    return out;
}

using testfiles::ReadBytes;
using testfiles::WriteBytes;

// A file to refuse: its name (the extension picks the reader), how it is made, what the result
// calls the problem, and the reader's message.
struct BrokenFile
{
    const char* what;
    const char* name;
    std::function<void(const fs::path&)> make;
    FileProblem problem;
    std::u16string message; // empty: the reader has no message of its own
};

std::function<void(const fs::path&)> Bytes(std::string bytes)
{
    return [bytes = std::move(bytes)](const fs::path& path) { WriteBytes(path, bytes); };
}

class LogbookRefusal : public testfiles::ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        good = folder / "Jumps.vtz";
        WriteBytes(good, Gzip(Book(Jump(1) + Jump(2))));
    }

    platform::CFakePlatform fake;
    fs::path good;
};

TEST_F(LogbookRefusal, BrokenFilesLeaveAnEmptyBookAndTheOpenFileAlone)
{
    const std::string book = Book(Jump(1) + Jump(2) + Jump(3));
    const std::string packed = Gzip(book);
    // Without a root every jump stands on its own, so a cut between two of them looks complete.
    std::vector<std::size_t> cuts;
    const std::string rootlessPacked = Gzip({kDeclaration + Jump(1), Jump(2), Jump(3)}, &cuts);
    const std::string deep = std::string(100000, '<') + "a>";
    std::string nested;
    for (int i = 0; i < 100000; ++i) {
        nested += "<x>";
    }

    const auto makeFolder = [](const fs::path& path) { fs::create_directory(path); };
    const auto fifo = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
    const auto zeros = [](const fs::path& path) { fs::create_symlink("/dev/zero", path); };
    // Just beyond the reader's limit for a single token, in a file of well under a megabyte.
    const std::size_t endless = (std::size_t{64} << 20) + 4096;
    const BrokenFile cases[] = {
        {"gzip cut in the middle", "cut.vtz", Bytes(packed.substr(0, packed.size() / 2)), FileProblem::Damaged, u""},
        {"gzip without its check sum", "trailer.vtz", Bytes(packed.substr(0, packed.size() - 4)), FileProblem::Damaged,
         u""},
        {"gzip cut between jumps", "rootless.vtz", Bytes(rootlessPacked.substr(0, cuts[1])), FileProblem::Damaged, u""},
        {"gzip header only", "header.vtz", Bytes(packed.substr(0, 10)), FileProblem::Damaged, u""},
        {"empty plain file", "empty.vtl", Bytes(""), FileProblem::NotALogbook, kInvalidFile},
        {"empty gzip file", "empty.vtz", Bytes(""), FileProblem::NotALogbook, kInvalidFile},
        {"gzip of nothing", "nothing.vtz", Bytes(Gzip("")), FileProblem::NotALogbook, kInvalidFile},
        {"declaration only", "declaration.vtl", Bytes(kDeclaration + "\r\n  \r\n"), FileProblem::NotALogbook,
         kInvalidFile},
        {"text without markup", "text.vtl", Bytes("Jump 1, Gliwice, 4000 m\r\n"), FileProblem::NotALogbook,
         kInvalidFile},
        {"binary garbage", "garbage.vtl", Bytes(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)),
         FileProblem::NotALogbook, kInvalidFile},
        {"binary garbage with markup", "markup.vtz", Bytes(std::string("\x01<\x02\x03>\x04</\x05>", 10)),
         FileProblem::NotALogbook, kInvalidFile},
        {"a folder", "folder.vtl", makeFolder, FileProblem::NotRegular, kNotAFile},
        {"a folder as gzip", "folder.vtz", makeFolder, FileProblem::NotRegular, kNotAFile},
        // Neither may hang the program: a pipe without a writer, a device without an end.
        {"a pipe", "pipe.vtz", fifo, FileProblem::NotRegular, kNotAFile},
        {"a link to /dev/zero", "z.vtz", zeros, FileProblem::NotRegular, kNotAFile},
        {"a huge attribute on an unknown element", "huge.vtl",
         Bytes(Book("<bogus a=\"" + std::string(8 << 20, 'A') + "\"/>")), FileProblem::NotALogbook, kInvalidFile},
        {"endless blanks inside the log", "blanks.vtz",
         Bytes(GzipBomb(kDeclaration + "<vtl version=\"1.2\"><log>", ' ', endless, "</log></vtl>")),
         FileProblem::TooLarge, kTooLarge},
        {"an endless value", "value.vtz", Bytes(GzipBomb(kDeclaration + "<vtl version=\"", '1', endless, "\"></vtl>")),
         FileProblem::TooLarge, kTooLarge},
        {"deep nesting left open", "deep.vtl",
         Bytes(Book("<jump n=\"1\" ts=\"2008-06-01T10:00:00Z\" "
                    "mod=\"2008-06-01T12:00:00Z\">" +
                    nested)),
         FileProblem::Damaged, u""},
        {"deep nesting of unknown tags", "tags.vtl", Bytes(deep), FileProblem::NotALogbook, kInvalidFile},
    };
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = folder / c.name;
        c.make(path);

        CFiledBook logbook;
        ASSERT_TRUE(logbook.file.Open(PathOf(good)));
        const std::string before = ReadBytes(good);
        fake.messages.shown.clear();

        const FileResult result = logbook.file.Open(PathOf(path));
        EXPECT_FALSE(result);
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_EQ(result.message, c.message);
        EXPECT_TRUE(logbook.GetJumps().empty());
        EXPECT_FALSE(logbook.file.HasPath());
        EXPECT_TRUE(logbook.IsModified());
        EXPECT_EQ(logbook.GetTotalFreefallTime(), 0);
        EXPECT_EQ(logbook.GetTotalFreefallDistance(), 0.0);
        EXPECT_TRUE(fake.messages.shown.empty());

        // The emptied book cannot be saved over the file that was open.
        EXPECT_FALSE(logbook.file.Save());
        EXPECT_EQ(ReadBytes(good), before);
        EXPECT_FALSE(fs::exists(folder / "Jumps.bak"));
    }
}

TEST_F(LogbookRefusal, TheSameDocumentOpensFromEitherContainer)
{
    // The complete stream and the plain file of the same bytes give the same book, so the cuts
    // above are refused for being cut, not for their content.
    const std::string rootless = kDeclaration + Jump(1) + Jump(2) + Jump(3);
    WriteBytes(folder / "rootless.vtz", Gzip(rootless));
    WriteBytes(folder / "rootless.vtl", rootless);
    for (const char* name : {"rootless.vtz", "rootless.vtl"}) {
        SCOPED_TRACE(name);
        CFiledBook logbook;
        ASSERT_TRUE(logbook.file.Open(PathOf(folder / name)));
        EXPECT_EQ(logbook.GetJumps().size(), 3u);
        EXPECT_TRUE(fake.messages.shown.empty());
    }
}

std::string Nested(std::size_t depth)
{
    std::string nested;
    for (std::size_t i = 0; i < depth; ++i) {
        nested += "<x>";
    }
    for (std::size_t i = 0; i < depth; ++i) {
        nested += "</x>";
    }
    return nested;
}

const std::string kJumpStart = "<jump n=\"1\" ts=\"2008-06-01T10:00:00Z\" mod=\"2008-06-01T12:00:00Z\">";
// Where the content of a jump begins in Book(kJumpStart + ...).
const std::size_t kInJump = Book("").size() - std::string("</log></vtl>").size() + kJumpStart.size();

TEST_F(LogbookRefusal, AHugeAttributeOrNestingOfUnknownElementsInsideAJumpIsRead)
{
    // The jump is the third level (vtl, log, jump): unknown elements may fill the rest of the
    // parser's depth.
    const std::string huge(8 << 20, 'A');
    const std::string jump =
        kJumpStart + Nested(CXmlParser::kDefaultDepthLimit - 3) + "<image name=\"" + huge + "\"/></jump>";
    WriteBytes(folder / "large.vtz", Gzip(Book(jump)));

    CFiledBook logbook;
    ASSERT_TRUE(logbook.file.Open(PathOf(folder / "large.vtz")));
    ASSERT_EQ(logbook.GetJumps().size(), 1u);
    EXPECT_EQ(logbook.GetAt(0)->GetImage().GetName().size(), huge.size());
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(LogbookRefusal, DamageAfterTheRootOrInTheTextIsRefusedWithItsOffset)
{
    const struct
    {
        const char* what;
        std::string bytes;
        std::uint64_t offset; // into the document
    } cases[] = {
        {"a level too deep", Book(kJumpStart + Nested(CXmlParser::kDefaultDepthLimit - 2) + "</jump>"),
         kInJump + 3 * (CXmlParser::kDefaultDepthLimit - 3)},
        {"a second root", Book(Jump(1)) + Book(Jump(2)), Book(Jump(1)).size()},
        {"text after the root", Book(Jump(1)) + "\n<!-- -->", Book(Jump(1)).size() + 1},
        {"an overlong slash in a place", Book(kJumpStart + "<dz>Eloy\xC0\xAF</dz></jump>"), kInJump + 4 + 4},
        {"a surrogate in a note", Book(kJumpStart + "<note>\xED\xB2\x80</note></jump>"), kInJump + 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"damaged.vtz", "damaged.vtl"}) {
            WriteBytes(folder / name, std::string(name).ends_with(".vtz") ? Gzip(c.bytes) : c.bytes);
            CFiledBook logbook;
            const FileResult result = logbook.file.Open(PathOf(folder / name));
            EXPECT_EQ(result.problem, FileProblem::Damaged) << name;
            EXPECT_EQ(result.offset, c.offset) << name;
            EXPECT_TRUE(logbook.GetJumps().empty());
        }
    }
}

TEST_F(LogbookRefusal, TextThatIsNoUtf8IsReadWholeAsWindows1252)
{
    // "München-Riem" as an older tool wrote it, in Latin-1 under a UTF-8 declaration.
    WriteBytes(folder / "latin.vtz",
               Gzip(Book(kJumpStart + "<dz>M\xFCnchen-Riem</dz><note>Sch\xF6ner Sprung \x96 \x80 20</note></jump>")));
    CFiledBook logbook;
    ASSERT_TRUE(logbook.file.Open(PathOf(folder / "latin.vtz")));
    ASSERT_EQ(logbook.GetJumps().size(), 1u);
    EXPECT_EQ(logbook.GetAt(0)->GetPlace(), u"M\u00FCnchen-Riem");
    EXPECT_EQ(logbook.GetAt(0)->GetNote(), u"Sch\u00F6ner Sprung \u2013 \u20AC 20");
}

} // namespace
