/*
 * Checks what a jump computes, which edits it accepts and how it is read from and written to XML.
 * Edits go in through Set with a full set of editor values, or through the setters of the parts
 * where a test needs a state directly; results come back through the getters or as the written
 * text. The fake platform's clock supplies the modification time that a successful Set stamps, so
 * tests move that clock to see whether a stamp was made. Reading runs a parser over a small root
 * handler that builds the jump and passes the parser on to it.
 */
#include "model/freefall.h"
#include "model/jump.h"
#include "model/logsettings.h"
#include "modeltest.h"
#include "platform/core/fakeservices.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using modeltest::ReadXml;
using modeltest::WriteXml;

namespace
{

// The day is fixed at 5 October 2008 so that it agrees with the start tag the XML tests expect.
// The offset is in minutes: 120 is written as +02.
CDateTimeTz JumpDate(int hour, int minute, std::int16_t offset = 120)
{
    CDateTimeTz date;
    date.Set(COleDateTime(2008, 10, 5, hour, minute, 0), offset);
    return date;
}

// The same moment as the mod attribute in kJumpStart; the two have to change together, because a
// jump that has not been through Set is written with this time.
const COleDateTime kCreated(2008, 10, 1, 8, 0, 0);

// Everything the editor hands to Set, starting from a Standard jump with wind and a note.
CJumpEdit BaseValues()
{
    // Date and time of day travel separately, as the editor holds them. 30 December 1899 is day
    // zero of COleDateTime, so that value carries a time alone. Fields not named here keep the
    // defaults of CJumpEdit; no rig number is given, which is why the description takes effect.
    return {.number = 7,
            .date = COleDateTime(2008, 10, 5, 0, 0, 0),
            .timeOfDay = COleDateTime(1899, 12, 30, 10, 30, 0),
            .exit = 4000,
            .open = 1000,
            .windDirection = 270,
            .windSpeed = 5.0,
            .equipmentDescription = u"Borrowed",
            .place = u"Eloy",
            .aircraft = u"Twin Otter",
            .type = u"(Video)",
            .landing = u"Stand-up",
            .size = 5,
            .points = 10,
            .team = u"Blue",
            .noteText = u"Good jump"};
}

// Reads the jump element the way the log book does: its attributes, then its children.
class CJumpRoot : public CXmlHandler
{
public:
    // Builds the jump from its attributes and makes it the parser's handler, so the child elements
    // go straight to the jump. A different element name, or an attribute that is missing or does
    // not parse, ends the reading with false. The parser gets a plain pointer while this object
    // keeps ownership, so the root has to outlive the parsing.
    bool OnStartElement(CXmlParser& parser, std::string_view name) override
    {
        std::u16string ts;
        std::u16string mod;
        int number = 0;
        CDateTimeTz date;
        COleDateTime modified;
        if (name != "jump" || !parser.GetAttributeInt("n", number, false) || !parser.GetAttribute("ts", ts) ||
            !parser.GetAttribute("mod", mod) || !ParseIsoDateTime(ts, date) || !ParseIsoUtc(mod, modified)) {
            return false;
        }
        jump = std::make_unique<CJump>(number, date, modified);
        parser.SetHandler(jump.get());
        return true;
    }
    bool OnEndElement(CXmlParser&, std::string_view) override { return true; }

    std::unique_ptr<CJump> jump;
};

// Describes the jump that the JumpTest fixture builds: number 7, 10:30 at +02, modified at
// kCreated. It therefore serves both as input and as the expected output of a fixture jump that
// Set has not stamped.
constexpr std::string_view kJumpStart = R"(<jump n="7" ts="2008-10-05T10:30:00+02" mod="2008-10-01T08:00:00Z">)";

std::string InJump(std::string_view children)
{
    return std::string(kJumpStart) + std::string(children) + "</jump>";
}

// Members are constructed in the order declared and destroyed in reverse, so the fake platform is
// in place before the settings and the jump, and goes after them.
class JumpTest : public ::testing::Test
{
protected:
    platform::CFakePlatform fake;
    CLogSettings settings;
    CJump jump{7, JumpDate(10, 30), kCreated};
};

} // namespace

// --- freefall time -------------------------------------------------------------------------

