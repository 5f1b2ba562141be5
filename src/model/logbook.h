#pragma once

// The one open log book: the settings, the jumps in order of their numbers, the file they came
// from, whether they differ from it, and the running totals of the statistics panel.

#include "model/booklock.h"
#include "model/fileresult.h"
#include "model/jump.h"
#include "model/logsettings.h"
#include "values/datetime.h"
#include "xml/fileio.h"
#include "xml/xmlparser.h"
#include "xml/xmlsink.h"

#include <cstdint>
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

struct SaveOptions
{
    // Take the lock of a new file the book is saved to (File New, Save As).
    bool lock = false;
    // The user agreed to replace a file another program changed since it was read or saved here.
    bool replaceChanged = false;
};

class CLogbook : public CXmlHandler
{
public:
    using JumpList = std::vector<std::unique_ptr<CJump>>;

    // The preferences (not owned, may be null) choose the units of the distance totals; without
    // them the totals are shown in the first-run units (imperial).
    explicit CLogbook(const CPreferences* preferences = nullptr);
    ~CLogbook() override;
    CLogbook(const CLogbook&) = delete;
    CLogbook& operator=(const CLogbook&) = delete;

    // No file, modified, default settings, no jumps.
    void Clear();
    // Reads the file at path (plain XML for ".vtl", gzip otherwise). On failure the log book is
    // left empty and the result says why; when the file is damaged and its backup copy opens, the
    // result names the backup. Two failures leave the open book as it was: a lock held by another
    // program (nothing is read then) and memory running out.
    FileResult Open(std::u16string_view path, FileAccess access = FileAccess::Unguarded);
    // Reads the backup copy of the file at path in its place. The book keeps path, is modified,
    // and its first save replaces the damaged file without making it the backup.
    FileResult OpenBackup(std::u16string_view path, FileAccess access = FileAccess::Unguarded);
    // Writes the log book to path, after copying any existing file to its backup name. The file
    // is replaced only once the new one is complete on disk; on failure it is left as it was and
    // the path and modified flag do not change. The book's own file is not replaced when another
    // program changed it meanwhile (ChangedOnDisk) unless options allow it.
    FileResult SaveAs(std::u16string_view path, const SaveOptions& options = {});
    // SaveAs(GetPath()) when a file is open and modified; problem Unchanged otherwise.
    FileResult Save(const SaveOptions& options = {});
    // The backup name of a book: the last three characters of its name replaced by "bak"; empty
    // when that would name another folder's file or the book itself.
    static std::string BackupPathOf(const std::string& path);
    // The file opened or saved last, kept in the registry value "LastFile"; empty when none.
    static std::u16string GetLastFile();

    bool HasPath() const { return !m_path.empty(); }
    const std::u16string& GetPath() const { return m_path; }
    bool IsModified() const { return m_modified; }
    void SetModified()
    {
        m_modified = true;
        ++m_changes;
    }
    // Grows with every change made and every book put in place, so a window can tell whether
    // anything changed between two moments.
    std::uint64_t GetChangeCount() const { return m_changes; }
    // Opened read-only: saved only to another file.
    bool IsReadOnly() const { return m_readOnly; }
    // Read from the backup copy and not saved since: the file at the path is the damaged one.
    bool IsFromBackup() const { return m_fromBackup; }

    CLogSettings& GetSettings() { return m_settings; }
    const CLogSettings& GetSettings() const { return m_settings; }
    const JumpList& GetJumps() const { return m_jumps; }

    // Inserts after the last jump whose number is not greater, so the list stays ascending and the
    // newest of equal numbers goes last. Leaves the totals alone. Returns the jump.
    CJump* AddJump(std::unique_ptr<CJump> jump);
    // Moves a jump whose number was changed to where AddJump would put it, so the list stays
    // ascending; a jump already in order stays where it is. False when it is not in the list.
    bool ReorderJump(const CJump* jump);
    // Deletes the jump when it is in the list, takes its shares off the totals and nulls the
    // pointer; false when it is not in the list.
    bool RemoveJump(CJump*& jump);
    // Adds or subtracts the jump's freefall time, freefall distance and canopy distance.
    void UpdateTotals(const CJump* jump, bool add);

    CJump* GetAt(int index) const;
    CJump* GetLast() const;
    int GetLastNumber() const;
    // The date part of the last jump; null when there is none.
    COleDateTime GetLastDate() const;
    bool IsNumberInUse(int number, const CJump* except) const;
    bool HasUnsigned() const;
    int CountUnsigned() const;
    CJump* GetUnsignedAt(int index) const;

    // Seconds, including the freefall time made before the log book.
    int GetTotalFreefallTime() const;
    // Metres, or kilometres/miles in display units. The logged distance is scaled up to every jump
    // made, taking the last jump number as their count.
    double GetTotalFreefallDistance(bool inDisplayUnits) const;
    double GetTotalCanopyDistance(bool inDisplayUnits) const;

    // The full path of a picture or video named in a jump, taken relative to the log book's folder.
    // Names made on the handheld may use '\' as separator.
    std::u16string ResolveMediaPath(std::u16string_view name) const;

    // The top level of the file: root, settings, log and jump elements.
    bool OnStartElement(CXmlParser& parser, std::string_view name) override;

protected:
    // Creates the sink the document is written to (the temporary file open as fd); a seam for tests.
    virtual std::unique_ptr<IXmlSink> CreateSink(bool gzip, int fd);
    // Creates the file that replaces the book on disk; a seam for tests.
    virtual std::unique_ptr<CSaveFile> CreateSaveFile(const std::string& path);

private:
    void RecomputeTotals();
    double ScaledDistance(std::int64_t total, bool inDisplayUnits) const;
    bool WriteDocument(bool gzip, int fd);
    // Reads file into this (empty) book; the outcome says what the reader found.
    FileResult ReadFile(const std::u16string& path, const std::string& file, bool gzip, fileio::FileIdentity* identity);
    FileResult Load(std::u16string_view path, bool fromBackup, FileAccess access);
    // The backup copy of file when it exists and opens.
    std::optional<BackupCopy> FindBackup(const std::string& file) const;
    // Takes the settings and jumps of a book read beside this one; nothing in it can fail.
    void Adopt(CLogbook& loaded);

    const CPreferences* m_preferences;
    std::u16string m_path;
    // The file the path names once links are followed: where saves go, and where the lock is.
    std::string m_file;
    // The file on disk as it was read or last written here.
    fileio::FileIdentity m_onDisk;
    CBookLock m_lock;
    bool m_readOnly = false;
    bool m_fromBackup = false;
    bool m_modified = true;
    std::uint64_t m_changes = 0;
    CLogSettings m_settings;
    JumpList m_jumps;
    // Wider than the jumps' own values, so that no file can make a sum overflow.
    std::int64_t m_totalFreefallTime = 0;
    std::int64_t m_totalFreefallDistance = 0;
    std::int64_t m_totalCanopyDistance = 0;
};
