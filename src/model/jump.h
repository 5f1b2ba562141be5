#pragma once

// One entry of the log book: everything the jumper records about one skydive.

#include "model/jumpmedia.h"
#include "model/jumpparts.h"
#include "model/limits.h"
#include "model/profile.h"
#include "model/signature.h"
#include "values/datetime.h"
#include "xml/xmlparser.h"

#include <optional>
#include <string>
#include <string_view>

class CJump;
class CLogSettings;
class CXmlWriter;

// The values the jump editor hands to a jump, in stored units (metres, seconds, m/s). Written
// with named fields, for example CJumpEdit{.number = 12, .date = day, .place = u"Gliwice"}; every
// field has an initializer of its own, so that the fields left out need none.
struct CJumpEdit
{
    int number = 0;
    // Only the date is taken from here; the time of day comes from timeOfDay.
    COleDateTime date{};
    // Hour and minute of the jump; none for a jump without a time of day.
    std::optional<COleDateTime> timeOfDay{};
    FallrateKind kind = FallrateKind::Standard;
    int exit = 0;
    int open = 0;
    int ffTime = 0;
    double vMax = 0.0;
    double vAvg = 0.0;
    int windDirection = 0;
    double windSpeed = 0.0;
    // A rig of the equipment list from 1 on; otherwise the description, or no equipment.
    int rigNumber = 0;
    std::u16string equipmentDescription{};
    std::u16string malfunction{};
    std::u16string place{};
    std::u16string aircraft{};
    std::u16string type{};
    std::u16string landing{};
    int size = 0;
    int points = 0;
    std::u16string team{};
    // Lines separated by "\r\n".
    std::u16string noteText{};
    // "name" or "name, id"; taken over with the lines only while the jump is not signed.
    std::u16string signer{};
    SignatureLines signatureLines{};

    // The edit that gives the jump the values it holds.
    static CJumpEdit Of(const CJump& jump);
};

// Everything of a jump that an edit may change but the signature, which an edit can only add to
// an unsigned jump: the log book keeps the other side of an edit in one of these to take it back
// or make it again. The picture, the video and the profile are never edited.
class CJumpContent
{
    friend class CJump;
    // The merge of copies of a book compares and takes the fields one by one.
    friend struct CJumpFields;

    int number = 0;
    CDateTimeTz date;
    COleDateTime modified;
    std::u16string place;
    std::u16string aircraft;
    std::u16string type;
    CJumpFallrate fallrate;
    CJumpWind wind;
    std::u16string landing;
    CEquipmentRef equipment;
    int size = 0;
    int points = 0;
    std::u16string team;
    std::u16string malfunction;
    std::u16string note;
};

class CJump : public CXmlHandler
{
    friend struct CJumpFields;

public:
    // A negative number is 0; a date or modification time without a text in the file is the
    // calendar's first day, 1899-12-30 00:00, as a jump must have both.
    CJump(int number, const CDateTimeTz& date, const COleDateTime& modified);
    CJump(const CJump&) = default;
    CJump& operator=(const CJump&) = default;
    bool OnStartElement(CXmlParser& parser, std::string_view name) override;
    bool OnEndElement(CXmlParser& parser, std::string_view name) override;
    ~CJump() override = default;

    int GetNumber() const { return m_content.number; }
    // The local date and time of day as entered, with its UTC offset.
    const CDateTimeTz& GetDateTime() const { return m_content.date; }
    // The date alone, at 00:00.
    COleDateTime GetDate() const { return m_content.date.GetDatePart(); }
    // A jump without a time of day holds 00:00.
    bool HasTime() const;
    // A jump whose date was never given holds the calendar's first day, 1899-12-30, which the file
    // can write and no real jump has.
    bool HasDate() const;
    // Last change of the content, UTC.
    const COleDateTime& GetModified() const { return m_content.modified; }

    const std::u16string& GetPlace() const { return m_content.place; }
    const std::u16string& GetAircraft() const { return m_content.aircraft; }
    const std::u16string& GetType() const { return m_content.type; }
    const CJumpFallrate& GetFallrate() const { return m_content.fallrate; }
    const CJumpWind& GetWind() const { return m_content.wind; }
    const std::u16string& GetLanding() const { return m_content.landing; }
    const CEquipmentRef& GetEquipment() const { return m_content.equipment; }
    int GetSize() const { return m_content.size; }
    int GetPoints() const { return m_content.points; }
    const std::u16string& GetTeam() const { return m_content.team; }
    const std::u16string& GetMalfunction() const { return m_content.malfunction; }
    const CJumpImage& GetImage() const { return m_image; }
    const CJumpVideo& GetVideo() const { return m_video; }
    // The note as paragraph markup; see GetNoteText for the plain text.
    const std::u16string& GetNote() const { return m_content.note; }
    const CProfile& GetProfile() const { return m_profile; }
    const CSignature& GetSignature() const { return m_signature; }

    // Direct access for importers and generators, before the jump goes into a log book; unlike Set
    // it stamps no modification time.
    CJumpFallrate& GetFallrate() { return m_content.fallrate; }
    CEquipmentRef& GetEquipment() { return m_content.equipment; }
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
    int GetCanopyDistance() const { return m_content.fallrate.GetOpen(); }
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
    bool Set(const CJumpEdit& edit);

    // A copy of what an edit may change besides the signature, and the exchanges of it and of the
    // signature with the jump's own.
    CJumpContent GetContent() const { return m_content; }
    void SwapContent(CJumpContent& content) noexcept;
    void SwapSignature(CSignature& signature) noexcept;

    // The jump element with its children.
    void Write(CXmlWriter& writer) const;

private:
    bool UpdateNote(std::u16string_view text);
    // Reads one of the text children; false when its text does not parse.
    bool ReadText(CXmlParser& parser, std::string_view name);

    CJumpContent m_content;
    CJumpImage m_image;
    CJumpVideo m_video;
    CProfile m_profile;
    CSignature m_signature;
};