struct FreefallCase
{
    // Chooses the speed: its numeric value is the index handed to the settings.
    FallrateKind kind;
    int exit;
    int open;
    double seconds; // the model's value, to a tenth
    int rounded;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case readably instead
// of as raw bytes.
void PrintTo(const FreefallCase& c, std::ostream* os)
{
    *os << modeltest::Narrow(GetFallrateKindText(c.kind)) << '_' << c.exit << '_' << c.open;
}

class FreefallTimeTest : public ::testing::TestWithParam<FreefallCase>
{
protected:
    platform::CFakePlatform fake;
};

// Checks the same fall twice, once in the bare model and once through a jump, so a failure shows
// whether the time itself or the jump's use of it is off.
TEST_P(FreefallTimeTest, PresetSpeedGivesRoundedSeconds)
{
    const FreefallCase& c = GetParam();
    CLogSettings settings;
    const double speed = settings.GetFallrateSpeed(static_cast<int>(c.kind));
    // The expected values are given to a tenth of a second, so half a tenth is the allowed
    // difference.
    EXPECT_NEAR(FreefallTime(c.exit - c.open, speed), c.seconds, 0.05);

    CJump jump(1, JumpDate(0, 0), kCreated);
    jump.GetFallrate().SetKind(c.kind);
    jump.GetFallrate().SetExit(c.exit);
    jump.GetFallrate().SetOpen(c.open);
    EXPECT_EQ(jump.GetFreefallTime(settings), c.rounded);
}

INSTANTIATE_TEST_SUITE_P(Examples, FreefallTimeTest,
                         ::testing::Values(FreefallCase{FallrateKind::Standard, 4000, 1000, 60.8, 61},
                                           FreefallCase{FallrateKind::Vertical, 4000, 1000, 44.8, 45},
                                           FreefallCase{FallrateKind::Custom, 4000, 1000, 136.1, 136},
                                           FreefallCase{FallrateKind::Standard, 2000, 1000, 22.7, 23},
                                           FreefallCase{FallrateKind::Standard, 1001, 1000, 0.5, 1},
                                           FreefallCase{FallrateKind::Standard, 1000, 1000, 0.0, 0},
                                           FreefallCase{FallrateKind::Standard, 900, 1000, 0.0, 0}));

// A speed below 1e-8 counts as none, and the result is 0 although 3000 m remain to fall.
TEST(FreefallTime, NoTerminalSpeedGivesNoTime)
{
    EXPECT_EQ(FreefallTime(3000.0, 0.0), 0.0);
    EXPECT_EQ(FreefallTime(3000.0, 5e-9), 0.0);
}

// The custom speed of 30.0 and the altitudes are set so that a computed time would differ from 77;
// getting 77 shows that neither was used.
TEST_F(JumpTest, FreefallTimeOfMeasuredKindsIsTheStoredOne)
{
    settings.SetPreferences(30.0, 0, 0);
    jump.GetFallrate().SetExit(4000);
    jump.GetFallrate().SetOpen(1000);
    jump.GetFallrate().SetFfTime(77);
    for (FallrateKind kind : {FallrateKind::Manual, FallrateKind::Import}) {
        jump.GetFallrate().SetKind(kind);
        EXPECT_EQ(jump.GetFreefallTime(settings), 77);
    }
    // A kind the file has no word for is read back as Standard, so it is stored as Standard.
    jump.GetFallrate().SetKind(static_cast<FallrateKind>(9));
    EXPECT_EQ(jump.GetFallrate().GetKind(), FallrateKind::Standard);
    // 61 is the model's value for 3000 m at the Standard speed, so the stored 77 no longer counts
    // once the kind is a preset.
    EXPECT_EQ(jump.GetFreefallTime(settings), 61);
}

// Freefall runs from exit to opening, 4000 - 1200 = 2800, and the canopy ride covers the opening
// altitude itself.
TEST_F(JumpTest, DistancesComeFromTheAltitudes)
{
    jump.GetFallrate().SetExit(4000);
    jump.GetFallrate().SetOpen(1200);
    EXPECT_EQ(jump.GetFreefallDistance(), 2800);
    EXPECT_EQ(jump.GetCanopyDistance(), 1200);
    jump.GetFallrate().SetExit(INT_MAX);
    jump.GetFallrate().SetOpen(-10);
    // INT_MAX minus -10 does not fit an int; the distance has to stop at INT_MAX instead of
    // wrapping to a negative number.
    EXPECT_EQ(jump.GetFreefallDistance(), INT_MAX);
}

// --- date and time -------------------------------------------------------------------------

TEST_F(JumpTest, TimeOfDayAtMidnightMeansNoTime)
{
    // There is no separate mark for a missing time: 0:00 is that mark, so a jump made exactly at
    // midnight cannot be told from one without a time.
    EXPECT_TRUE(jump.HasTime());
    EXPECT_EQ(jump.GetDate(), COleDateTime(2008, 10, 5, 0, 0, 0));
    CJump midnight(8, JumpDate(0, 0), kCreated);
    EXPECT_FALSE(midnight.HasTime());
}

// --- change detection ----------------------------------------------------------------------

TEST_F(JumpTest, IdenticalValuesAreNoChange)
{
    CJumpEdit values = BaseValues();
    // The fixture jump lacks these values, so the first Set has to report a change; the later
    // calls are compared with what it stored.
    ASSERT_TRUE(jump.Set(values));
    const COleDateTime stamped = jump.GetModified();
    // Moves the clock away from the first stamp. Without this a needless new stamp would carry the
    // same time and go unnoticed.
    fake.clock.utc = {2009, 3, 1, 9, 0, 0, 0};

    EXPECT_FALSE(jump.Set(values));
    values.timeOfDay = COleDateTime(1899, 12, 30, 10, 30, 45); // seconds alone
    EXPECT_FALSE(jump.Set(values));
    values.vMax = 4e-9; // within the tolerance of 0
    // Measured numbers are compared with a tolerance, so a difference of 5e-9 is not an edit.
    values.windSpeed = 5.0 + 5e-9;
    EXPECT_FALSE(jump.Set(values));
    EXPECT_EQ(jump.GetModified(), stamped);
    // The 45 seconds passed in above have not reached the stored time either.
    EXPECT_EQ(jump.GetDateTime().GetValue(), COleDateTime(2008, 10, 5, 10, 30, 0));
}

// Runs one small edit per field against a fresh copy of the same jump, so that no change can hide
// behind another. A field left out of the comparison in Set would fail under its own label.
TEST_F(JumpTest, EveryFieldChangeStampsTheModificationTime)
{
    struct Change
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*apply)(CJumpEdit&);
    };
    // The description entry differs from the base in case alone, so texts are compared
    // case-sensitively. The entry without a time differs from 10:30, which makes removing the time
    // an edit like any other.
    const Change changes[] = {
        {"number", [](CJumpEdit& v) { v.number = 8; }},
        {"day", [](CJumpEdit& v) { v.date = COleDateTime(2008, 10, 6, 0, 0, 0); }},
        {"minute", [](CJumpEdit& v) { v.timeOfDay = COleDateTime(1899, 12, 30, 10, 31, 0); }},
        {"no time", [](CJumpEdit& v) { v.timeOfDay.reset(); }},
        {"kind", [](CJumpEdit& v) { v.kind = FallrateKind::Vertical; }},
        {"exit", [](CJumpEdit& v) { v.exit = 3900; }},
        {"open", [](CJumpEdit& v) { v.open = 900; }},
        {"wind speed", [](CJumpEdit& v) { v.windSpeed = 6.0; }},
        {"wind direction", [](CJumpEdit& v) { v.windDirection = 90; }},
        {"rig", [](CJumpEdit& v) { v.rigNumber = 2; }},
        {"description", [](CJumpEdit& v) { v.equipmentDescription = u"borrowed"; }},
        {"malfunction", [](CJumpEdit& v) { v.malfunction = u"(Reserve)"; }},
        {"place", [](CJumpEdit& v) { v.place = u"Marana"; }},
        {"aircraft", [](CJumpEdit& v) { v.aircraft = u"Caravan"; }},
        {"type", [](CJumpEdit& v) { v.type = u"(Night)"; }},
        {"landing", [](CJumpEdit& v) { v.landing = u"Slide"; }},
        {"size", [](CJumpEdit& v) { v.size = 6; }},
        {"points", [](CJumpEdit& v) { v.points = 11; }},
        {"team", [](CJumpEdit& v) { v.team = u"Red"; }},
        {"note", [](CJumpEdit& v) { v.noteText = u"Good jump!"; }},
        {"signature", [](CJumpEdit& v) { v.signer = u"Jane Doe"; }},
    };
    const CJumpEdit base = BaseValues();
    ASSERT_TRUE(jump.Set(base));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        CJump edited(jump);
        CJumpEdit values = base;
        change.apply(values);
        // Differs from the time at which the base values were stamped, so the check below proves a
        // new stamp.
        fake.clock.utc = {2009, 3, 1, 9, 15, 30, 0};
        EXPECT_TRUE(edited.Set(values));
        EXPECT_EQ(edited.GetModified(), COleDateTime(2009, 3, 1, 9, 15, 30));
        // Setting the same values again has to report nothing, which shows that the change was
        // stored and not merely noticed.
        EXPECT_FALSE(edited.Set(values));
    }
}

