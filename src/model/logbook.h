#pragma once

// The one open log book: the settings, the jumps in order of their numbers, the file they came
// from, whether they differ from it, and the running totals of the statistics panel.
//
// Every change goes through the book: it keeps the totals, the number order and the modified flag
// itself, records each change as one step that Undo takes back and Redo makes again, and tells its
// observers (logbookobserver.h) what changed. A change that fails for want of memory throws
// std::bad_alloc and leaves the book, its history included, exactly as it was.

#include "model/booklock.h"
#include "model/fileresult.h"
#include "model/jump.h"
#include "model/logbookcontent.h"
#include "model/logbookobserver.h"
#include "model/logsettings.h"
#include "values/datetime.h"
#include "xml/fileio.h"
#include "xml/xmlsink.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CPreferences;
class CSaveFile;

// How a book is opened with respect to other programs that may have it open.
enum class FileAccess
{
    Unguarded, // no lock is taken or looked at (readers that never save, tests)
    Exclusive, // takes the lock beside the book; a lock another program holds refuses (Locked)
    Anyway,    // opens although another program holds the lock, which then stays theirs
    ReadOnly   // takes no lock; the book is never saved over its file
};

// What becomes of the damaged file a book read from its backup replaces on its first save.
enum class DamagedFile
{
    Ask,    // nothing is saved over it: the save is refused with DamagedOnDisk
    Keep,   // it stays beside the book under the name DamagedOnDisk gave (DamagedPathOf)
    Discard // the jumper chose to let it go
};

struct SaveOptions
{
    // Take the lock of a new file the book is saved to (File New, Save As).
    bool lock = false;
    // The user agreed to replace a file another program changed since it was read or saved here.
    bool replaceChanged = false;
    DamagedFile damaged = DamagedFile::Ask;
};

class CLogbook
{
    using JumpStore = CLogbookContent::JumpStore;

public:
    // The jumps in list order, to read: each element is a const CJump*.
    class JumpRange
    {
    public:
        class Iterator
        {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = const CJump*;
            using difference_type = std::ptrdiff_t;
            using pointer = const CJump* const*;
            using reference = const CJump*;

            Iterator() = default;
            explicit Iterator(JumpStore::const_iterator at) : m_at(at) {}

            const CJump* operator*() const { return m_at->get(); }
            const CJump* operator[](difference_type n) const { return m_at[n].get(); }
            Iterator& operator++() { return ++m_at, *this; }
            Iterator operator++(int) { return Iterator(m_at++); }
            Iterator& operator--() { return --m_at, *this; }
            Iterator operator--(int) { return Iterator(m_at--); }
            Iterator& operator+=(difference_type n) { return m_at += n, *this; }
            Iterator& operator-=(difference_type n) { return m_at -= n, *this; }
            friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
            friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
            friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
            friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.m_at - b.m_at; }
            auto operator<=>(const Iterator&) const = default;

        private:
            JumpStore::const_iterator m_at;
        };

        explicit JumpRange(const JumpStore& jumps) : m_jumps(jumps) {}

        Iterator begin() const { return Iterator(m_jumps.begin()); }
        Iterator end() const { return Iterator(m_jumps.end()); }
        std::size_t size() const { return m_jumps.size(); }
        bool empty() const { return m_jumps.empty(); }
        const CJump* operator[](std::size_t index) const { return m_jumps[index].get(); }
        const CJump* front() const { return m_jumps.front().get(); }
        const CJump* back() const { return m_jumps.back().get(); }

