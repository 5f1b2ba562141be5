// Memory that runs out while a book is read refuses that file and leaves the open book exactly as
// it was. This program's operator new fails once at a chosen allocation, so that every place of an
// Open where memory is asked for is tried in turn.

#include "failingallocation.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "testfiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <string>

namespace fs = std::filesystem;

namespace
{

using platform::Utf8ToUtf16;

// The number is also the last digit of the day, so only 1 to 9 give a valid date: Jump(2, "Eloy")
// is stamped 2008-06-02T10:00:00+02. The signature is there so that reading a jump also has to
// build nested lists of lines and points.
std::string Jump(int number, const char* place)
{
    return "<jump n=\"" + std::to_string(number) + "\" ts=\"2008-06-0" + std::to_string(number) +
           "T10:00:00+02\" mod=\"2008-06-01T12:00:00Z\"><dz>" + place +
           "</dz><fallrate name=\"Standard\"/><exit>4000</exit><open>1000</open>"
           "<signature name=\"Instructor\"><lines size=\"1\"><line size=\"2\"><p x=\"1\" y=\"2\"/><p x=\"3\" "
           "y=\"4\"/></line></lines></signature></jump>";
}

std::string Book(const std::string& jumps)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\"><settings><licenses><license>A "
           "1234</license></licenses><previousJumps>12</previousJumps></settings><log>" +
           jumps + "</log></vtl>";
}

TEST(LogbookMemory, RunningOutWhileReadingLeavesTheOpenBookAsItWas)
{
    platform::CFakePlatform fake;
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable string, and
    // folder may be taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "ventari-memory-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const std::u16string open = Utf8ToUtf16((folder / "Open.vtl").string());
    const std::u16string next = Utf8ToUtf16((folder / "Next.vtz").string());
    testfiles::WriteBytes(folder / "Open.vtl", Book(Jump(1, "Gliwice") + Jump(2, "Eloy")));
    {
        // The second file gets three jumps and the first has two, so the jump count alone tells
        // which book is loaded. The writer ends with this block, before the book under test opens
        // anything.
        CFiledBook writer;
        ASSERT_TRUE(writer.file.Open(Utf8ToUtf16((folder / "Open.vtl").string())));
        CDateTimeTz date;
        ASSERT_TRUE(ParseIsoDateTime(u"2008-06-03T10:00:00+02", date));
        auto jump = std::make_unique<CJump>(3, date, COleDateTime(2008, 6, 3, 12, 0, 0));
        jump->SetNote(u"a third jump");
        writer.AddJump(std::move(jump));
        ASSERT_TRUE(writer.file.SaveAs(next));
    }

    CFiledBook book;
    ASSERT_TRUE(book.file.Open(open, FileAccess::Exclusive));
    const int total = book.GetTotalFreefallTime();
    int refused = 0;
    // Round at lets at - 1 allocations pass and fails the next one. There is no upper limit in the
    // loop head; it ends with the first Open that finishes before the chosen allocation is
    // reached.
    for (long at = 1;; ++at) {
        bool hit = false;
        FileResult result;
        {
            // The failure is armed only inside this block. The checks below allocate memory
            // themselves and must not be the ones to run out.
            const CFailingAllocation failing(at - 1);
            result = book.file.Open(next, FileAccess::Exclusive);
            hit = failing.HasFailed();
        }
        if (result) {
            // Only tidying up after the book was taken may go without memory.
            ASSERT_EQ(book.file.GetPath(), next) << "allocation " << at;
            ASSERT_EQ(book.GetJumps().size(), 3u) << "allocation " << at;
            if (!hit) {
                break; // every allocation of a whole Open has been made to fail once
            }
            // The book now holds Next.vtz, so the first file is opened again to give the next
            // round the same starting state.
            ASSERT_TRUE(book.file.Open(open, FileAccess::Exclusive));
            continue;
        }
        ASSERT_TRUE(hit) << "allocation " << at << ": " << platform::Utf16ToUtf8(result.message);
        ASSERT_EQ(result.problem, FileProblem::NoMemory) << "allocation " << at;
        ASSERT_EQ(result.message, u"There is not enough memory to open the file. The open log book stays as it was.");
        ASSERT_EQ(book.file.GetPath(), open) << "allocation " << at;
        ASSERT_EQ(book.GetJumps().size(), 2u) << "allocation " << at;
        ASSERT_EQ(book.GetAt(1)->GetPlace(), u"Eloy") << "allocation " << at;
        ASSERT_EQ(book.GetSettings().GetPreviousJumps(), 12) << "allocation " << at;
        ASSERT_EQ(book.GetTotalFreefallTime(), total) << "allocation " << at;
        ASSERT_FALSE(book.IsModified()) << "allocation " << at;
        // The lock file shows that the refused Open has not given up the exclusive hold on the
        // book that stays open.
        ASSERT_TRUE(fs::exists(folder / ".Open.vtl.lock")) << "allocation " << at;
        ++refused;
    }
    std::printf("[ memory   ] %d allocations of an Open made to fail, each refused with the open book kept\n", refused);
    // A hook that never fired would end the loop in its first round with refused at 0, and the
    // test would pass without having tried anything.
    EXPECT_GT(refused, 50);
    EXPECT_FALSE(fs::exists(folder / ".Open.vtl.lock"));
    // Next.vtz is still open with exclusive access here, so the book is reset before its folder is
    // removed.
    book.file.New();
    fs::remove_all(folder);
}

} // namespace