// The edit values carry no offset, so the 120 minutes have to survive from the jump itself.
// 14:05:59 is cut to 14:05:00, not rounded to 14:06.
TEST_F(JumpTest, SetDropsSecondsAndKeepsTheOffset)
{
    CJumpEdit values = BaseValues();
    values.timeOfDay = COleDateTime(1899, 12, 30, 14, 5, 59);
    ASSERT_TRUE(jump.Set(values));
    EXPECT_EQ(jump.GetDateTime().GetValue(), COleDateTime(2008, 10, 5, 14, 5, 0));
    EXPECT_EQ(jump.GetDateTime().GetOffset(), 120);
}

// --- fallrate, wind and equipment rules ----------------------------------------------------

TEST_F(JumpTest, ManualToPresetClearsTimesAndSpeeds)
{
    CJumpEdit values = BaseValues();
    values.kind = FallrateKind::Manual;
    values.ffTime = 55;
    values.vMax = 60.5;
    values.vAvg = 50.0;
    ASSERT_TRUE(jump.Set(values));
    // The canopy time is not among the values an edit passes on, so it is put in through its own
    // setter.
    jump.GetFallrate().SetCpTime(200);
    EXPECT_EQ(jump.GetFallrate().GetFfTime(), 55);
    EXPECT_DOUBLE_EQ(jump.GetFallrate().GetVMax(), 60.5);

    // Manual leaves the canopy time alone.
    values.ffTime = 56;
    // The changed freefall time makes this Set really store something; with identical values an
    // untouched canopy time would prove little.
    EXPECT_TRUE(jump.Set(values));
    EXPECT_EQ(jump.GetFallrate().GetCpTime(), 200);

    // The values still hold a freefall time of 56 and both speeds. Switching to a preset has to
    // discard them, since its time is computed, while the altitudes stay because the computation
    // needs them.
    values.kind = FallrateKind::Standard;
    EXPECT_TRUE(jump.Set(values));
    const CJumpFallrate& fallrate = jump.GetFallrate();
    EXPECT_EQ(fallrate.GetKind(), FallrateKind::Standard);
    EXPECT_EQ(fallrate.GetFfTime(), 0);
    EXPECT_EQ(fallrate.GetCpTime(), 0);
    EXPECT_EQ(fallrate.GetVMax(), 0.0);
    EXPECT_EQ(fallrate.GetVAvg(), 0.0);
    EXPECT_EQ(fallrate.GetExit(), 4000);
}