    private:
        const JumpStore& m_jumps;
    };

    // The preferences (not owned, may be null) choose the units of the distance totals; without
    // them the totals are shown in the first-run units (imperial).
    explicit CLogbook(const CPreferences* preferences = nullptr);
    virtual ~CLogbook();
    CLogbook(const CLogbook&) = delete;
    CLogbook& operator=(const CLogbook&) = delete;

    // No file, modified, default settings, no jumps, no history.
    void Clear();
    // Reads the file at path (plain XML for ".vtl", gzip otherwise). On failure the log book is
    // left empty and the result says why; when the file is damaged and its backup copy opens, the
    // result names the backup. Two failures leave the open book as it was: a lock held by another
    // program (nothing is read then) and memory running out. When it reads, the history starts anew.
    FileResult Open(std::u16string_view path, FileAccess access = FileAccess::Unguarded);
    // Reads the backup copy of the file at path in its place. The book keeps path, is modified,
    // and its first save over the damaged file asks (DamagedOnDisk) and never makes it the backup.
    FileResult OpenBackup(std::u16string_view path, FileAccess access = FileAccess::Unguarded);
    // Writes the log book to path, after copying any existing file to its backup name. The file
    // is replaced only once the new one is complete on disk; on failure it is left as it was and
    // the path and modified flag do not change. The book's own file is not replaced when another
    // program changed it meanwhile (ChangedOnDisk) unless options allow it. The history stays; the
    // book is unmodified at the step it was saved at.
    FileResult SaveAs(std::u16string_view path, const SaveOptions& options = {});
    // SaveAs(GetPath()) when a file is open and modified; problem Unchanged otherwise.
    FileResult Save(const SaveOptions& options = {});

    // ---- saving on a worker thread, so that a window stays responsive

    // SaveAs(path, options) with the writing, compressing, syncing and renaming on a worker
    // thread: returns at once with nothing when the save runs, or the refusal when it could not
    // start (the checks SaveAs makes before it writes). The worker writes a copy of the book as it
    // stands now, so the book may be changed meanwhile. onDone, when given, is called on the worker
    // once it has finished; FinishSave then takes the outcome. A save still running is finished
    // first, so two saves never run at once.
    std::optional<FileResult> StartSaveAs(std::u16string_view path, const SaveOptions& options = {},
                                          std::function<void()> onDone = {});
    // StartSaveAs(GetPath()) when a file is open and modified; the refusal Unchanged otherwise.
    std::optional<FileResult> StartSave(const SaveOptions& options = {}, std::function<void()> onDone = {});
    // A save was started and not yet finished.
    bool IsSaving() const;
    // The worker of the running save is done, so FinishSave returns at once.
    bool IsSaveDone() const;
    // Waits for the running save and takes its outcome as SaveAs does. The book counts as saved at
    // the step its copy was taken at: a change made during the save leaves it modified, and taking
    // that change back leaves it unmodified. Problem Unchanged when no save was started.
    FileResult FinishSave();
    // The backup name of a book: for a .vtz or .vtl book its extension replaced by "bak"
    // (Jumps.bak), for any other name the name with ".bak" added; empty for a folder's path.
    static std::string BackupPathOf(const std::string& path);
    // The file opened or saved last, kept in the registry value "LastFile"; empty when none.
    static std::u16string GetLastFile();

    bool HasPath() const { return !m_path.empty(); }
    const std::u16string& GetPath() const { return m_path; }
    // The book differs from its file: it has none, or the history stands at another step than
    // the one last opened or saved.
    bool IsModified() const { return m_done != m_savedAt; }
    // Grows with every change made, taken back or made again and every book put in place, so a
    // window can tell whether anything changed between two moments.
    std::uint64_t GetChangeCount() const { return m_changes; }
    // Opened read-only: saved only to another file.
    bool IsReadOnly() const { return m_readOnly; }
    // Read from the backup copy and not saved since: the file at the path is the damaged one.
    bool IsFromBackup() const { return m_fromBackup; }

    const CLogSettings& GetSettings() const { return m_settings; }
    JumpRange GetJumps() const { return JumpRange(m_jumps); }

    // ---- changes, each one step of the history

    // Inserts after the last jump whose number is not greater, so the list stays ascending and the
    // newest of equal numbers goes last. Returns the jump; null for none.
    const CJump* AddJump(std::unique_ptr<CJump> jump);
    // Adds many jumps as one step, for imports: the book takes them over as they are (built with
    // CJump's constructor, Set and the importers' setters), each where AddJump would put it, one
    // after the other in the order given, so among equal numbers the book's own jumps come first
    // and the new ones keep their order. Numbers that the book already holds are accepted, as when
    // a file is read; refusing them is the importer's choice (IsNumberInUse). Null entries are
    // skipped. The totals include the new jumps, one Undo takes all of them out again, and the
    // observers hear of them in one OnJumpsAdded. Returns how many were added.
    std::size_t AddJumps(std::vector<std::unique_ptr<CJump>> jumps);
    // The jump editor's update of a jump of this book (CJump::Set). A jump whose number changed
    // moves to where AddJump would put it among the others, unless it is still in order where it
    // is. True when anything changed; false, and no step, when nothing did or the jump is not in
    // the book.
    bool ChangeJump(const CJump* jump, const CJumpEdit& edit);
    // Takes the jump out when it is in the list, and nulls the pointer; false when it is not.
    // Undo puts it back where it was.
    bool RemoveJump(const CJump*& jump);
    // The preferences dialog's values (CLogSettings::SetPreferences). A new Custom speed changes
    // the freefall time of every Custom jump in the totals. True when anything changed.
    bool SetPreferences(double customSpeed, int previousJumps, int previousDelay);
    // The user profile sheet's values (CLogSettings::SetProfile). True when anything changed.
    bool SetProfile(bool hasExpiry, const COleDateTime& expiryDate, bool alarmOn, int alarmDays,
                    const std::vector<std::u16string>& licenses, const std::vector<std::u16string>& ratings,
                    const std::vector<std::u16string>& awards);
    // The equipment sheet's values (CEquipmentList::Set). True when anything changed.
    bool SetEquipments(bool alarmsOn, int alarmDays, int inspectionCycle, const std::vector<CEquipment>& rigs);
    // Any other change of the settings (keywords, presets: books built by importers and tests):
    // change runs on a copy and says whether it changed anything; one step when it did.
    bool ChangeSettings(const std::function<bool(CLogSettings&)>& change);

    // ---- the history: every change since the book was opened, created or cleared

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_steps.size(); }
    // Takes the last change back, or makes the last change taken back again; false when there is
    // none. Positions, totals and the modified flag are as they were before, or after, it.
    bool Undo();
    bool Redo();
    // What Undo would take back and Redo would make again ("Delete Jump 152", "Import of 23
    // Jumps", "Sign Jump 12"); empty when there is nothing.
    std::u16string GetUndoName() const;
    std::u16string GetRedoName() const;

    // Observers are told of every change until they are removed; the book does not own them.
    void AddObserver(ILogbookObserver& observer) const;
    void RemoveObserver(ILogbookObserver& observer) const;

    // ---- queries

    const CJump* GetAt(int index) const;
    const CJump* GetLast() const;
    int GetLastNumber() const;
    // The date part of the last jump; null when there is none.
    COleDateTime GetLastDate() const;
    bool IsNumberInUse(int number, const CJump* except) const;
    bool HasUnsigned() const;
    int CountUnsigned() const;
    const CJump* GetUnsignedAt(int index) const;
    // The jump's place in the list; -1 when it is not in this book.
    int IndexOf(const CJump* jump) const;

    // Seconds, including the freefall time made before the log book.
    int GetTotalFreefallTime() const;
    // Metres, or kilometres/miles in display units. The logged distance is scaled up to every jump
    // made, taking the last jump number as their count.
    double GetTotalFreefallDistance(bool inDisplayUnits) const;
    double GetTotalCanopyDistance(bool inDisplayUnits) const;

    // The full path of a picture or video named in a jump, taken relative to the log book's folder.
    // Names made on the handheld may use '\' as separator.
    std::u16string ResolveMediaPath(std::u16string_view name) const;

