#pragma once

// The one open log book: the settings, the jumps in order of their numbers, the file they came
// from, whether they differ from it, and the running totals of the statistics panel.

#include "model/jump.h"
#include "model/logsettings.h"
#include "values/datetime.h"
#include "xml/xmlparser.h"
#include "xml/xmlsink.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CPreferences;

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
    // left empty and the reason, if the reader gave one, is shown in a message box.
    bool Open(std::u16string_view path);
    // Writes the log book to path, after copying any existing file to its backup name. The file
    // is replaced only once the new one is complete on disk; on failure it is left as it was and
    // the path and modified flag do not change.
    bool SaveAs(std::u16string_view path);
    // SaveAs(GetPath()) when a file is open and modified; false otherwise.
    bool Save();
    // The file opened or saved last, kept in the registry value "LastFile"; empty when none.
    static std::u16string GetLastFile();

    bool HasPath() const { return !m_path.empty(); }
    const std::u16string& GetPath() const { return m_path; }
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }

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
    // Creates the sink the document is written to (the temporary file at path); a seam for tests.
    virtual std::unique_ptr<IXmlSink> CreateSink(bool gzip, const std::string& path);

private:
    void RecomputeTotals();
    double ScaledDistance(std::int64_t total, bool inDisplayUnits) const;
    bool WriteDocument(bool gzip, const std::string& path);

    const CPreferences* m_preferences;
    std::u16string m_path;
    bool m_modified = true;
    CLogSettings m_settings;
    JumpList m_jumps;
    // Wider than the jumps' own values, so that no file can make a sum overflow.
    std::int64_t m_totalFreefallTime = 0;
    std::int64_t m_totalFreefallDistance = 0;
    std::int64_t m_totalCanopyDistance = 0;
};