TEST_F(JumpTest, ImportedValuesAreNeverEdited)
{
    // A reference to the jump's own part, so the checks at the end see whatever Set did to it.
    CJumpFallrate& fallrate = jump.GetFallrate();
    fallrate.SetKind(FallrateKind::Import);
    fallrate.SetExit(4123);
    fallrate.SetOpen(987);
    fallrate.SetFfTime(63);
    fallrate.SetCpTime(241);
    fallrate.SetVMax(61.25);
    fallrate.SetVAvg(49.5);

    CJumpEdit values = BaseValues();
    values.kind = FallrateKind::Import;
    values.exit = 3000;
    values.open = 800;
    values.ffTime = 10;
    values.vMax = 1.0;
    values.vAvg = 1.0;
    // The result is not checked, because wind, place and other fields do change here. The direct
    // Update below shows that the fallrate part by itself reports no change, even with every
    // number different.
    jump.Set(values);
    EXPECT_FALSE(jump.GetFallrate().Update(FallrateKind::Import, 1, 2, 3, 4.0, 5.0));
    EXPECT_EQ(fallrate.GetExit(), 4123);
    EXPECT_EQ(fallrate.GetOpen(), 987);
    EXPECT_EQ(fallrate.GetFfTime(), 63);
    EXPECT_EQ(fallrate.GetCpTime(), 241);
    EXPECT_DOUBLE_EQ(fallrate.GetVMax(), 61.25);
    EXPECT_DOUBLE_EQ(fallrate.GetVAvg(), 49.5);
}

// A direction means nothing without a speed, so it is set to 0 before the comparison. That is why
// 180 with no speed is stored as 0, and why 90 with no speed afterwards is no change.
TEST(JumpWind, NoSpeedHoldsTheDirectionAtZero)
{
    CJumpWind wind;
    EXPECT_TRUE(wind.Update(270, 5.0));
    EXPECT_TRUE(wind.HasWind());
    EXPECT_EQ(wind.GetDirection(), 270);

    EXPECT_TRUE(wind.Update(180, 0.0));
    EXPECT_FALSE(wind.HasWind());
    EXPECT_EQ(wind.GetDirection(), 0);
    EXPECT_FALSE(wind.Update(90, 0.0));
    EXPECT_EQ(wind.GetDirection(), 0);
}

// A reference holds a rig or a description, not both. A positive number wins and drops the text,
// so another text beside the same number changes nothing.
TEST(EquipmentRef, RigNumberWinsAndEmptyClears)
{
    CEquipmentRef ref;
    EXPECT_FALSE(ref.Update(0, u""));

    EXPECT_TRUE(ref.Update(3, u"Borrowed rig"));
    EXPECT_EQ(ref.GetKind(), CEquipmentRef::Kind::Rig);
    EXPECT_EQ(ref.GetRigNumber(), 3);
    EXPECT_EQ(ref.GetDescription(), u"");
    EXPECT_FALSE(ref.Update(3, u"other text"));

    EXPECT_TRUE(ref.Update(0, u"Borrowed rig"));
    EXPECT_EQ(ref.GetKind(), CEquipmentRef::Kind::Description);
    EXPECT_EQ(ref.GetRigNumber(), 0);
    // A negative number counts as no rig, exactly like 0, so the description stays as it is. The
    // next call differs only in its first letter and is a change.
    EXPECT_FALSE(ref.Update(-1, u"Borrowed rig"));
    EXPECT_TRUE(ref.Update(0, u"borrowed rig"));

    EXPECT_TRUE(ref.Update(0, u""));
    EXPECT_EQ(ref.GetKind(), CEquipmentRef::Kind::None);
    EXPECT_EQ(ref.GetDescription(), u"");
}

// The text is put together on request from the rigs in the settings, so it follows them and not a
// copy kept in the jump.
TEST_F(JumpTest, EquipmentTextNamesTheRigOrTheDescription)
{
    CEquipment rig(2, true);
    rig.Set(true, 0, u"Alpha", u"", u"Omega", 150, u"", u"Delta", 143, u"", u"", u"",
            COleDateTime(2008, 1, 1, 0, 0, 0));
    // Rig 2 is the one rig known here. Its empty parts leave no stray commas or spaces in the
    // expected text.
    settings.GetEquipments().Set(false, 0, 365, {rig});

    CJumpEdit values = BaseValues();
    values.rigNumber = 2;
    jump.Set(values);
    EXPECT_EQ(jump.GetEquipmentText(settings), u"[2] Alpha, Omega 150, Delta 143");
    // An unknown number gives empty text rather than falling back to the description, although the
    // values still carry "Borrowed".
    values.rigNumber = 5; // no such rig
    jump.Set(values);
    EXPECT_EQ(jump.GetEquipmentText(settings), u"");
    // With the number gone, the description in the same values takes effect again.
    values.rigNumber = 0;
    jump.Set(values);
    EXPECT_EQ(jump.GetEquipmentText(settings), u"Borrowed");
    values.equipmentDescription.clear();
    jump.Set(values);
    EXPECT_EQ(jump.GetEquipmentText(settings), u"");
}

