// A save on the worker thread: the book can be changed while it runs, the file holds the book as
// it stood at the start, the modified flag follows the steps made since, failures come back
// through FinishSave, and two saves never run at once.

#include "bookchange.h"
#include "filedbook.h"
#include "generator.h"
#include "model/logbook.h"
#include "model/logbookwriter.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "testfiles.h"
#include "xml/xmlsink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace
{

using platform::Utf8ToUtf16;

// The worker's document stops at its first write until the test lets it go; it can refuse the
// rest, and it notes how many documents are being written at the same moment.
class CHeldLogbook : public CFiledBook
{
public:
    CHeldLogbook()
        : CFiledBook(
              [this](bool gzip, int fd) { return std::make_unique<CSink>(*this, CBookFile::DefaultSink(gzip, fd)); })
    {}
    // The worker reaches this book's members until its save has ended.
    ~CHeldLogbook() { file.FinishSave(); }

    bool hold = false;
    bool fail = false;
    std::atomic<int> writing{0};
    std::atomic<int> mostAtOnce{0};

    void Release()
    {
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
    }
    // Waits until the worker has reached its first write; false after ten seconds.
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_wake.wait_for(guard, std::chrono::seconds(10), [this] { return m_arrived; });
    }

private:
    class CSink final : public IXmlSink
    {
    public:
        CSink(CHeldLogbook& book, std::unique_ptr<IXmlSink> inner) : m_book(book), m_inner(std::move(inner))
        {
            const int now = ++m_book.writing;
            int most = m_book.mostAtOnce.load();
            while (now > most && !m_book.mostAtOnce.compare_exchange_weak(most, now)) {
            }
        }
        ~CSink() override { --m_book.writing; }
        bool Write(const char* data, std::size_t length) override
        {
            if (m_first) {
                m_first = false;
                m_book.Arrive();
            }
            // A little time per write, so that a second save could overlap if it were let start.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            return !m_book.fail && m_inner->Write(data, length);
        }
        bool Close() override { return m_inner->Close() && !m_book.fail; }

    private:
        CHeldLogbook& m_book;
        std::unique_ptr<IXmlSink> m_inner;
        bool m_first = true;
    };

    void Arrive()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_arrived = true;
        m_wake.notify_all();
        if (hold) {
            m_wake.wait(guard, [this] { return m_released; });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_arrived = false;
    bool m_released = false;
};

class BackgroundSave : public testfiles::ScratchFolderTest
{
protected:
    // A book of jumps jumps saved at Jumps.vtz and opened again, then changed once.
    void Prepare(CFiledBook& book, int jumps)
    {
        GeneratorOptions options;
        options.jumps = jumps;
        {
            CFiledBook old;
            GenerateLogbook(old, options);
            ASSERT_TRUE(old.file.SaveAs(PathOf("Jumps.vtz")));
        }
        ASSERT_TRUE(book.file.Open(PathOf("Jumps.vtz")));
        const CJump* first = book.GetAt(0);
        ASSERT_TRUE(book.RemoveJump(first));
    }

    static int JumpsIn(const std::u16string& path)
    {
        CFiledBook reader;
        return reader.file.Open(path) ? static_cast<int>(reader.GetJumps().size()) : -1;
    }

    platform::CFakePlatform fake;
};

TEST_F(BackgroundSave, TheFileHoldsTheBookAsItStoodAtTheStartAndLaterStepsKeepItModified)
{
    using Steps = void (*)(CLogbook&);
    struct Case
    {
        const char* name;
        Steps during;       // what the jumper does while the worker writes
        bool modified;      // right after the save
        Steps after;        // then
        bool modifiedAfter; // and the flag after that
    };
    const auto nothing = [](CLogbook&) {};
    const auto change = [](CLogbook& book) { testfiles::ChangeBook(book); };
    const auto undo = [](CLogbook& book) { ASSERT_TRUE(book.Undo()); };
    const auto redo = [](CLogbook& book) { ASSERT_TRUE(book.Redo()); };
    const Case cases[] = {
        {"nothing", nothing, false, change, true},
        {"a change, taken back after", change, true, undo, false},
        {"the saved change taken back, made again after", undo, true, redo, false},
        // The saved step is gone once another takes its place: no step is the file any more.
        {"the saved change replaced by another", [](CLogbook& book) { book.Undo(), testfiles::ChangeBook(book); }, true,
         undo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHeldLogbook book;
        book.hold = true;
        Prepare(book, 20);
        const std::size_t saved = book.GetJumps().size();
        ASSERT_TRUE(book.file.StartSave().started);
        ASSERT_TRUE(book.WaitUntilHeld());
        EXPECT_TRUE(book.file.IsSaving());
        EXPECT_FALSE(book.file.IsSaveDone());
        c.during(book);
        book.Release();
        const FileResult result = book.file.FinishSave();
        EXPECT_TRUE(result.Succeeded()) << static_cast<int>(result.problem);
        EXPECT_FALSE(book.file.IsSaving());
        EXPECT_EQ(book.IsModified(), c.modified);
        EXPECT_EQ(JumpsIn(PathOf("Jumps.vtz")), static_cast<int>(saved));
        c.after(book);
        EXPECT_EQ(book.IsModified(), c.modifiedAfter);
    }
}

// The save writes the jumps the book shares with it while the jumper edits them: every jump
// changed, some changes taken back and made again, and the file still holds each jump as it stood.
TEST_F(BackgroundSave, JumpsChangedDuringTheSaveReachTheBookButNotTheFile)
{
    CHeldLogbook book;
    book.hold = true;
    Prepare(book, 20);
    std::vector<std::u16string> saved;
    for (const CJump* jump : book.GetJumps()) {
        saved.push_back(jump->GetPlace());
    }
    ASSERT_TRUE(book.file.StartSave().started);
    ASSERT_TRUE(book.WaitUntilHeld());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const CJump* jump = book.GetJumps()[i];
        CJumpEdit edit = CJumpEdit::Of(*jump);
        edit.place = u"Changed " + platform::Utf8ToUtf16(std::to_string(i));
        ASSERT_TRUE(book.ChangeJump(jump, edit));
    }
    for (std::size_t i = 0; i < saved.size() / 2; ++i) {
        ASSERT_TRUE(book.Undo());
    }
    for (std::size_t i = 0; i < saved.size() / 2; ++i) {
        ASSERT_TRUE(book.Redo());
    }
    book.Release();
    ASSERT_TRUE(book.file.FinishSave().Succeeded());
    EXPECT_TRUE(book.IsModified());

    CFiledBook reader;
    ASSERT_TRUE(reader.file.Open(PathOf("Jumps.vtz")));
    ASSERT_EQ(reader.GetJumps().size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(reader.GetJumps()[i]->GetPlace(), saved[i]) << i;
        EXPECT_EQ(book.GetJumps()[i]->GetPlace(), u"Changed " + platform::Utf8ToUtf16(std::to_string(i))) << i;
    }
}

// The jumps' markup made on several cores is the document made on one, byte for byte, and a sink
// that fails part way fails the document whatever the number of cores.
TEST_F(BackgroundSave, TheDocumentIsTheSameOnOneCoreAndOnMany)
{
    CFiledBook book;
    GeneratorOptions options;
    options.jumps = 700;
    options.profilePoints = 40;
    GenerateLogbook(book, options);
    const CLogbookSnapshot snapshot = book.Snapshot();
    const LogbookStamp stamp{u"Ventari test", COleDateTime(2027, 1, 4, 10, 0, 0)};
    const auto document = [&](int threads) {
        std::string bytes;
        EXPECT_TRUE(WriteLogbook(snapshot.content, stamp, CreateMemorySink(bytes), false, threads));
        return bytes;
    };
    const std::string one = document(1);
    ASSERT_GT(one.size(), 100000u);
    for (const int threads : {2, 5, 16}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(document(threads) == one);
    }

    class CFailingSink final : public IXmlSink
    {
    public:
        explicit CFailingSink(std::size_t room) : m_room(room) {}
        bool Write(const char*, std::size_t length) override
        {
            if (length > m_room) {
                return false;
            }
            m_room -= length;
            return true;
        }
        bool Close() override { return true; }

    private:
        std::size_t m_room;
    };
    for (const int threads : {1, 4}) {
        for (const std::size_t room : {std::size_t{100}, one.size() / 2, one.size() - 1}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, room " + std::to_string(room));
            EXPECT_FALSE(WriteLogbook(snapshot.content, stamp, std::make_unique<CFailingSink>(room), false, threads));
        }
        EXPECT_TRUE(WriteLogbook(snapshot.content, stamp, std::make_unique<CFailingSink>(one.size()), false, threads));
    }
}

TEST_F(BackgroundSave, AFailedSaveComesBackThroughFinishAndKeepsTheOldFile)
{
    CHeldLogbook book;
    book.fail = true;
    Prepare(book, 20);
    const std::string old = testfiles::ReadBytes(folder / "Jumps.vtz");
    ASSERT_TRUE(book.file.StartSaveAs(PathOf("Other.vtz"), {}).started);
    const FileResult result = book.file.FinishSave();
    EXPECT_EQ(result.problem, FileProblem::WriteFailed);
    EXPECT_EQ(result.path, PathOf("Other.vtz"));
    EXPECT_TRUE(book.IsModified());
    EXPECT_EQ(book.file.GetPath(), PathOf("Jumps.vtz"));
    EXPECT_EQ(testfiles::ReadBytes(folder / "Jumps.vtz"), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Jumps.vtz"});

    // A refusal before anything is written comes back at once, and no save runs.
    book.fail = false;
    fs::permissions(folder / "Jumps.vtz", fs::perms::owner_read);
    if (::access((folder / "Jumps.vtz").c_str(), W_OK) != 0) {
        const SaveStart refusal = book.file.StartSave();
        ASSERT_FALSE(refusal.started);
        EXPECT_EQ(refusal.refusal.problem, FileProblem::NoAccess);
        EXPECT_FALSE(book.file.IsSaving());
    }
    EXPECT_EQ(book.file.FinishSave().problem, FileProblem::Unchanged);
}

TEST_F(BackgroundSave, AnotherSaveAClearOrAnOpenWaitsForTheRunningSave)
{
    struct Case
    {
        const char* name;
        void (*next)(CHeldLogbook& book, const std::u16string& other);
    };
    const Case cases[] = {
        {"another save", [](CHeldLogbook& book, const std::u16string& other) { EXPECT_TRUE(book.file.SaveAs(other)); }},
        {"clear", [](CHeldLogbook& book, const std::u16string&) { book.file.New(); }},
        {"open", [](CHeldLogbook& book, const std::u16string& other) { EXPECT_FALSE(book.file.Open(other)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHeldLogbook book;
        Prepare(book, 200);
        const int saved = static_cast<int>(book.GetJumps().size());
        std::atomic<int> doneCalls{0};
        std::thread::id doneOn;
        ASSERT_TRUE(book.file
                        .StartSave({},
                                   [&] {
                                       doneOn = std::this_thread::get_id();
                                       ++doneCalls;
                                   })
                        .started);
        c.next(book, PathOf("Other.vtz"));
        EXPECT_FALSE(book.file.IsSaving());
        EXPECT_EQ(doneCalls.load(), 1);
        EXPECT_NE(doneOn, std::this_thread::get_id());
        EXPECT_EQ(book.mostAtOnce.load(), 1);
        EXPECT_EQ(JumpsIn(PathOf("Jumps.vtz")), saved);
        fs::remove(folder / "Other.vtz");
    }
}

TEST_F(BackgroundSave, ABookDestroyedDuringItsSaveLetsTheSaveEnd)
{
    int saved = 0;
    {
        CFiledBook book;
        Prepare(book, 200);
        saved = static_cast<int>(book.GetJumps().size());
        ASSERT_TRUE(book.file.StartSave().started);
    }
    EXPECT_EQ(JumpsIn(PathOf("Jumps.vtz")), saved);
    for (const std::string& name : Entries()) {
        EXPECT_EQ(name.rfind(".Jumps.", 0), std::string::npos) << name;
    }
}

} // namespace
