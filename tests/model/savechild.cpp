// Reads a log book and, when told to on its input, saves it over a target, so that a test can
// kill the process at any moment of the save.
//
// savechild SOURCE TARGET: prints "ready" once SOURCE is read, waits for one byte on its input,
// then saves. Exit status 0 when saved, 1 when the save failed, 2 when SOURCE could not be read.

#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: savechild SOURCE TARGET\n");
        return 2;
    }
    // A fixed clock and version, so that every complete save writes the same bytes.
    platform::CFakePlatform fake;
    CLogbook book;
    if (!book.Open(platform::Utf8ToUtf16(argv[1]))) {
        return 2;
    }
    char go = 0;
    if (::write(STDOUT_FILENO, "ready\n", 6) != 6 || ::read(STDIN_FILENO, &go, 1) != 1) {
        return 2;
    }
    return book.SaveAs(platform::Utf8ToUtf16(argv[2])) ? 0 : 1;
}