// --- notes ---------------------------------------------------------------------------------

struct NoteCase
{
    const char* label;
    std::u16string text;
    // What the jump stores after Set. It is kept apart from the text read back because not every
    // input survives the round trip.
    std::u16string markup;
    std::u16string readBack;
};

void PrintTo(const NoteCase& c, std::ostream* os)
{
    *os << c.label;
}

class NoteTest : public ::testing::TestWithParam<NoteCase>
{
protected:
    platform::CFakePlatform fake;
};

TEST_P(NoteTest, PlainTextBecomesParagraphs)
{
    const NoteCase& c = GetParam();
    CJump jump(1, JumpDate(10, 0), kCreated);
    CJumpEdit values = BaseValues();
    values.noteText = c.text;
    ASSERT_TRUE(jump.Set(values));
    EXPECT_EQ(modeltest::Narrow(jump.GetNote()), modeltest::Narrow(c.markup));
    EXPECT_FALSE(jump.HasFormattedNote());
    // A filled string, so the test also shows that a successful read replaces the old content.
    std::u16string text = u"untouched";
    ASSERT_TRUE(jump.GetNoteText(text));
    EXPECT_EQ(modeltest::Narrow(text), modeltest::Narrow(c.readBack));
    // The same text again is no change, also where it reads back differently.
    EXPECT_FALSE(jump.Set(values));
}

// Only the pair \r\n ends a paragraph; a lone \n or a tab stays inside it as a character
// reference. A trailing break adds no empty paragraph. An empty first line is stored as one but is
// lost on reading, so "\r\nsecond" comes back as "second", while an empty line in the middle is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Examples, NoteTest,
    ::testing::Values(
        NoteCase{"EmptyMiddleLine", u"one\r\n\r\nthree",
                 u"<p style=\"margin: 0\">one</p><p style=\"margin: 0\"></p><p style=\"margin: 0\">three</p>",
                 u"one\r\n\r\nthree"},
        NoteCase{"TrailingBreak", u"single\r\n", u"<p style=\"margin: 0\">single</p>", u"single"},
        NoteCase{"MarkupCharacters", u"a < b && c > d", u"<p style=\"margin: 0\">a &lt; b &amp;&amp; c &gt; d</p>",
                 u"a < b && c > d"},
        NoteCase{"NonAscii", u"\u20AC \u0141\u00F3d\u017A", u"<p style=\"margin: 0\">\u20AC \u0141\u00F3d\u017A</p>",
                 u"\u20AC \u0141\u00F3d\u017A"},
        NoteCase{"LeadingEmptyLine", u"\r\nsecond", u"<p style=\"margin: 0\"></p><p style=\"margin: 0\">second</p>",
                 u"second"},
        NoteCase{"ControlCharacters", u"tab\there\nand on", u"<p style=\"margin: 0\">tab&#x09;here&#x0A;and on</p>",
                 u"tab\there\nand on"}));

// A note that reads as plain text may be erased by the editor, unlike a formatted one. An empty
// note still reads successfully, as empty text, and clearing it twice is a change once.
TEST_F(JumpTest, EmptyTextClearsAPlainNote)
{
    CJumpEdit values = BaseValues();
    ASSERT_TRUE(jump.Set(values));
    values.noteText.clear();
    EXPECT_TRUE(jump.Set(values));
    EXPECT_EQ(jump.GetNote(), u"");
    std::u16string text = u"x";
    EXPECT_TRUE(jump.GetNoteText(text));
    EXPECT_EQ(text, u"");
    EXPECT_FALSE(jump.Set(values));
}

// Markup beyond plain paragraphs cannot be shown as text without loss. The read then returns false
// and leaves the caller's string alone, and Set keeps the note whether the editor sends new text
// or none.
TEST_F(JumpTest, FormattedNoteIsNeverReplaced)
{
    const std::u16string notes[] = {
        u"<p style=\"margin: 0\">Exit at <b>4000</b> m</p>", u"<div><p>nested</p></div>",
        u"plain words without paragraphs", // reading it as empty text would let the editor erase it
    };
    for (const std::u16string& note : notes) {
        SCOPED_TRACE(modeltest::Narrow(note));
        CJump imported(1, JumpDate(10, 0), kCreated);
        imported.SetNote(note);
        EXPECT_TRUE(imported.HasFormattedNote());
        std::u16string text = u"untouched";
        EXPECT_FALSE(imported.GetNoteText(text));
        EXPECT_EQ(text, u"untouched");

        CJumpEdit values = BaseValues();
        values.noteText = u"replacement";
        // The result is ignored because the other base values do change this jump.
        imported.Set(values);
        EXPECT_EQ(imported.GetNote(), note);
        values.noteText.clear();
        imported.Set(values);
        EXPECT_EQ(imported.GetNote(), note);
    }
}

