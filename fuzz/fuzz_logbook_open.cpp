// CLogbook::Open on arbitrary files: the bytes as a plain .vtl file, the same bytes gzip-compressed
// as a .vtz file, that gzip stream cut short, and the bytes themselves read as a .vtz file.
//
// A refused file leaves an empty book without a path and shows nothing; its result carries at
// most the reader's own message. An accepted file is saved, must open again, and must save to the same bytes: what
// the reader takes in survives the next save. Plain and gzip containers of the same document give
// the same result; a gzip stream that ends early is never accepted.

#include "model/bookfile.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <zlib.h>

namespace
{

[[noreturn]] void Fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "fuzz_logbook_open: %s %s\n", what, detail.c_str());
    std::abort();
}

std::string& Folder()
{
    static std::string folder = [] {
        const char* base = std::getenv("VENTARI_FUZZ_TMP");
        if (base == nullptr) {
            base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        }
        std::string pattern = std::string(base) + "/ventari-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            Fail("cannot create a scratch folder under", base);
        }
        return pattern;
    }();
    return folder;
}

void RemoveScratch()
{
    for (const char* name : {"in.vtl", "in.vtz", "in.bak", "out1.vtl", "out1.bak", "out2.vtl", "out2.bak"}) {
        ::unlink((Folder() + "/" + name).c_str());
    }
    ::rmdir(Folder().c_str());
}