protected:
    // Creates the sink the document is written to (the temporary file open as fd); a seam for tests.
    // Called on the save's worker thread.
    virtual std::unique_ptr<IXmlSink> CreateSink(bool gzip, int fd);
    // Creates the file that replaces the book on disk; a seam for tests.
    virtual std::unique_ptr<CSaveFile> CreateSaveFile(const std::string& path);

private:
    class CStep;
    class CPlacement;
    class CContentSwap;
    class CSettingsSwap;

    class CSaveJob;
    // Defined beside the job, so that the parts of the book that never save need not know it.
    struct SaveJobDeleter
    {
        void operator()(CSaveJob* job) const noexcept;
    };

    static constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

    // Where the jump at index belongs once its number changed: where AddJump would put it among
    // the others, unless it is still in order where it is.
    std::size_t ReorderedPosition(std::size_t index) const;
    void AddShares(const CJump& jump, std::int64_t sign);
    void AddShares(const CJump& jump, std::int64_t sign, int freefallTime);
    void RecomputeTotals();
    double ScaledDistance(std::int64_t total, bool inDisplayUnits) const;
    // Writes the copy of the book the job holds; runs on the save's worker.
    bool WriteDocument(const CSaveJob& job);
    // Finishes a running save before the book is replaced; its outcome shows only in the book.
    void EndRunningSave();
    // Reads file into this (empty) book; the outcome says what the reader found.
    FileResult ReadFile(const std::u16string& path, const std::string& file, bool gzip, fileio::FileIdentity* identity);
    FileResult Load(std::u16string_view path, bool fromBackup, FileAccess access);
    // The backup copy of file when it exists and opens.
    std::optional<BackupCopy> FindBackup(const std::string& file) const;
    // Takes the settings, jumps and totals of a book read beside this one; nothing in it can fail.
    void Adopt(CLogbook& loaded);

    // Settings changed by change on a copy; one step, named by the text nameId, when it reports a change.
    template <typename Change> bool ChangeSettingsBy(unsigned nameId, Change change);
    // AddJump (imported false) and AddJumps, with the step named after which of them it is.
    std::size_t PlaceJumps(std::vector<std::unique_ptr<CJump>> jumps, bool imported);
    // Makes room for one more step; the only part of recording a step that can fail.
    void ReserveStep();
    // Records a step that was just made (after ReserveStep) and tells the observers.
    void Commit(std::unique_ptr<CStep> step) noexcept;
    void ClearHistory() noexcept;
    // The book as it stands is the one in its file.
    void MarkSaved() noexcept { m_savedAt = m_done; }
    void NotifyReplaced() const noexcept;

    const CPreferences* m_preferences;
    std::u16string m_path;
    // The file the path names once links are followed: where saves go, and where the lock is.
    std::string m_file;
    // The file on disk as it was read or last written here.
    fileio::FileIdentity m_onDisk;
    CBookLock m_lock;
    bool m_readOnly = false;
    bool m_fromBackup = false;
    std::uint64_t m_changes = 0;
    CLogSettings m_settings;
    JumpStore m_jumps;
    // Wider than the jumps' own values, so that no file can make a sum overflow.
    std::int64_t m_totalFreefallTime = 0;
    std::int64_t m_totalFreefallDistance = 0;
    std::int64_t m_totalCanopyDistance = 0;

    // Steps before m_done are made, the ones from there on taken back; m_savedAt is the count of
    // made steps when the book was last read or written, kNever when that state is gone.
    std::vector<std::unique_ptr<CStep>> m_steps;
    std::size_t m_done = 0;
    std::size_t m_savedAt = kNever;
    // The save running on a worker, and the count of made steps its copy holds (kNever once the
    // steps taken back at that moment are gone).
    std::unique_ptr<CSaveJob, SaveJobDeleter> m_save;
    std::size_t m_savingAt = kNever;
    mutable std::vector<ILogbookObserver*> m_observers;
};