// The style attribute that this program writes is not required. Each paragraph becomes a line, so
// the empty one in the middle gives two breaks in a row.
TEST_F(JumpTest, ParagraphsOfOtherProducersReadAsPlainText)
{
    jump.SetNote(u"<p>first</p><p></p><p>third</p>");
    std::u16string text;
    ASSERT_TRUE(jump.GetNoteText(text));
    EXPECT_EQ(text, u"first\r\n\r\nthird");
    EXPECT_FALSE(jump.HasFormattedNote());

    // A declaration of another encoding changes nothing: the note is text already.
    jump.SetNote(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p>caf\u00E9 \u20AC</p>");
    ASSERT_TRUE(jump.GetNoteText(text));
    // ISO-8859-1 has no euro sign, so it would not survive if the declaration were obeyed.
    EXPECT_EQ(text, u"caf\u00E9 \u20AC");
}

// --- signature -----------------------------------------------------------------------------

TEST_F(JumpTest, SignatureIsTakenOnceOnly)
{
    CJumpEdit values = BaseValues();
    // The signer's text is split at the comma into a name and an id: "Jane Doe" and "D-1234". The
    // getter for the full text joins them again.
    values.signer = u"Jane Doe, D-1234";
    values.signatureLines = {{{1, 2}, {3, 4}}};
    ASSERT_TRUE(jump.Set(values));
    EXPECT_TRUE(jump.IsSigned());
    EXPECT_EQ(jump.GetSignature().GetSignerText(), u"Jane Doe, D-1234");

    values.signer = u"Someone Else";
    values.signatureLines = {{{9, 9}}};
    // All other values are the same as before, so false means that the second signature was
    // ignored and not stored.
    EXPECT_FALSE(jump.Set(values));
    EXPECT_EQ(jump.GetSignature().GetName(), u"Jane Doe");
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments.
    EXPECT_EQ(jump.GetSignature().GetLines(), (SignatureLines{{{1, 2}, {3, 4}}}));
}

// --- writing -------------------------------------------------------------------------------

TEST_F(JumpTest, StandardJumpWritesOnlyKindAndAltitudes)
{
    jump.GetFallrate().SetExit(4000);
    jump.GetFallrate().SetOpen(1000);
    // The setters of the parts do not stamp the jump, so the original mod time is still expected
    // here.
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { jump.Write(w); }),
              InJump(R"(<fallrate name="Standard"/><exit>4000</exit><open>1000</open>)"));

    // An altitude of 0 is left out of the file. Reading the result back shows that nothing is
    // lost, as a missing exit is 0 again.
    jump.GetFallrate().SetExit(0);
    const std::string xml = WriteXml([&](CXmlWriter& w) { jump.Write(w); });
    EXPECT_EQ(xml, InJump(R"(<fallrate name="Standard"/><open>1000</open>)"));
    CJumpRoot root;
    ASSERT_TRUE(ReadXml(xml, root).ok);
    EXPECT_EQ(root.jump->GetFallrate().GetExit(), 0);
    EXPECT_EQ(root.jump->GetFallrate().GetOpen(), 1000);
}

// Switching the kind with the setter keeps the measured values, unlike an edit through Set. What
// is written therefore depends on the kind: the canopy time of 180 is left out for Manual and
// appears for Import.
TEST_F(JumpTest, MeasuredValuesAreWrittenOnlyWhereTheKindKeepsThem)
{
    CJumpFallrate& fallrate = jump.GetFallrate();
    fallrate.SetExit(4000);
    fallrate.SetOpen(1000);
    fallrate.SetFfTime(50);
    fallrate.SetCpTime(180);
    fallrate.SetVAvg(45.5);

    fallrate.SetKind(FallrateKind::Manual);
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { jump.Write(w); }),
              InJump(R"(<fallrate name="Manual"/><exit>4000</exit><open>1000</open><ffTime>50</ffTime>)"
                     R"(<vAvg>45.5</vAvg>)"));

    fallrate.SetKind(FallrateKind::Import);
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { jump.Write(w); }),
              InJump(R"(<fallrate name="Import"/><exit>4000</exit><open>1000</open><ffTime>50</ffTime>)"
                     R"(<cpTime>180</cpTime><vAvg>45.5</vAvg>)"));
    // A kind that keeps a value still omits it when it is 0, as with the maximum speed, which is
    // not set in this test.
    fallrate.SetCpTime(0);
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { jump.Write(w); }),
              InJump(R"(<fallrate name="Import"/><exit>4000</exit><open>1000</open><ffTime>50</ffTime>)"
                     R"(<vAvg>45.5</vAvg>)"));

    fallrate.SetKind(FallrateKind::Custom);
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { jump.Write(w); }),
              InJump(R"(<fallrate name="Custom"/><exit>4000</exit><open>1000</open>)"));
}

TEST_F(JumpTest, OptionalPartsLeaveOutWhatIsEmpty)
{
    CJumpEdit values = BaseValues();
    values.windSpeed = 0.0;
    values.exit = 0;
    values.open = 0;
    values.place.clear();
    values.aircraft.clear();
    values.type.clear();
    values.landing.clear();
    values.size = 0;
    values.points = 0;
    values.team.clear();
    values.noteText.clear();
    // Set stamps the jump with the fake clock's time, so the start tag below is spelled out
    // instead of coming from InJump.
    jump.Set(values);
    jump.GetImage().Set(u"", u"thumbs/7.jpg");
    // An offset of 5e-9 counts as 0 and is not written. Likewise the wind direction of 270 goes
    // unwritten, because its speed is 0.
    jump.GetVideo().Set(u"videos/7.avi", 5e-9);
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { jump.Write(w); }),
              R"(<jump n="7" ts="2008-10-05T10:30:00+02" mod="2008-10-05T12:00:00Z">)"
              R"(<fallrate name="Standard"/><equipment description="Borrowed"/>)"
              R"(<image thumbnail="thumbs/7.jpg"/><video name="videos/7.avi"/></jump>)");
}

