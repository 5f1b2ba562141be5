// Reads a log book and, when told to on its input, saves it over a target, so that a test can
// kill the process at any moment of the save.
//
// savechild SOURCE TARGET: prints "ready" once SOURCE is read, waits for one byte on its input,
// then saves on the worker thread while it changes the book and takes the change back, again and
// again, as a jumper may during an automatic save. Exit status 0 when saved, 1 when the save
// failed, 2 when SOURCE could not be read, 3 when the modified flag afterwards is wrong.

#include "bookchange.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: savechild SOURCE TARGET\n");
        return 2;
    }
    // A fixed clock and version, so that every complete save writes the same bytes.
    platform::CFakePlatform fake;
    CFiledBook book;
    if (!book.file.Open(platform::Utf8ToUtf16(argv[1]))) {
        return 2;
    }
    char go = 0;
    if (::write(STDOUT_FILENO, "ready\n", 6) != 6 || ::read(STDIN_FILENO, &go, 1) != 1) {
        return 2;
    }
    if (!book.file.StartSaveAs(platform::Utf8ToUtf16(argv[2])).started) {
        return 1;
    }
    // The file gets the book as it was read, whatever happens to the book meanwhile.
    bool changed = false;
    while (!book.file.IsSaveDone()) {
        if (changed) {
            book.Undo();
        } else {
            testfiles::ChangeBook(book);
        }
        changed = !changed;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!book.file.FinishSave()) {
        return 1;
    }
    return book.IsModified() == changed ? 0 : 3;
}
