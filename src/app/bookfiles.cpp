/*
 * Runs the opening and saving of the log book's file and turns each FileResult into questions,
 * messages and remembered paths. The reading and writing go through a worker: SaveWithWait and
 * OpenWithWait hold the caller until it is done, while StartInBackground returns at once and
 * OnSaveDone later hands the outcome to TakeOutcome. A running save is finished first by
 * FinishRunningSave, so two never overlap. m_running says who asked for the background save,
 * m_waiting and m_opening hold back callbacks and automatic saves, and m_refusal remembers a
 * failed save so that the user can still leave.
 */
#include "app/bookfiles.h"

#include "app/dlgprogress.h"
#include "platform/core/services.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace
{

// The names under which the values are stored in the profile; under a new name, a value stored
// earlier is no longer found.
constexpr char16_t kGeneralSection[] = u"General";
constexpr char16_t kLastFolderEntry[] = u"LastFolder";
constexpr char16_t kLastFileEntry[] = u"LastFile";

// The book read or written is the one the program opens next time.
void RememberFile(const FileResult& result)
{
    if (result) {
        platform::Profile().WriteString(kGeneralSection, kLastFileEntry, result.path);
    }
}

void ShowError(std::u16string_view text)
{
    platform::MessageBox().Show(text, platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

void ShowNote(std::u16string_view text)
{
    platform::MessageBox().Show(text, platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

bool AskYesNo(std::u16string_view text)
{
    // Anything but Yes counts as no, including a box closed without an answer.
    return platform::MessageBox().Show(text, platform::MessageIcon::Question, platform::MessageButtons::YesNo) ==
           platform::MessageResult::Yes;
}

std::u16string FolderOf(std::u16string_view path)
{
    // "/a/b.vtz" gives "/a". For "/b.vtz" the slash is at 0 and one character is kept, so the root
    // stays "/" and does not become empty. A bare name gives an empty text, which callers take as
    // no folder.
    const std::size_t slash = path.rfind(u'/');
    if (slash == std::u16string_view::npos) {
        return {};
    }
    return std::u16string(path.substr(0, slash == 0 ? 1 : slash));
}

std::u16string BackupQuestion(const BackupCopy& backup)
{
    const std::u16string when = LocalTimeText(backup.modified);
    // The text for one jump takes only the time; any other count, zero included, goes in as the
    // second argument.
    return backup.jumps == 1
               ? FormatString(strings::OpenBackupCopyOne, when)
               : FormatString(strings::OpenBackupCopy, when, platform::Utf8ToUtf16(std::to_string(backup.jumps)));
}

// For a lock another computer wrote, how to go on: a sentence after the one that names the holder.
std::u16string OtherHostHint(const LockHolder& holder)
{
    // Empty when the holder's host is unknown or is this computer, so callers can append the
    // result unconditionally; the leading blank below separates it from their sentence.
    if (holder.host.empty() || holder.host == CBookLock::HostName()) {
        return {};
    }
    return u' ' + FormatString(strings::LockOfOtherHost, platform::Utf8ToUtf16(holder.host));
}

} // namespace

CBookFiles::CBookFiles(CBookFile& file, QWidget* window) : m_file(file), m_window(window), m_logbook(file.GetBook()) {}

CBookFiles::~CBookFiles()
{
    // The worker's word must not arrive after the context is gone.
    if (m_file.IsSaving()) {
        // Collects the outcome directly, not through TakeOutcome, so that destruction shows no
        // message and starts no follow-up save.
        FinishSave();
    }
}

std::u16string CBookFiles::GetLastFile()
{
    return platform::Profile().GetString(kGeneralSection, kLastFileEntry, u"");
}

FileResult CBookFiles::FinishSave()
{
    // Takes the outcome of a save the worker has ended; a failed one leaves the remembered last
    // file as it was.
    FileResult result = m_file.FinishSave();
    RememberFile(result);
    return result;
}

SaveStart CBookFiles::StartInBackground(Background kind)
{
    // The watch is set up before the save starts, so even a very quick save finds its callback in
    // place. A refused start has no worker to report back, hence Abandon.
    SaveStart start = m_file.StartSave({}, m_worker.Watch([this] { OnSaveDone(); }));
    if (start.started) {
        m_running = kind;
    } else {
        m_worker.Abandon();
    }
    return start;
}

void CBookFiles::OnSaveDone()
{
    // A wait in progress takes the outcome itself.
    if (m_waiting || m_running == Background::None) {
        return;
    }
    // m_running is already None when TakeOutcome runs, because a follow-up save started there sets
    // it again.
    TakeOutcome(std::exchange(m_running, Background::None), FinishSave(), true);
}

void CBookFiles::WaitForWorker()
{
    // While the flag is set, OnSaveDone returns without touching the outcome. The caller must
    // collect it with FinishSave afterwards, so that it is taken exactly once.
    m_waiting = true;
    m_worker.Wait();
    m_waiting = false;
}

void CBookFiles::FinishRunningSave()
{
    if (!m_file.IsSaving()) {
        return;
    }
    {
        // The inner block ends the wait cursor before TakeOutcome, which may put up a question.
        platform::CWaitCursor wait;
        WaitForWorker();
    }
    // The caller saves or leaves next: no automatic save starts behind its back.
    m_autoSaveAgain = false;
    TakeOutcome(std::exchange(m_running, Background::None), FinishSave(), false);
}

void CBookFiles::TakeOutcome(Background kind, const FileResult& result, bool again)
{
    // An automatic save never opens a box here: a file changed on disk only marks a notice as
    // pending, and once that notice was shown it is not queued again until a save or an open
    // succeeds. A save from the File command reports at once. The parameter again allows the
    // follow-up automatic save; only OnSaveDone passes true.
    switch (kind) {
    case Background::Auto:
        if (result) {
            m_noticeShown = false;
            m_refusal.reset();
        } else if (result.problem == FileProblem::ChangedOnDisk && !m_noticeShown) {
            m_noticePending = true;
        }
        break;
    case Background::FileSave:
        // The jumper asked for this save: a failure is told with its reason, as Save As does. A
        // refusal the jumper chose (the other version or the damaged file kept) is no failure.
        // Another program may have saved the book while this one wrote: asked as at the start.
        if (const FileResult outcome = ConfirmReplace(result, nullptr, {})) {
            ShowSaved(outcome);
        } else if (outcome.problem != FileProblem::ChangedOnDisk && outcome.problem != FileProblem::DamagedOnDisk &&
                   outcome.problem != FileProblem::Unchanged) {
            ReportSaveFailure(outcome, m_file.GetPath(), SaveOrigin::SaveAs);
        }
        break;
    case Background::None:
        break;
    }
    // The flag is cleared before AutoSave runs and is left alone when again is false.
    if (again && std::exchange(m_autoSaveAgain, false)) {
        AutoSave();
    }
}

FileResult CBookFiles::OpenWithWait(const std::u16string& path, FileAccess access, bool backup)
{
    // An open has three steps: BeginOpen and EndOpen run on the calling thread, and only Read runs
    // on the worker. A save still running must end first, as it works on the same book file.
    FinishRunningSave();
    platform::CWaitCursor wait;
    CBookFile::COpening opening = m_file.BeginOpen(path, access, backup);
    // The screen turns while the file is read: no automatic save starts behind the open's back.
    const bool wasOpening = std::exchange(m_opening, true);
    // What the reader tells the progress window, and the window's word to stop.
    struct Watch
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::uint64_t read = 0;
        std::uint64_t total = 0;
        std::uint64_t parts = 0;
        bool finished = false;
        bool stop = false;
    } watch;
    // Called on the reader's thread. Returning false tells the reader to stop; counting the parts
    // lets the window notice a new report even if the byte numbers are the same.
    const ReadProgress progress = [&watch](std::uint64_t read, std::uint64_t total) {
        const std::lock_guard<std::mutex> guard(watch.mutex);
        watch.read = read;
        watch.total = total;
        ++watch.parts;
        watch.wake.notify_all();
        return !watch.stop;
    };
    CWorkerRun reader;
    reader.Start([&] {
        // finished is set after Read returns for whatever reason, also after a stop, so the loop
        // that follows the reader ends in every case.
        opening.Read(&progress);
        const std::lock_guard<std::mutex> guard(watch.mutex);
        watch.finished = true;
        watch.wake.notify_all();
    });
    // A read that ends within the delay shows no progress window at all.
    if (!reader.WaitFor(m_progressDelay)) {
        // The window's own worker follows the reader and ends the window when it is done.
        CDlgProgress shown(
            m_window, LoadString(strings::OpenCaption),
            [&watch](const std::function<bool(int, int)>& onPart) {
                const auto kilobytes = [](std::uint64_t bytes) {
                    // Rounds up and caps at INT_MAX: 1 byte gives 1, 1024 bytes give 1 and 1025
                    // give 2, so a file that is not empty never shows as 0.
                    return static_cast<int>(std::min<std::uint64_t>((bytes + 1023) / 1024, INT_MAX));
                };
                std::unique_lock<std::mutex> guard(watch.mutex);
                // Even after a stop the loop runs until the reader has finished, so the window
                // does not close over a read still in progress.
                while (!watch.finished) {
                    const std::uint64_t seen = watch.parts;
                    const int done = kilobytes(watch.read);
                    const int total = kilobytes(watch.total);
                    // The lock is released while the window is updated, so the reader is not held
                    // up. A part reported in that gap is not lost: if seen is 4 and parts has
                    // become 5, the wait below returns at once.
                    guard.unlock();
                    const bool go = onPart(done, total);
                    guard.lock();
                    // Once set, stop stays set, even if a later onPart returns true.
                    watch.stop = watch.stop || !go;
                    watch.wake.wait(guard, [&] { return watch.finished || watch.parts != seen; });
                }
                return watch.stop ? LogPrintResult::Cancelled : LogPrintResult::Done;
            },
            strings::OpenReading);
        shown.RunModal();
    }
    // The reader uses opening and watch by reference, so it must have ended before opening is
    // moved away and watch goes out of scope.
    reader.Wait();
    m_opening = wasOpening;
    FileResult result = m_file.EndOpen(std::move(opening));
    RememberFile(result);
    return result;
}

FileResult CBookFiles::SaveWithWait(const std::u16string* path, const SaveOptions& options)
{
    FinishRunningSave();
    platform::CWaitCursor wait;
    std::function<void()> onDone = m_worker.Watch();
    // Without a path the book is saved to its own file, with one to the given file. The callback
    // is empty because this method waits and takes the outcome itself.
    SaveStart start = path != nullptr ? m_file.StartSaveAs(*path, options, std::move(onDone))
                                      : m_file.StartSave(options, std::move(onDone));
    if (!start.started) {
        m_worker.Abandon();
        return std::move(start.refusal);
    }
    WaitForWorker();
    return FinishSave();
}

bool CBookFiles::Open(const std::u16string& path, OpenOrigin origin)
{
    // The lock is tried first, and each weaker access is used only after the user agrees to it.
    // The result is true only when a book was opened, be it read-only or from the backup copy.
    FileResult result = OpenWithWait(path, FileAccess::Exclusive, false);
    if (result.problem == FileProblem::LockFailed) {
        // Without a lock the book could be lost to another program's save: read-only or not at all.
        if (!AskYesNo(result.message + u"\n\n" + LoadString(strings::OpenReadOnlyQuestion))) {
            return false;
        }
        result = OpenWithWait(path, FileAccess::ReadOnly, false);
    }
    // Not an else branch: the result of the read-only attempt above is checked here too.
    if (result.problem == FileProblem::Locked) {
        const std::u16string question =
            FormatString(strings::BookInUse, path, DescribeHolder(result.holder)) + OtherHostHint(result.holder);
        // The buttons carry their own labels: Yes stands for read-only, No for opening in spite of
        // the lock, and any other answer gives up.
        switch (platform::MessageBox().Ask(question, platform::MessageButtons::YesNoCancel,
                                           {LoadString(strings::OpenReadOnly), LoadString(strings::OpenAnyway)})) {
        case platform::MessageResult::Yes:
            result = OpenWithWait(path, FileAccess::ReadOnly, false);
            break;
        case platform::MessageResult::No:
            result = OpenWithWait(path, FileAccess::Anyway, false);
            break;
        default:
            return false;
        }
    }
    if (result) {
        // The notice and the refusal belonged to the book that was open before.
        m_noticeShown = false;
        m_refusal.reset();
        return true;
    }
    return ReportOpenFailure(result, origin);
}

bool CBookFiles::ReportOpenFailure(const FileResult& result, OpenOrigin origin)
{
    if (result.problem == FileProblem::Cancelled) {
        return false; // the jumper stopped it: the open book stays, and nothing needs saying
    }
    bool wantsBackup = false;
    if (origin == OpenOrigin::Menu) {
        // The reason first (a damaged file has no reader's message of its own), then what it means.
        if (const std::u16string reason = DescribeProblem(result); !reason.empty()) {
            ShowError(reason);
        }
        ShowError(LoadString(strings::OpenError));
        // The question comes up only if there is a backup copy; without one the method ends with
        // false.
        wantsBackup = result.backup && AskYesNo(BackupQuestion(*result.backup));
    } else {
        // Nobody asked for this file just now: say which one it is, and why it is not there.
        const std::u16string failure = FormatString(strings::BookNotOpened, result.path, DescribeProblem(result));
        if (result.backup) {
            // One box carries both the failure and the question, so a start without the usual file
            // does not need two.
            wantsBackup = AskYesNo(failure + u"\n\n" + BackupQuestion(*result.backup));
        } else {
            ShowError(failure);
        }
    }
    if (!wantsBackup) {
        return false;
    }
    FileResult restored = OpenWithWait(result.path, FileAccess::Exclusive, true);
    // The backup copy gets the same read-only offer as the file itself, but only for a lock that
    // could not be made; other problems go to the messages below.
    if (restored.problem == FileProblem::LockFailed &&
        AskYesNo(restored.message + u"\n\n" + LoadString(strings::OpenReadOnlyQuestion))) {
        restored = OpenWithWait(result.path, FileAccess::ReadOnly, true);
    }
    if (restored) {
        m_noticeShown = false;
        m_refusal.reset();
        return true;
    }
    if (restored.problem == FileProblem::Cancelled) {
        return false;
    }
    if (const std::u16string reason = DescribeProblem(restored); !reason.empty()) {
        ShowError(reason);
    }
    ShowError(LoadString(strings::OpenError));
    return false;
}

FileResult CBookFiles::ConfirmReplace(FileResult result, const std::u16string* path, const SaveOptions& options)
{
    // Results other than a change on disk pass through untouched, and so does the change itself
    // when the user says no. The second save's result is returned as it is, so the question comes
    // only once per call.
    if (result.problem != FileProblem::ChangedOnDisk ||
        !AskYesNo(FormatString(strings::ChangedOnDisk, m_file.GetPath()))) {
        return result;
    }
    SaveOptions replace = options;
    replace.replaceChanged = true;
    return SaveWithWait(path, replace);
}

std::optional<DamagedFile> CBookFiles::AskAboutDamaged(const FileResult& result)
{
    // An empty return means that the user cancelled and nothing may be decided for them.
    const std::u16string question = FormatString(strings::KeepDamagedQuestion, m_file.GetPath(), result.aside);
    switch (platform::MessageBox().Ask(question, platform::MessageButtons::YesNoCancel,
                                       {LoadString(strings::KeepDamaged), LoadString(strings::DiscardDamaged)})) {
    case platform::MessageResult::Yes:
        return DamagedFile::Keep;
    case platform::MessageResult::No:
        return DamagedFile::Discard;
    default:
        return std::nullopt;
    }
}

FileResult CBookFiles::ResolveDamaged(FileResult result, const std::u16string* path, SaveOptions& options)
{
    if (result.problem != FileProblem::DamagedOnDisk) {
        return result;
    }
    const std::optional<DamagedFile> decided = AskAboutDamaged(result);
    if (!decided) {
        return result;
    }
    // Written to the caller's options, so a later save in the same operation, such as the one in
    // ConfirmReplace, keeps the decision and does not ask again.
    options.damaged = *decided;
    return SaveWithWait(path, options);
}

void CBookFiles::ReportSaveFailure(const FileResult& result, const std::u16string& path, SaveOrigin origin)
{
    switch (result.problem) {
    case FileProblem::ChangedOnDisk:
    case FileProblem::DamagedOnDisk:
        break; // the user chose to keep the other version, or cancelled
    case FileProblem::Locked:
        ShowError(FormatString(strings::SaveTargetInUse, path, DescribeHolder(result.holder)) +
                  OtherHostHint(result.holder));
        break;
    case FileProblem::ReadOnly:
        ShowError(LoadString(strings::BookReadOnly));
        break;
    default:
        if (!result.message.empty()) {
            ShowError(result.message);
        }
        // The general sentence follows the specific reason, if there is one, and depends on
        // whether a new book was being written or an existing one saved.
        ShowError(LoadString(origin == SaveOrigin::New ? strings::WriteError : strings::SaveError));
        break;
    }
}

void CBookFiles::ShowSaved(const FileResult& result)
{
    m_noticeShown = false;
    m_refusal.reset();
    // The book was written, so this is a note and not an error: a result can count as success and
    // still carry NotDurable.
    if (result.problem == FileProblem::NotDurable) {
        ShowNote(LoadString(strings::SavedNotDurable));
    }
}

bool CBookFiles::SaveAs(const std::u16string& path, SaveOrigin origin)
{
    SaveOptions options;
    options.lock = true;
    // The damaged file is settled first, since the save that follows the answer may in turn report
    // a change on disk, which ConfirmReplace then handles.
    FileResult result = ResolveDamaged(SaveWithWait(&path, options), &path, options);
    result = ConfirmReplace(result, &path, options);
    if (result) {
        ShowSaved(result);
        return true;
    }
    ReportSaveFailure(result, path, origin);
    return false;
}

void CBookFiles::Save()
{
    FinishRunningSave();
    // Returns while the worker is still writing; success or failure is told later through
    // OnSaveDone. Only a refused start is dealt with here.
    if (SaveStart start = StartInBackground(Background::FileSave); !start.started) {
        // Refused before anything was written; a damaged file or (in TakeOutcome) a file changed on
        // disk is replaced as the user says.
        SaveOptions options;
        TakeOutcome(Background::FileSave, ResolveDamaged(start.refusal, nullptr, options), false);
    }
}

void CBookFiles::AutoSave()
{
    if (m_opening) {
        return; // the book is about to be replaced
    }
    if (m_file.IsFromBackup()) {
        return; // the damaged file stays until the user saves
    }
    if (m_file.IsSaving()) {
        // However many calls arrive during one save, they lead to a single follow-up.
        m_autoSaveAgain = true; // what changed since that save started is written next
        return;
    }
    if (const SaveStart start = StartInBackground(Background::Auto); !start.started) {
        TakeOutcome(Background::Auto, start.refusal, false);
    }
}

void CBookFiles::ShowPendingNotice()
{
    if (!m_noticePending) {
        return;
    }
    // Both flags change before the box opens, so an outcome that arrives while it is up does not
    // queue the same notice again.
    m_noticePending = false;
    m_noticeShown = true;
    ShowNote(FormatString(strings::ChangedNotAutoSaved, m_file.GetPath()));
}

bool CBookFiles::SaveBeforeLeaving(LeaveRequest request)
{
    // A save still running decides whether anything is left to save.
    FinishRunningSave();
    // True tells the caller to go ahead. A book without a path has no file to save to, and an
    // unmodified one needs no save.
    if (!m_file.HasPath() || !m_logbook.IsModified()) {
        m_refusal.reset();
        return true;
    }
    // The refusal is taken out at once, so it counts for the next request only. If a close failed
    // at change count 12, a second close at 12 goes ahead, while at 13, or for another kind of
    // request, the save is tried again.
    const std::optional<Refusal> refused = std::exchange(m_refusal, std::nullopt);
    if (refused && refused->request == request && refused->changes == m_logbook.GetChangeCount()) {
        // The user was told that this book cannot be saved and asked again for the same thing.
        return true;
    }
    if (m_file.IsReadOnly()) {
        ShowError(LoadString(strings::BookReadOnly));
        m_refusal = Refusal{request, m_logbook.GetChangeCount()};
        return false;
    }
    SaveOptions options;
    FileResult result = SaveWithWait(nullptr, options);
    if (result.problem == FileProblem::DamagedOnDisk) {
        const std::optional<DamagedFile> decided = AskAboutDamaged(result);
        if (!decided) {
            // Cancelling stores no refusal, so the same request asks again next time and does not
            // leave without saving.
            return false;
        }
        options.damaged = *decided;
        result = SaveWithWait(nullptr, options);
    }
    if (result.problem == FileProblem::ChangedOnDisk) {
        const std::u16string question = FormatString(strings::ChangedBeforeLeaving, m_file.GetPath());
        switch (platform::MessageBox().Ask(question, platform::MessageButtons::YesNoCancel,
                                           {LoadString(strings::ReplaceVersion), LoadString(strings::DontSave)})) {
        case platform::MessageResult::Yes: {
            // options still holds the decision about a damaged file, so both answers apply to this
            // save.
            options.replaceChanged = true;
            result = SaveWithWait(nullptr, options);
            break;
        }
        case platform::MessageResult::No:
            // The user chose to leave without saving, so the caller goes ahead and the version on
            // disk stays.
            return true;
        default:
            return false;
        }
    }
    if (result) {
        ShowSaved(result);
        return true;
    }
    ShowError(LoadString(strings::SaveError));
    m_refusal = Refusal{request, m_logbook.GetChangeCount()};
    return false;
}

platform::FileDialogRequest CBookFiles::DialogRequest() const
{
    platform::FileDialogRequest request;
    // The filter is a row of label and pattern pairs, each part ended by a bar; patterns within
    // one pair are separated by semicolons.
    request.filter = LoadString(strings::LogbookFiles) + u"|*.vtz;*.vtl|" + LoadString(strings::AllFiles) + u"|*|";
    request.defaultExtension = u"vtz";
    request.extensions = {u"vtz", u"vtl"};
    request.initialName = u"*.vtz";
    request.options = platform::FileDialogOption::OverwritePrompt | platform::FileDialogOption::HideReadOnly |
                      platform::FileDialogOption::PathMustExist;
    // The folder comes from the open book, else from the last folder remembered, else from the
    // last file, and may stay empty.
    if (m_file.HasPath()) {
        request.initialFolder = FolderOf(m_file.GetPath());
    } else {
        request.initialFolder = platform::Profile().GetString(kGeneralSection, kLastFolderEntry, u"");
        if (request.initialFolder.empty()) {
            request.initialFolder = FolderOf(GetLastFile());
        }
    }
    return request;
}

void CBookFiles::RememberFolder(const std::u16string& path)
{
    const std::u16string folder = FolderOf(path);
    // A path without a folder part keeps the folder remembered before.
    if (!folder.empty()) {
        platform::Profile().WriteString(kGeneralSection, kLastFolderEntry, folder);
    }
}