// Every child in the order written, as an imported, signed jump carries them.
constexpr std::string_view kFullJump =
    R"(<jump n="12" ts="2008-10-05T10:30:00-03:30" mod="2008-10-05T12:00:00Z">)"
    R"(<dz>Eloy</dz><ac>Twin Otter</ac><type>(Video)</type>)"
    R"(<fallrate name="Import"/><exit>4100</exit><open>900</open><ffTime>62</ffTime><cpTime>240</cpTime>)"
    R"(<vMax>61.5</vMax><vAvg>50.25</vAvg><wind direction="270" speed="5.5"/><landing>Stand-up</landing>)"
    R"(<equipment n="2"/><size>4</size><points>10</points><team>Blue &amp; Red</team>)"
    R"(<malfunction>(Reserve)</malfunction><image name="pics/12.jpg" thumbnail="pics/12_t.jpg"/>)"
    R"(<video name="vid/12.avi" offset="2.5"/>)"
    R"(<note>&lt;p style=&quot;margin: 0&quot;&gt;Hi &#x20AC;&lt;/p&gt;</note>)"
    R"(<profile type="baro"><qne>1013.25</qne><waypoints size="2"><wpt a="4100.0" t="0.0"/>)"
    R"(<wpt a="900.0" t="62.0"/></waypoints></profile>)"
    R"(<signature name="Jane Doe"><id>D-1234</id><lines size="1"><line size="2"><p x="1" y="2"/>)"
    R"(<p x="3" y="4"/></line></lines></signature></jump>)";

// Checks the values first and the written text last: a child that was both misread and miswritten
// in the same way would pass the text comparison alone.
TEST_F(JumpTest, ReadingAndWritingKeepEveryChild)
{
    CJumpRoot root;
    const modeltest::ReadResult result = ReadXml(kFullJump, root);
    ASSERT_TRUE(result.ok) << modeltest::Narrow(result.error);
    const CJump& read = *root.jump;
    EXPECT_EQ(read.GetNumber(), 12);
    // -03:30 is -(3 * 60 + 30) = -210 minutes; the sign applies to the minutes too.
    EXPECT_EQ(read.GetDateTime().GetOffset(), -210);
    EXPECT_EQ(read.GetPlace(), u"Eloy");
    EXPECT_EQ(read.GetAircraft(), u"Twin Otter");
    EXPECT_EQ(read.GetType(), u"(Video)");
    EXPECT_EQ(read.GetFallrate().GetKind(), FallrateKind::Import);
    EXPECT_EQ(read.GetFallrate().GetExit(), 4100);
    EXPECT_EQ(read.GetFallrate().GetOpen(), 900);
    EXPECT_EQ(read.GetFallrate().GetFfTime(), 62);
    EXPECT_EQ(read.GetFallrate().GetCpTime(), 240);
    EXPECT_DOUBLE_EQ(read.GetFallrate().GetVMax(), 61.5);
    EXPECT_DOUBLE_EQ(read.GetFallrate().GetVAvg(), 50.25);
    EXPECT_EQ(read.GetWind().GetDirection(), 270);
    EXPECT_DOUBLE_EQ(read.GetWind().GetSpeed(), 5.5);
    EXPECT_EQ(read.GetLanding(), u"Stand-up");
    EXPECT_EQ(read.GetEquipment().GetKind(), CEquipmentRef::Kind::Rig);
    EXPECT_EQ(read.GetEquipment().GetRigNumber(), 2);
    EXPECT_EQ(read.GetSize(), 4);
    EXPECT_EQ(read.GetPoints(), 10);
    EXPECT_EQ(read.GetTeam(), u"Blue & Red");
    EXPECT_EQ(read.GetMalfunction(), u"(Reserve)");
    EXPECT_EQ(read.GetImage().GetName(), u"pics/12.jpg");
    EXPECT_TRUE(read.HasPicture());
    EXPECT_EQ(read.GetVideo().GetName(), u"vid/12.avi");
    EXPECT_DOUBLE_EQ(read.GetVideo().GetOffset(), 2.5);
    std::u16string note;
    ASSERT_TRUE(read.GetNoteText(note));
    // The note is markup escaped inside the XML. The parser undoes the escapes once, giving a p
    // element, and the note's own reading then takes the text out of that.
    EXPECT_EQ(note, u"Hi \u20AC");
    EXPECT_EQ(read.GetProfile().GetType(), CProfile::Type::Baro);
    EXPECT_EQ(read.GetProfile().GetWaypointCount(), 2u);
    EXPECT_TRUE(read.IsSigned());
    EXPECT_EQ(read.GetSignature().GetSignerText(), u"Jane Doe, D-1234");

    // Compared character by character, so the order of children and attributes and the form of the
    // numbers have to match as well.
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { read.Write(w); }), kFullJump);
}