std::string PathOf(const char* name)
{
    return Folder() + "/" + name;
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Fail("cannot write", path);
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            Fail("cannot write", path);
        }
        done += static_cast<std::size_t>(put);
    }
    ::close(fd);
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail("cannot read", path);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::string Gzip(std::string_view bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        Fail("deflateInit2");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        Fail("deflate");
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::u16string_view text, std::u16string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The texts the reader may give: the invalid-file text, the version text, a parser error, or the
// refusal of a stream that inflates to one endless token.
bool IsReaderMessage(std::u16string_view text)
{
    if (text == LoadString(strings::InvalidFile) || text == LoadString(strings::FileTooLarge)) {
        return true;
    }
    const std::u16string parser = LoadString(strings::ParserError);
    const std::u16string version = LoadString(strings::UnsupportedVersion);
    const std::size_t p = parser.find(u"%1");
    const std::size_t v = version.find(u"%1");
    if (p != std::u16string::npos && StartsWith(text, std::u16string_view(parser).substr(0, p)) && text.size() > p) {
        return true;
    }
    return v != std::u16string::npos && StartsWith(text, std::u16string_view(version).substr(0, v)) &&
           EndsWith(text, std::u16string_view(version).substr(v + 2));
}

struct Outcome
{
    bool opened = false;
    std::u16string message; // the reader's message, if any
    std::string saved;      // the bytes an opened book saves to
};

bool operator==(const Outcome& a, const Outcome& b)
{
    return a.opened == b.opened && a.message == b.message && a.saved == b.saved;
}

platform::CFakePlatform& Fake()
{
    static platform::CFakePlatform fake;
    return fake;
}

const std::u16string kPrevious = u"previous";
const std::u16string kLastFile = u"General\\LastFile";

// Everything the windows read of an opened book: the list, the statistics, the alarms' dates, the
// editors' texts.
void UseBook(const CBookFile& file)
{
    const CLogbook& book = file.GetBook();
    const CLogSettings& settings = book.GetSettings();
    std::size_t total = 0;
    for (const CJump* jump : book.GetJumps()) {
        std::u16string note;
        jump->GetNoteText(note);
        total += note.size() + jump->HasFormattedNote();
        total += FormatDate(jump->GetDate()).size() + FormatIsoDateTime(jump->GetDateTime()).size();
        total += jump->GetEquipmentText(settings).size() + jump->GetSignature().GetSignerText().size();
        total += static_cast<std::size_t>(jump->GetFreefallTime(settings) > 0) + jump->HasTime() + jump->HasPicture();
        total += file.ResolveMediaPath(jump->GetImage().GetThumbnail()).size();
        total += file.ResolveMediaPath(jump->GetVideo().GetName()).size();
        total += book.IsNumberInUse(jump->GetNumber(), jump);
    }
    for (const CEquipment& rig : settings.GetEquipments().GetRigs()) {
        total += rig.GetRigDisplayName().size() + FormatDate(rig.GetInspectionDate()).size();
    }
    total += FormatDate(settings.GetMembership().GetExpirationDate()).size() + settings.GetLicensesText().size();
    total += FormatDate(book.GetLastDate()).size() + static_cast<std::size_t>(book.CountUnsigned());
    total += book.GetUnsignedAt(0) != nullptr;
    const double distances = book.GetTotalFreefallDistance() + book.GetTotalCanopyDistance();
    total += FormatDuration(book.GetTotalFreefallTime(), true).size() + (distances > 0.0);
    if (total == 1) {
        std::fputc(' ', stderr); // keeps the calls from being optimised away
    }
}

// The document without its keywords: an empty keyword is not written, and a missing one reads as
// its default, so the first save of a file with an empty keyword may differ there alone.
std::string WithoutKeywords(std::string bytes)
{
    const std::size_t start = bytes.find("<keywords>");
    const std::size_t end = bytes.find("</keywords>");
    if (start != std::string::npos && end != std::string::npos && start < end) {
        bytes.erase(start, end - start);
    }
    return bytes;
}

std::string SaveAndRead(CBookFile& file, const char* name)
{
    if (!file.SaveAs(platform::Utf8ToUtf16(PathOf(name))).Succeeded()) {
        Fail("an opened book does not save");
    }
    return ReadFile(PathOf(name));
}

void Reopen(CBookFile& file, const char* name)
{
    const FileResult result = file.Open(platform::Utf8ToUtf16(PathOf(name)));
    if (!result) {
        Fail("a saved book does not open again:", platform::Utf16ToUtf8(DescribeProblem(result)));
    }
}

// Saves an opened book and checks that the file opens again and saves to the same bytes, and that
// from then on saving and reading changes nothing at all.
std::string SaveAndReopen(CBookFile& file)
{
    const std::string first = SaveAndRead(file, "out1.vtl");
    CLogbook again;
    CBookFile againFile(again);
    Reopen(againFile, "out1.vtl");
    const std::string second = SaveAndRead(againFile, "out2.vtl");
    if (WithoutKeywords(second) != WithoutKeywords(first)) {
        Fail("a saved book saves differently after reading it back:", "\n" + first + "\n" + second);
    }
    if (second != first) {
        CLogbook third;
        CBookFile thirdFile(third);
        Reopen(thirdFile, "out2.vtl");
        if (SaveAndRead(thirdFile, "out1.vtl") != second) {
            Fail("a book saves differently each time it is read back:", "\n" + second);
        }
    }
    return first;
}

Outcome OpenFile(const char* name, std::string_view bytes)
{
    platform::CFakePlatform& fake = Fake();
    const std::string narrow = PathOf(name);
    const std::u16string path = platform::Utf8ToUtf16(narrow);
    WriteFile(narrow, bytes);
    fake.messages.shown.clear();
    fake.profile.strings[kLastFile] = kPrevious;

    Outcome outcome;
    CLogbook book;
    CBookFile file(book);
    const FileResult result = file.Open(path);
    outcome.opened = result.Succeeded();
    if (!fake.messages.shown.empty() || fake.waitCursor.shows != 0) {
        Fail("the reader shows something itself");
    }
    if (fake.profile.strings[kLastFile] != kPrevious) {
        Fail("the reader writes the last file itself: the windows remember it");
    }
    if (!result.message.empty()) {
        if (outcome.opened) {
            Fail("a message for a file that opened");
        }
        if (!IsReaderMessage(result.message)) {
            Fail("an unexpected message:", platform::Utf16ToUtf8(result.message));
        }
        outcome.message = result.message;
    }
    if (!outcome.opened) {
        if (!book.GetJumps().empty() || file.HasPath() || !book.IsModified() || book.GetTotalFreefallTime() != 0 ||
            book.GetTotalFreefallDistance() != 0.0 || book.GetSettings().GetPreviousJumps() != 0) {
            Fail("a refused file leaves part of itself behind");
        }
        return outcome;
    }
    if (file.GetPath() != path || book.IsModified()) {
        Fail("an opened file is not the book's file");
    }
    UseBook(file);
    outcome.saved = SaveAndReopen(file);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Folder();
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20)) {
        return -1;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const Outcome plain = OpenFile("in.vtl", bytes);

    const std::string packed = Gzip(bytes);
    if (!(OpenFile("in.vtz", packed) == plain)) {
        Fail("the gzip container reads differently from the plain file");
    }

    // Cut somewhere inside the stream, at a place the bytes choose.
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    const std::size_t cut = 1 + hash % (packed.size() - 1);
    if (OpenFile("in.vtz", std::string_view(packed).substr(0, cut)).opened) {
        Fail("a gzip stream cut short was accepted");
    }

    // The bytes themselves as a .vtz file: a gzip stream when they look like one, else read as
    // they are, like the plain file.
    const Outcome raw = OpenFile("in.vtz", bytes);
    const bool gzipMagic = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
    if (!gzipMagic && !(raw == plain)) {
        Fail("a plain file named .vtz reads differently from the same file named .vtl");
    }
    return 0;
}
