#pragma once

// One entry of the log book: everything the jumper records about one skydive.

#include "model/jumpmedia.h"
#include "model/jumpparts.h"
#include "model/profile.h"
#include "model/signature.h"
#include "values/datetime.h"
#include "xml/xmlparser.h"

#include <string>
#include <string_view>

class CLogSettings;
class CXmlWriter;

// Seconds of freefall over height metres with the given terminal speed (m/s), stepped at 0.1 s;
// 0 for no height or no speed.
double FreefallTime(double height, double terminalSpeed);

class CJump : public CXmlHandler
{
public:
    // A negative number is 0; a date or modification time without a text in the file is the
    // calendar's first day, 1899-12-30 00:00, as a jump must have both.
    CJump(int number, const CDateTimeTz& date, const COleDateTime& modified);
    CJump(const CJump&) = default;
    CJump& operator=(const CJump&) = default;
    bool OnStartElement(CXmlParser& parser, std::string_view name) override;
    bool OnEndElement(CXmlParser& parser, std::string_view name) override;
    ~CJump() override = default;

    int GetNumber() const { return m_number; }
    // The local date and time of day as entered, with its UTC offset.
    const CDateTimeTz& GetDateTime() const { return m_date; }
    // The date alone, at 00:00.
    COleDateTime GetDate() const { return m_date.GetDatePart(); }
    // A jump without a time of day holds 00:00.
    bool HasTime() const;
    // A jump whose date was never given holds the calendar's first day, 1899-12-30, which the file
    // can write and no real jump has.
    bool HasDate() const;
    // Last change of the content, UTC.
    const COleDateTime& GetModified() const { return m_modified; }

    const std::u16string& GetPlace() const { return m_place; }
    const std::u16string& GetAircraft() const { return m_aircraft; }
    const std::u16string& GetType() const { return m_type; }
    const CJumpFallrate& GetFallrate() const { return m_fallrate; }
    const CJumpWind& GetWind() const { return m_wind; }
    const std::u16string& GetLanding() const { return m_landing; }
    const CEquipmentRef& GetEquipment() const { return m_equipment; }
    int GetSize() const { return m_size; }
    int GetPoints() const { return m_points; }
    const std::u16string& GetTeam() const { return m_team; }
    const std::u16string& GetMalfunction() const { return m_malfunction; }
    const CJumpImage& GetImage() const { return m_image; }
    const CJumpVideo& GetVideo() const { return m_video; }
    // The note as paragraph markup; see GetNoteText for the plain text.
    const std::u16string& GetNote() const { return m_note; }
    const CProfile& GetProfile() const { return m_profile; }
    const CSignature& GetSignature() const { return m_signature; }

    // Direct access for importers and generators; unlike Set it stamps no modification time.
    CJumpFallrate& GetFallrate() { return m_fallrate; }
    CEquipmentRef& GetEquipment() { return m_equipment; }
    CJumpImage& GetImage() { return m_image; }
    CJumpVideo& GetVideo() { return m_video; }
    CProfile& GetProfile() { return m_profile; }
    CSignature& GetSignature() { return m_signature; }
    // Stores a note's markup as it stands (for example a formatted note of a recording device),
    // as the file gives it back.
    void SetNote(std::u16string_view markup);
    // Stores a plain text (lines separated by "\r\n") as the note's paragraphs, as Set does.
    void SetNoteText(std::u16string_view text);

    // exit - open, metres.
    int GetFreefallDistance() const;
    int GetCanopyDistance() const { return m_fallrate.GetOpen(); }
    // Whole seconds: computed from the altitudes and the kind's preset speed, or as stored for
    // Manual and Import.
    int GetFreefallTime(const CLogSettings& settings) const;
    // The display text of the rig used, or the description; empty when there is neither.
    std::u16string GetEquipmentText(const CLogSettings& settings) const;
    bool HasPicture() const { return m_image.HasPicture(); }
    bool IsSigned() const { return !m_signature.IsEmpty(); }

    // The note as plain text, lines separated by "\r\n". False, out unchanged, for a formatted note.
    bool GetNoteText(std::u16string& out) const;
    // A note with markup other than plain paragraphs; the editor shows it read-only.
    bool HasFormattedNote() const;

    // The jump editor's single update. Seconds of the time of day are dropped; a formatted note
    // and a stored signature are kept; a date without a text in the file keeps the stored one, and
    // a time without one counts as none. Texts are stored as the file gives them back, counts are
    // never negative and decimals finite. When anything changed the modification time becomes the
    // current UTC time and the result is true.
    bool Set(int number, const COleDateTime& date, const COleDateTime* time, FallrateKind kind, int exit, int open,
             int ffTime, double vMax, double vAvg, int windDirection, double windSpeed, int rigNumber,
             std::u16string_view equipmentDescription, std::u16string_view malfunction, std::u16string_view place,
             std::u16string_view aircraft, std::u16string_view type, std::u16string_view landing, int size, int points,
             std::u16string_view team, std::u16string_view noteText, std::u16string_view signer,
             const SignatureLines& signatureLines);

    // The jump element with its children.
    void Write(CXmlWriter& writer) const;

private:
    bool UpdateNote(std::u16string_view text);
    // Reads one of the text children; false when its text does not parse.
    bool ReadText(CXmlParser& parser, std::string_view name);

    int m_number;
    CDateTimeTz m_date;
    COleDateTime m_modified;
    std::u16string m_place;
    std::u16string m_aircraft;
    std::u16string m_type;
    CJumpFallrate m_fallrate;
    CJumpWind m_wind;
    std::u16string m_landing;
    CEquipmentRef m_equipment;
    int m_size = 0;
    int m_points = 0;
    std::u16string m_team;
    std::u16string m_malfunction;
    CJumpImage m_image;
    CJumpVideo m_video;
    std::u16string m_note;
    CProfile m_profile;
    CSignature m_signature;
};