TEST_F(JumpTest, ReadingSkipsWhatItDoesNotKnow)
{
    CJumpRoot root;
    // An unknown element is passed over but its children are still read, which is how the place
    // inside "future" arrives. An unknown fallrate name falls back to Standard, a negative video
    // offset to 0, and an unreadable rig number to the description.
    ASSERT_TRUE(ReadXml(InJump(R"(<future version="2"><dz>Inner</dz><extra/></future>)"
                               R"(<fallrate name="Freestyle"/><image/><profile type="tandem"></profile>)"
                               R"(<video name="v.avi" offset="-2.0"/><equipment n="x" description="Borrowed"/>)"
                               R"(<wind direction="90" speed="0.0" gusts="yes"/>)"),
                        root)
                    .ok);
    const CJump& read = *root.jump;
    EXPECT_EQ(read.GetPlace(), u"Inner");
    EXPECT_EQ(read.GetFallrate().GetKind(), FallrateKind::Standard);
    EXPECT_FALSE(read.HasPicture());
    EXPECT_EQ(read.GetProfile().GetType(), CProfile::Type::None);
    EXPECT_EQ(read.GetVideo().GetOffset(), 0.0);
    EXPECT_EQ(read.GetEquipment().GetKind(), CEquipmentRef::Kind::Description);
    EXPECT_EQ(read.GetEquipment().GetDescription(), u"Borrowed");
    EXPECT_FALSE(read.GetWind().HasWind());
    // The typeless profile is not written back.
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { read.Write(w); }),
              InJump(R"(<dz>Inner</dz><fallrate name="Standard"/><equipment description="Borrowed"/>)"
                     R"(<video name="v.avi"/>)"));
}

// The number decides first, provided it is positive. With -3 it is ignored and the description is
// used; an empty description alone leaves no reference at all.
TEST_F(JumpTest, EquipmentReferenceReadsRigBeforeDescription)
{
    struct Case
    {
        const char* element;
        CEquipmentRef::Kind kind;
        int number;
    };
    const Case cases[] = {
        {R"(<equipment n="3" description="Borrowed"/>)", CEquipmentRef::Kind::Rig, 3},
        {R"(<equipment n="-3" description="Borrowed"/>)", CEquipmentRef::Kind::Description, 0},
        {R"(<equipment description=""/>)", CEquipmentRef::Kind::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        CJumpRoot root;
        ASSERT_TRUE(ReadXml(InJump(c.element), root).ok);
        EXPECT_EQ(root.jump->GetEquipment().GetKind(), c.kind);
        EXPECT_EQ(root.jump->GetEquipment().GetRigNumber(), c.number);
    }
}

// Each child is tried in a jump of its own, so one refusal cannot cover for another. Wind needs
// both attributes, and numbers must be whole where an int is kept, non-negative and free of other
// characters. A profile of unknown type is tolerated when empty, but not with waypoints in it.
TEST_F(JumpTest, ReadingRefusesBrokenValues)
{
    const char* children[] = {
        R"(<fallrate speed="1.0"/>)",
        R"(<wind direction="90"/>)",
        R"(<wind speed="3.0"/>)",
        R"(<wind direction="-5" speed="3.0"/>)",
        R"(<wind direction="90" speed="-3.0"/>)",
        R"(<image name="" thumbnail=""/>)",
        R"(<video offset="1.0"/>)",
        R"(<profile><qne>1.0</qne></profile>)",
        R"(<profile type="tandem"><waypoints><wpt a="1.0" t="2.0"/></waypoints></profile>)",
        R"(<signature><id>D-1</id></signature>)",
        R"(<exit>-5</exit>)",
        R"(<open>1 000</open>)",
        R"(<ffTime>6.5</ffTime>)",
        R"(<cpTime>x</cpTime>)",
        R"(<vMax>fast</vMax>)",
        R"(<vAvg>-1.0</vAvg>)",
        R"(<size>1.5</size>)",
        R"(<points>-1</points>)",
    };
    for (const char* child : children) {
        SCOPED_TRACE(child);
        CJumpRoot root;
        EXPECT_FALSE(ReadXml(InJump(child), root).ok);
    }
}

// Cuts the text at every position that leaves both parts non-empty, so tags, attribute values and
// character references are each broken in the middle. A parser that lost or reset its state
// between two feeds would fail at some of them.
TEST_F(JumpTest, ReadingDoesNotDependOnWhereTheInputIsSplit)
{
    for (std::size_t split = 1; split < kFullJump.size(); ++split) {
        // A new root and parser for each position, so nothing left from the previous round can
        // complete this one.
        CJumpRoot root;
        CXmlParser parser(&root);
        parser.Reset();
        const std::string_view first = kFullJump.substr(0, split);
        const std::string_view second = kFullJump.substr(split);
        // The second part is fed only if the first was accepted, and completeness is asked last,
        // since the closing tag arrives with the second part.
        ASSERT_TRUE(parser.Feed(first.data(), static_cast<int>(first.size())) &&
                    parser.Feed(second.data(), static_cast<int>(second.size())) && parser.IsComplete())
            << "split at " << split;
        ASSERT_EQ(WriteXml([&](CXmlWriter& w) { root.jump->Write(w); }), kFullJump) << "split at " << split;
    }
}
