// Books built through the model's setters from the input's bytes, as an importer builds them, out
// of hostile values (see tests/support/randombook.h): texts with blanks at their ends, NUL and
// control characters, markup and "]]>", characters beyond U+FFFF and lone surrogates; numbers at
// the ends of their types, NaN and infinities; dates at the ends of the calendar and past them;
// offsets beyond +-99:99.
//
// Saved as .vtz and as .vtl, every such book must open again without a message, hold the same
// values as read from the file, and save again to the same bytes.

#include "model/bookfile.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "randombook.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

[[noreturn]] void Fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "fuzz_roundtrip: %s %s\n", what, detail.c_str());
    std::abort();
}

std::string& Folder()
{
    static std::string folder = [] {
        const char* base = std::getenv("VENTARI_FUZZ_TMP");
        if (base == nullptr) {
            base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        }
        std::string pattern = std::string(base) + "/ventari-roundtrip-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            Fail("cannot create a scratch folder under", base);
        }
        return pattern;
    }();
    return folder;
}

const char* const kScratch[] = {"first.vtz", "first.bak", "second.vtz", "second.bak", "first.vtl", "second.vtl"};

void RemoveScratch()
{
    for (const char* name : kScratch) {
        ::unlink((Folder() + "/" + name).c_str());
    }
    ::rmdir(Folder().c_str());
}

std::string PathOf(const std::string& name)
{
    return Folder() + "/" + name;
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

platform::CFakePlatform& Fake()
{
    static platform::CFakePlatform fake;
    return fake;
}

void SaveOrFail(CLogbook& book, const std::string& name)
{
    CBookFile file(book);
    if (!file.SaveAs(platform::Utf8ToUtf16(PathOf(name)))) {
        Fail("a built book does not save as", name);
    }
}

void RoundTrip(CLogbook& book, const std::string& extension)
{
    SaveOrFail(book, "first" + extension);
    Fake().messages.shown.clear();
    CLogbook reopened;
    CBookFile reopenedFile(reopened);
    if (!reopenedFile.Open(platform::Utf8ToUtf16(PathOf("first" + extension)))) {
        Fail("a saved book does not open again:",
             platform::Utf16ToUtf8(Fake().messages.shown.empty() ? u"" : Fake().messages.shown[0].text));
    }
    if (!Fake().messages.shown.empty()) {
        Fail("a saved book opens with a message:", platform::Utf16ToUtf8(Fake().messages.shown[0].text));
    }
    const std::string difference = randombook::CompareLogbooks(book, reopened);
    if (!difference.empty()) {
        Fail("a value does not survive the file:", difference);
    }
    SaveOrFail(reopened, "second" + extension);
    if (ReadFile(PathOf("first" + extension)) != ReadFile(PathOf("second" + extension))) {
        Fail("a book saves differently after reading it back as", extension);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fake();
    Folder();
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096) {
        return -1;
    }
    randombook::CChoices choices(data, size);
    CLogbook book;
    randombook::BuildLogbook(book, choices);
    for (const char* extension : {".vtz", ".vtl"}) {
        RoundTrip(book, extension);
    }
    return 0;
}
