/*
 * Exercises the log book in memory and its way to disk and back: jump order, signatures and
 * totals, then reading, refusal, backups, saving and failed writes. Books are built by hand, by a
 * generator or from fixture files, saved into a scratch folder and opened again; equality is
 * judged on a text dump of the book or on the written document with its save time masked. A fake
 * platform object has to exist while a book is used, and the file tests read its clock, profile
 * strings and shown messages to see what an operation left behind. The failing saves put a limited
 * sink around the default one, so a write can be stopped at a chosen byte.
 */
#include "bookchange.h"
#include "bookdump.h"
#include "buildinfo.h"
#include "filedbook.h"
#include "generator.h"
#include "model/freefall.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "testfiles.h"
#include "values/numbers.h"
#include "xml/fileio.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace
{

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

// Without the environment variable the path is relative, so the tests then find their fixtures
// only when started from the folder that contains tests/fixtures.
std::u16string Fixture(const char* name)
{
    const char* folder = std::getenv("VENTARI_FIXTURES");
    return Utf8ToUtf16(std::string(folder != nullptr ? folder : "tests/fixtures") + "/" + name);
}

using bookdump::Dump;
using bookdump::FirstDifference;
using testfiles::ReadBytes;
using testfiles::WriteBytes;

// The casts matter where char is signed: there the byte 0x8b reads as a negative number and would
// never equal 0x8b. The size is checked first, so an empty or one-byte file is simply not gzip.
bool IsGzip(const std::string& bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

std::string Inflate(const std::string& bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[16384];
    int result = Z_OK;
    // Each round offers the whole 16384-byte buffer again and appends what was filled, which is
    // its size less avail_out. The loop runs while inflate returns Z_OK; the end of the stream and
    // every error leave it.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    // Only a stream that reached its end counts. A cut one gives this marker instead of the part
    // that could be read, so a comparison with a whole document cannot pass by accident.
    return result == Z_STREAM_END ? out : std::string("<broken gzip>");
}

// The document as text, whatever the container; the save time of the root is masked.
std::string DocumentOf(const fs::path& path)
{
    std::string bytes = ReadBytes(path);
    if (IsGzip(bytes)) {
        bytes = Inflate(bytes);
    }
    // The tag name and [^>]* hold the match inside the root's start tag, so the mod attributes of
    // the jumps stay visible to the comparison. A root with mod="2008-10-05T12:00:00Z" comes out
    // with mod="*".
    static const std::regex rootMod(R"((<vtl [^>]*mod=")[^"]*")");
    return std::regex_replace(bytes, rootMod, "$1*\"", std::regex_constants::format_first_only);
}

std::vector<int> Numbers(const CLogbook& book)
{
    std::vector<int> numbers;
    for (const auto& jump : book.GetJumps()) {
        numbers.push_back(jump->GetNumber());
    }
    return numbers;
}

// The day is 1 + number % 28, so every number from 0 up gives a valid day in June: 3 gives the
// 4th, and 1000 gives the 21st because 1000 % 28 is 20. Dates therefore do not rise with the
// numbers beyond 27. The offset of 120 is in minutes, two hours ahead of UTC.
std::unique_ptr<CJump> MakeJump(int number, FallrateKind kind = FallrateKind::Standard, int exit = 4000,
                                int open = 1000)
{
    CDateTimeTz date;
    date.Set(COleDateTime(2008, 6, 1 + number % 28, 10, 0, 0), 120);
    auto jump = std::make_unique<CJump>(number, date, COleDateTime(2008, 6, 1, 12, 0, 0));
    jump->GetFallrate().SetKind(kind);
    jump->GetFallrate().SetExit(exit);
    jump->GetFallrate().SetOpen(open);
    return jump;
}

// The jump's own values with another number, or signed by signer.
bool Renumber(CLogbook& book, const CJump* jump, int number)
{
    // The edit starts as a copy of the jump's present values, so the number is the only thing
    // ChangeJump can find different.
    CJumpEdit edit = CJumpEdit::Of(*jump);
    edit.number = number;
    return book.ChangeJump(jump, edit);
}

bool Sign(CLogbook& book, const CJump* jump, std::u16string_view signer)
{
    CJumpEdit edit = CJumpEdit::Of(*jump);
    edit.signer = signer;
    return book.ChangeJump(jump, edit);
}

// A log book with every part of the file in use.
void FillCompleteLogbook(CLogbook& book)
{
    book.SetPreferences(25.5, 150, 7200);
    book.SetProfile(true, COleDateTime(2009, 3, 31, 0, 0, 0), true, 30, {u"A 1234", u"B-Lizenz \u0141\u00f3d\u017a"},
                    {u"Tandem"}, {u"Gold Wings", u"100 jumps \u20ac"});
    CEquipment one(1, true);
    one.Set(true, 120, u"Javelin", u"J-1", u"Sabre2", 150, u"S2", u"PD", 143, u"PD-9", u"Cypres", u"C-2",
            COleDateTime(2008, 5, 1, 0, 0, 0));
    // The second rig is mostly empty strings and zeros, to show that missing values come back from
    // a file as missing and do not disturb the rig beside it.
    CEquipment two(2, false);
    two.Set(false, 0, u"Vector", u"", u"Spectre", 0, u"", u"", 0, u"", u"", u"", COleDateTime(2007, 1, 2, 0, 0, 0));
    book.SetEquipments(true, 14, 180, {one, two});

    const COleDateTime day(2008, 7, 19, 0, 0, 0);
    // 30 December 1899 is day zero of an OLE date, so this value carries the time 14:05 and no day
    // of its own. The day comes from the variable above, and the two are joined in the next
    // statement.
    const COleDateTime time(1899, 12, 30, 14, 5, 0);
    CDateTimeTz date(day, &time);
    date.Set(date.GetValue(), 120);

    auto signedJump = std::make_unique<CJump>(10, date, COleDateTime(2008, 7, 19, 16, 0, 0));
    // Fills in nearly every field a jump can have. The texts hold letters outside ASCII, markup
    // characters and an empty line, and the signature has an empty stroke between two drawn ones;
    // each of these is easily lost or changed on the way through XML.
    signedJump->Set({.number = 10,
                     .date = day,
                     .timeOfDay = time,
                     .kind = FallrateKind::Custom,
                     .exit = 4000,
                     .open = 1000,
                     .windDirection = 270,
                     .windSpeed = 4.5,
                     .rigNumber = 1,
                     .malfunction = u"Line twist",
                     .place = u"Bielsko-Bia\u0142a",
                     .aircraft = u"Cessna 182",
                     .type = u"(Video)",
                     .landing = u"Stand-up",
                     .size = 3,
                     .points = 12,
                     .team = u"Z\u0142ote Or\u0142y",
                     .noteText = u"Line one & <two>\r\n\r\nLine three \u00e4\u00f6\u00fc",
                     .signer = u"Jan Kowalski, PL-4711",
                     .signatureLines = {{{10, 20}, {11, 22}, {12, 25}}, {}, {{100, 50}}}});
    book.AddJump(std::move(signedJump));

    // A jump with manual times and speeds, a described rig instead of a numbered one, and neither
    // a time of day nor a signature. The fields not named here keep their defaults.
    auto manual = std::make_unique<CJump>(11, date, COleDateTime(2008, 7, 19, 16, 0, 0));
    manual->Set({.number = 11,
                 .date = day,
                 .kind = FallrateKind::Manual,
                 .exit = 3000,
                 .open = 800,
                 .ffTime = 45,
                 .vMax = 55.5,
                 .vAvg = 48.25,
                 .equipmentDescription = u"Borrowed Sabre 170",
                 .place = u"Gliwice"});
    book.AddJump(std::move(manual));

    auto baro = MakeJump(12, FallrateKind::Import, 3950, 1020);
    baro->GetFallrate().SetFfTime(58);
    baro->GetFallrate().SetCpTime(240);
    baro->GetFallrate().SetVMax(63.4);
    baro->GetFallrate().SetVAvg(51.2);
    baro->GetImage().Set(u"Pics\\a.jpg", u"Pics\\a_t.jpg");
    baro->GetVideo().Set(u"Video\\j12.avi", 2.5);
    baro->SetNote(u"<p style=\"margin: 0\"><b>Exit</b> at 3950 m</p>");
    CProfile& profile = baro->GetProfile();
    profile.SetType(u"baro");
    profile.SetQne(1013.25);
    profile.AddWaypoint(3950.0, 0.0);
    profile.AddWaypoint(3900.5, 1.0);
    // Altitude and time below zero are valid waypoint values and have to keep their signs, as do
    // the negative wind direction and wind altitude further down.
    profile.AddWaypoint(-12.5, -0.25);
    profile.AddAnnotation({1020.0, 58.0, u"\u00d6ffnung"});
    profile.SetApply(true);
    profile.AddWind({-20, 8.5, 3000});
    profile.AddWind({90, 0.0, -100});
    book.AddJump(std::move(baro));

    auto gps = MakeJump(13, FallrateKind::Import, 4100, 900);
    gps->GetFallrate().SetFfTime(61);
    gps->GetImage().Set(u"", u"thumb only.jpg");
    CProfile& track = gps->GetProfile();
    track.SetType(u"gps");
    track.AddWaypoint(4100.0, 0.0, 50.123456, 18.654321);
    // The three points cover a full position, one with both coordinates zero and one with a single
    // zero, so a writer that treats zero as absent would show up in the dump.
    track.AddWaypoint(4000.0, 2.0, 0.0, 0.0);
    track.AddWaypoint(3000.0, 20.0, -33.5, 0.0);
    book.AddJump(std::move(gps));

    book.AddJump(MakeJump(14, FallrateKind::Vertical));
    // Exit and opening at zero are the smallest jump there is. It is the sixth one added, and the
    // tests that save this book rely on that count, among them the one that looks for log
    // size="6".
    book.AddJump(MakeJump(15, FallrateKind::Standard, 0, 0));
}

class LogbookFiles : public testfiles::ScratchFolderTest
{
protected:
    // Lives as long as one test, so profile strings, clock changes and shown messages do not carry
    // over from one test to the next.
    platform::CFakePlatform fake;
};

// --- order, queries and totals -------------------------------------------------------------------

TEST(LogbookJumps, AddJumpKeepsNumberOrderAndPutsEqualNumbersLast)
{
    platform::CFakePlatform fake;
    CFiledBook book;
    // Added out of order on purpose: 5 goes to the end first, then 4 and 3 each have to be placed
    // in front of it.
    for (int number : {1, 2, 5, 4, 3}) {
        book.AddJump(MakeJump(number));
    }
    EXPECT_EQ(Numbers(book), (std::vector<int>{1, 2, 3, 4, 5}));

    book.AddJump(MakeJump(0));
    // With 0 in front the numbers are 0 to 5, so index 4 is the jump numbered 4. The second 4 has
    // to land behind it at index 5, which the pointers prove where equal numbers could not.
    const CJump* firstFour = book.GetAt(4);
    const CJump* secondFour = book.AddJump(MakeJump(4));
    EXPECT_EQ(Numbers(book), (std::vector<int>{0, 1, 2, 3, 4, 4, 5}));
    EXPECT_EQ(book.GetAt(4), firstFour);
    EXPECT_EQ(book.GetAt(5), secondFour);
    // Seven jumps have the indexes 0 to 6. One past the end and a negative index both give null,
    // not an error.
    EXPECT_EQ(book.GetAt(7), nullptr);
    EXPECT_EQ(book.GetAt(-1), nullptr);
    EXPECT_EQ(book.GetLast()->GetNumber(), 5);
    EXPECT_EQ(book.AddJump(nullptr), nullptr);
    EXPECT_EQ(book.GetJumps().size(), 7u);
}

TEST(LogbookJumps, ARenumberedJumpGoesWhereAddJumpWouldPutIt)
{
    struct Case
    {
        std::vector<int> numbers;
        int index; // the jump renumbered
        int newNumber;
        std::vector<int> order; // the jumps afterwards, by their first index
    };
    // A jump whose new number still fits between its neighbours stays where it is, even ahead of
    // an equal one: making the first of {1, 4, 4, 5} a 4 leaves the order alone. Otherwise it
    // moves: 3 made 6 in {1, 3, 4, 9} passes the 4 and stops before the 9, giving {0, 2, 1, 3}.
    // Moved onto an equal number it goes behind it, as 5 made 1 gives {0, 3, 1, 2}.
    const Case cases[] = {
        {{1, 2, 3}, 0, 10, {1, 2, 0}},      {{1, 2, 3}, 2, 0, {2, 0, 1}},       {{1, 2, 3}, 1, 2, {0, 1, 2}},
        {{1, 2, 3}, 0, 2, {0, 1, 2}},       {{1, 3, 4, 9}, 1, 6, {0, 2, 1, 3}}, {{1, 4, 4, 5}, 0, 4, {0, 1, 2, 3}},
        {{1, 4, 4, 5}, 3, 4, {0, 1, 2, 3}}, {{1, 4, 4, 5}, 3, 1, {0, 3, 1, 2}}, {{7}, 0, 1, {0}},
    };
    platform::CFakePlatform fake;
    for (const Case& c : cases) {
        CFiledBook book;
        std::vector<const CJump*> jumps;
        for (int number : c.numbers) {
            jumps.push_back(book.AddJump(MakeJump(number)));
        }
        const CJump* moved = book.GetAt(c.index);
        // ChangeJump reports whether anything changed, so giving a jump the number it already has
        // must return false. The third case, 2 to 2, tests this.
        EXPECT_EQ(Renumber(book, moved, c.newNumber), c.newNumber != c.numbers[static_cast<std::size_t>(c.index)]);
        std::vector<int> order;
        for (const CJump* jump : book.GetJumps()) {
            // Jumps are found by address, not by number, so equal numbers can still be told apart.
            // Every case lists its numbers in rising order, so the position in jumps is also the
            // first index in the book.
            order.push_back(static_cast<int>(std::find(jumps.begin(), jumps.end(), jump) - jumps.begin()));
        }
        EXPECT_EQ(order, c.order) << c.index << " to " << c.newNumber;
    }
    CFiledBook book;
    const std::unique_ptr<CJump> stranger = MakeJump(3);
    // A jump the book does not own is refused, and so is null, although the values of the edit are
    // themselves acceptable.
    EXPECT_FALSE(Renumber(book, stranger.get(), 4));
    EXPECT_FALSE(book.ChangeJump(nullptr, CJumpEdit{}));
}

TEST(LogbookJumps, NumberInUseAndUnsignedJumps)
{
    platform::CFakePlatform fake;
    CFiledBook book;
    const CJump* one = book.AddJump(MakeJump(1));
    auto signedTwo = MakeJump(2);
    signedTwo->GetSignature().SetName(u"Anna");
    const CJump* two = book.AddJump(std::move(signedTwo));
    const CJump* three = book.AddJump(MakeJump(3));
    EXPECT_TRUE(book.IsNumberInUse(2, nullptr));
    // The second argument is the jump to leave out of the search. Jump 2 may therefore keep its
    // own number, while for jump 1 the same number is taken.
    EXPECT_TRUE(book.IsNumberInUse(2, one));
    EXPECT_FALSE(book.IsNumberInUse(2, two));
    EXPECT_FALSE(book.IsNumberInUse(9, nullptr));

    EXPECT_TRUE(book.HasUnsigned());
    EXPECT_EQ(book.CountUnsigned(), 2);
    // The index counts unsigned jumps only, so index 1 is jump 3 and the signed jump between them
    // is passed over.
    EXPECT_EQ(book.GetUnsignedAt(0), one);
    EXPECT_EQ(book.GetUnsignedAt(1), three);
    EXPECT_EQ(book.GetUnsignedAt(2), nullptr);
    EXPECT_EQ(book.GetUnsignedAt(-1), nullptr);
    EXPECT_TRUE(Sign(book, one, u"Anna"));
    EXPECT_TRUE(Sign(book, three, u"Anna"));
    EXPECT_FALSE(book.HasUnsigned());
}

TEST(LogbookTotals, EmptyBookShowsOnlyThePreviousFreefallTime)
{
    platform::CFakePlatform fake;
    CFiledBook book;
    book.SetPreferences(22.3, 10, 600);
    EXPECT_EQ(book.GetLastNumber(), 0);
    EXPECT_EQ(book.GetLastDate().GetStatus(), COleDateTime::null);
    EXPECT_EQ(book.GetTotalFreefallDistance(), 0.0);
    EXPECT_EQ(book.GetTotalCanopyDistance(), 0.0);
    // The 600 is the third value given to SetPreferences above. With no jump in the book it is the
    // whole total, while both distances stay at zero.
    EXPECT_EQ(book.GetTotalFreefallTime(), 600);
    EXPECT_EQ(book.GetLast(), nullptr);
}

TEST(LogbookTotals, FollowAddedAndRemovedJumps)
{
    platform::CFakePlatform fake;
    CFiledBook book;
    // 4000 to 1000 m at the Standard preset takes 61 s, at Vertical 45 s.
    const CJump* standard = book.AddJump(MakeJump(1, FallrateKind::Standard));
    const CJump* vertical = book.AddJump(MakeJump(2, FallrateKind::Vertical, 4000, 1000));
    // 61 s and 45 s make 106 s. Each jump falls 3000 m and flies 1000 m under canopy; the last
    // number is 2 for two jumps, so the distances are not scaled here.
    EXPECT_EQ(book.GetTotalFreefallTime(), 106);
    EXPECT_EQ(book.GetTotalFreefallDistance(), 6000.0);
    EXPECT_EQ(book.GetTotalCanopyDistance(), 2000.0);
    EXPECT_EQ(book.GetLastDate(), vertical->GetDate());

    // RemoveJump takes the pointer by reference and sets it to null on success, so the caller is
    // not left pointing at a deleted jump. When it refuses, as it does for the stranger below, the
    // pointer is left alone.
    EXPECT_TRUE(book.RemoveJump(standard));
    EXPECT_EQ(standard, nullptr);
    EXPECT_EQ(book.GetTotalFreefallTime(), 45);
    EXPECT_EQ(book.GetTotalFreefallDistance(), 3000.0 * 2); // scaled: last number 2, one jump
    EXPECT_EQ(book.GetTotalCanopyDistance(), 1000.0 * 2);

    CLogbook other;
    const CJump* stranger = other.AddJump(MakeJump(7));
    EXPECT_FALSE(book.RemoveJump(stranger));
    EXPECT_NE(stranger, nullptr);
    const CJump* none = nullptr;
    EXPECT_FALSE(book.RemoveJump(none));
    EXPECT_EQ(book.GetJumps().size(), 1u);
}

TEST(LogbookTotals, DistancesAreScaledToTheLastJumpNumber)
{
    platform::CFakePlatform fake;
    // The unit is put into the fake profile before the CPreferences object that is to use it is
    // built; the imperial one below follows the same order.
    fake.profile.ints[u"Preferences\\Units"] = 1;
    const CPreferences metric;
    CFiledBook book;
    // 200 jumps of 2000 m freefall each, the last one numbered 1000: 400 km logged.
    for (int i = 1; i <= 200; ++i) {
        book.AddJump(MakeJump(i == 200 ? 1000 : i, FallrateKind::Standard, 3000, 1000));
    }
    // The 200 jumps add up to 400,000 m. The last number is 1000, five times the count of jumps,
    // so the book reports 2,000,000 m. The canopy distance grows by the same factor, from 200,000
    // m to 1,000,000 m.
    EXPECT_DOUBLE_EQ(book.GetTotalFreefallDistance(), 2000000.0);
    EXPECT_DOUBLE_EQ(metric.DistanceToDisplay(book.GetTotalFreefallDistance()), 2000.0);
    EXPECT_DOUBLE_EQ(metric.DistanceToDisplay(book.GetTotalCanopyDistance()), 1000.0);

    fake.profile.ints[u"Preferences\\Units"] = 0;
    const CPreferences imperial;
    CLogbook miles;
    // A single jump with number 1 is not scaled. Its fall of 1609 m is a little short of a mile of
    // 1609.344 m, hence the tolerance of a thousandth.
    miles.AddJump(MakeJump(1, FallrateKind::Standard, 1609 + 1000, 1000));
    EXPECT_NEAR(imperial.DistanceToDisplay(miles.GetTotalFreefallDistance()), 1.0, 1e-3);
}

// --- reading ------------------------------------------------------------------------------------

TEST_F(LogbookFiles, ReadsTheTopLevelAndSortsTheJumps)
{
    fake.profile.strings[u"General\\LastFile"] = u"previous";
    CFiledBook book;
    const std::u16string path = Fixture("reading-rules.vtl");
    ASSERT_TRUE(book.file.Open(path));
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_EQ(book.file.GetPath(), path);
    EXPECT_FALSE(book.IsModified());
    // The wait cursor is the caller's: the book itself shows nothing.
    EXPECT_EQ(fake.waitCursor.shows, 0);

    // Written 1, 2, 5, 4, 3, with an attribute-less jump between them that counts for nothing.
    EXPECT_EQ(Numbers(book), (std::vector<int>{1, 2, 3, 4, 5}));
    const CLogSettings& settings = book.GetSettings();
    // Only the Custom preset is taken from a file.
    EXPECT_EQ(settings.GetFallrateSpeed(0), 52.5);
    EXPECT_EQ(settings.GetFallrateSpeed(1), 76.0);
    EXPECT_EQ(settings.GetFallrateSpeed(2), 30.5);
    EXPECT_EQ(settings.GetLicensesText(), u"A 1234\r\nB 77");
    EXPECT_EQ(settings.GetKeyword(CLogSettings::Keyword::Video), u"Kamera");
    EXPECT_EQ(settings.GetPreviousJumps(), 100);
    EXPECT_EQ(settings.GetMembership().GetAlarmDays(), 30);

    const CJump* first = book.GetAt(0);
    EXPECT_EQ(first->GetPlace(), u"Gliwice");
    EXPECT_EQ(first->GetDateTime().GetOffset(), 120);
    // The unknown element inside jump 2 is skipped, and the attribute-less image is ignored.
    const CJump* second = book.GetAt(1);
    EXPECT_EQ(second->GetFallrate().GetKind(), FallrateKind::Vertical);
    EXPECT_EQ(second->GetFallrate().GetOpen(), 1000);
    EXPECT_TRUE(second->GetImage().GetName().empty());
    EXPECT_EQ(book.GetAt(4)->GetFallrate().GetVMax(), 61.25);

    // Standard 61 s, Vertical 45 s, Custom at the file's 30.5 m/s, Manual 50 s, Import 40 s, and
    // the hour before the log book.
    const int custom = static_cast<int>(RoundValue(FreefallTime(3000.0, 30.5), RoundMode::Nearest, 0));
    // 30.5 is slower than the Standard speed of 52.5, so the same 3000 m must take longer than 61
    // s. This catches a Custom jump timed with the wrong preset.
    EXPECT_GT(custom, 61);
    EXPECT_EQ(book.GetAt(2)->GetFreefallTime(settings), custom);
    EXPECT_EQ(book.GetTotalFreefallTime(), 61 + 45 + custom + 50 + 40 + 3600);
    // Three jumps fall 3000 m and two fall 2200 m and 3300 m. The last number is 5 for five jumps,
    // so the sums appear unscaled.
    EXPECT_EQ(book.GetTotalFreefallDistance(), 3 * 3000.0 + 2200.0 + 3300.0);
    EXPECT_EQ(book.GetTotalCanopyDistance(), 3 * 1000.0 + 800.0 + 900.0);
}

struct VersionCase
{
    const char* fixture;
    bool accepted;
};

TEST_F(LogbookFiles, RootVersionsAreComparedAsText)
{
    // Versions 1.1 and 1.2 are accepted, and anything later is refused. A root that lacks its
    // version is refused too, which differs from a file that has no root at all.
    for (const VersionCase& c : {VersionCase{"version-1.1.vtl", true}, VersionCase{"version-1.2.vtl", true},
                                 VersionCase{"reading-rules.vtl", true}, VersionCase{"version-1.3.vtl", false},
                                 VersionCase{"version-2.0.vtl", false}, VersionCase{"no-version.vtl", false},
                                 // Without a root there is no version to check.
                                 VersionCase{"no-root.vtl", true}}) {
        SCOPED_TRACE(c.fixture);
        CFiledBook book;
        EXPECT_EQ(book.file.Open(Fixture(c.fixture)).Succeeded(), c.accepted);
    }
}

// Repeats the wording the reader is expected to give, with the version in brackets. A root without
// a version yields an empty pair of brackets.
std::u16string VersionMessage(std::u16string_view version)
{
    return u"The file version (" + std::u16string(version) +
           u") can not be processed. Please install an actual version of Ventari or contact " +
           buildinfo::kSupportEmail + u".";
}

struct RefusalCase
{
    const char* fixture;
    std::u16string message; // empty: the reader has no message of its own
    FileProblem problem;
    // Zero stands for no message, which goes with an empty message text. The missing files use it
    // because no reader ever got to see them.
    unsigned messageId;
    const char* element;
};

TEST_F(LogbookFiles, RefusedFilesLeaveAnEmptyBookAndGiveTheReason)
{
    const RefusalCase cases[] = {
        {"version-1.3.vtl", VersionMessage(u"1.3"), FileProblem::UnsupportedVersion, strings::UnsupportedVersion,
         "vtl"},
        {"version-2.0.vtl", VersionMessage(u"2.0"), FileProblem::UnsupportedVersion, strings::UnsupportedVersion,
         "vtl"},
        {"no-version.vtl", VersionMessage(u""), FileProblem::UnsupportedVersion, strings::UnsupportedVersion, "vtl"},
        {"unknown-in-log.vtl", u"The file is no valid ventari file.", FileProblem::NotALogbook, strings::InvalidFile,
         "comment"},
        {"jump-without-mod.vtl", u"Parser error: Open Tag: jump, n=\"2\" ts=\"2008-06-02T10:00:00+02\"",
         FileProblem::ParserError, strings::ParserError, "jump"},
        {"no-such-file.vtz", u"", FileProblem::Missing, 0, ""},
        {"no-such-file.vtl", u"", FileProblem::Missing, 0, ""},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        CFiledBook book;
        // Every round first opens a good book, so the checks below show that its jumps, path and
        // settings were really cleared and had not been empty from the start.
        ASSERT_TRUE(book.file.Open(Fixture("reading-rules.vtl")));
        fake.profile.strings[u"General\\LastFile"] = u"previous";
        fake.messages.shown.clear();

        const FileResult result = book.file.Open(Fixture(c.fixture));
        EXPECT_FALSE(result);
        EXPECT_TRUE(book.GetJumps().empty());
        EXPECT_FALSE(book.file.HasPath());
        EXPECT_TRUE(book.IsModified());
        EXPECT_EQ(book.GetSettings().GetPreviousDelay(), 0);
        // The good fixture sets the Custom speed to 30.5. Seeing 22.3 again means the settings
        // went back to their defaults together with the jumps.
        EXPECT_EQ(book.GetSettings().GetFallrateSpeed(2), 22.3);
        EXPECT_EQ(book.GetTotalFreefallTime(), 0);
        EXPECT_EQ(fake.profile.strings[u"General\\LastFile"], u"previous");
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_EQ(result.messageId, c.messageId);
        EXPECT_EQ(result.element, c.element);
        EXPECT_EQ(result.path, Fixture(c.fixture));
        // The book reports; the window that asked shows it.
        EXPECT_TRUE(fake.messages.shown.empty());
    }
}

TEST_F(LogbookFiles, ADamagedFileOffersItsBackupWhichReplacesItOnlyWhenSaved)
{
    // Two saves: the backup holds the first, the book the second, which is then cut short.
    CFiledBook book;
    ASSERT_TRUE(book.file.Open(Fixture("reading-rules.vtl")));
    ASSERT_TRUE(book.file.SaveAs(PathOf("Jumps.vtz")));
    // The first save wrote five jumps. With one removed, the second save writes four and moves the
    // five into Jumps.bak, so the counts below tell which of the two files was read.
    const CJump* first = book.GetAt(0);
    ASSERT_TRUE(book.RemoveJump(first));
    ASSERT_TRUE(book.file.Save());
    const std::string good = ReadBytes(folder / "Jumps.bak");
    const std::string packed = ReadBytes(folder / "Jumps.vtz");
    WriteBytes(folder / "Jumps.vtz", packed.substr(0, packed.size() / 2));
    const std::string damaged = ReadBytes(folder / "Jumps.vtz");

    CFiledBook reader;
    const FileResult result = reader.file.Open(PathOf("Jumps.vtz"));
    ASSERT_EQ(result.problem, FileProblem::Damaged);
    ASSERT_TRUE(result.backup.has_value());
    EXPECT_EQ(result.backup->path, PathOf("Jumps.bak"));
    EXPECT_EQ(result.backup->modified, fileio::IdentityOf((folder / "Jumps.bak").string()).modifiedSeconds);
    EXPECT_EQ(result.backup->jumps, 5u);

    // OpenBackup is given the path of the book, not of the backup. The jumps come from Jumps.bak,
    // but the path stays Jumps.vtz, so a later save goes to the book's own name.
    ASSERT_TRUE(reader.file.OpenBackup(PathOf("Jumps.vtz")));
    EXPECT_EQ(reader.GetJumps().size(), 5u);
    EXPECT_EQ(reader.file.GetPath(), PathOf("Jumps.vtz"));
    EXPECT_TRUE(reader.file.IsFromBackup());
    // It differs from the file on disk, which nothing has touched.
    EXPECT_TRUE(reader.IsModified());
    EXPECT_EQ(ReadBytes(folder / "Jumps.vtz"), damaged);

    // Nothing is saved over the damaged file before the jumper decides what becomes of it.
    const FileResult asked = reader.file.Save();
    EXPECT_EQ(asked.problem, FileProblem::DamagedOnDisk);
    // The name holds the date from the fake clock, 5 October 2008. At this point it is only a
    // proposal: the save was refused and nothing has been moved.
    EXPECT_EQ(asked.aside, PathOf("Jumps.damaged-2008-10-05.vtz"));
    EXPECT_EQ(ReadBytes(folder / "Jumps.vtz"), damaged);
    EXPECT_TRUE(reader.IsModified());
    EXPECT_TRUE(reader.file.IsFromBackup());

    // The first save replaces the damaged file (here the jumper let it go) and keeps the good
    // backup as it is.
    ASSERT_TRUE(reader.file.Save({.damaged = DamagedFile::Discard}));
    EXPECT_FALSE(reader.file.IsFromBackup());
    // A normal save copies the old file over the backup. Here that old file is the damaged one,
    // and copying it would destroy the only whole copy, so the backup must be unchanged.
    EXPECT_EQ(ReadBytes(folder / "Jumps.bak"), good);
    CFiledBook again;
    ASSERT_TRUE(again.file.Open(PathOf("Jumps.vtz")));
    EXPECT_EQ(again.GetJumps().size(), 5u);
    // From then on the backup is made as always.
    const std::string saved = ReadBytes(folder / "Jumps.vtz");
    // Save writes only a modified book, so without this change the next call would do nothing and
    // no new backup would be made.
    testfiles::ChangeBook(reader);
    ASSERT_TRUE(reader.file.Save());
    EXPECT_EQ(ReadBytes(folder / "Jumps.bak"), saved);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Jumps.bak", "Jumps.vtz"}));
}

TEST_F(LogbookFiles, ADamagedFileKeptBesideTheBookIsNeverOverwritten)
{
    CFiledBook book;
    ASSERT_TRUE(book.file.Open(Fixture("reading-rules.vtl")));
    ASSERT_TRUE(book.file.SaveAs(PathOf("Jumps.vtz")));
    testfiles::ChangeBook(book);
    ASSERT_TRUE(book.file.Save());
    const std::string good = ReadBytes(folder / "Jumps.bak");
    // Twice on one day: the second damaged file gets a name of its own.
    for (const char* aside : {"Jumps.damaged-2008-10-05.vtz", "Jumps.damaged-2008-10-05-2.vtz"}) {
        SCOPED_TRACE(aside);
        const std::string packed = ReadBytes(folder / "Jumps.vtz");
        WriteBytes(folder / "Jumps.vtz", packed.substr(0, packed.size() / 2));
        const std::string damaged = ReadBytes(folder / "Jumps.vtz");
        CFiledBook reader;
        ASSERT_TRUE(reader.file.OpenBackup(PathOf("Jumps.vtz")));
        ASSERT_TRUE(reader.file.Save({.damaged = DamagedFile::Keep}));
        EXPECT_FALSE(reader.file.IsFromBackup());
        EXPECT_EQ(ReadBytes(folder / aside), damaged);
        // The good backup must survive both rounds; it is what OpenBackup reads each time.
        EXPECT_EQ(ReadBytes(folder / "Jumps.bak"), good);
        CFiledBook again;
        ASSERT_TRUE(again.file.Open(PathOf("Jumps.vtz")));
        EXPECT_EQ(again.GetJumps().size(), reader.GetJumps().size());
    }
}

TEST_F(LogbookFiles, OnlyADamagedFileWithABackupThatOpensGetsTheOffer)
{
    struct Case
    {
        const char* what;
        const char* name;
        std::string book;
        std::string backup; // empty: none
        bool offered;
    };
    // The fixture is plain XML and also serves as the backup of the gzip book below. In the
    // earlier test the backup was a gzip file, so a backup has to open whichever of the two it
    // holds.
    const std::string valid = ReadBytes(platform::Utf16ToUtf8(Fixture("reading-rules.vtl")));
    const std::string cut = valid.substr(0, valid.size() / 2);
    const Case cases[] = {
        {"damaged, backup opens", "Jumps.vtl", cut, valid, true},
        {"not a log book, backup opens", "Jumps.vtl", "garbage", valid, true},
        {"damaged gzip book, backup opens", "Jumps.VTZ", "\x1f\x8b\x08", valid, true},
        {"damaged, no backup", "Jumps.vtl", cut, "", false},
        {"damaged, backup damaged too", "Jumps.vtl", cut, valid.substr(0, 40), false},
        // A file of a later version is whole: its backup is older, not better.
        {"later version", "Jumps.vtl", ReadBytes(platform::Utf16ToUtf8(Fixture("version-1.3.vtl"))), valid, false},
        // A table exported beside the book shares its backup's name, but the backup is the book's.
        {"a table beside the book", "Jumps.csv", "Number,Date,Place\r\n1,2026-04-12,Eloy\r\n", valid, false},
        {"a cut table beside the book", "Jumps.txt", cut, valid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The backup of the previous case has to go first; otherwise the case without one would
        // find it and get an offer.
        fs::remove(folder / "Jumps.bak");
        WriteBytes(folder / c.name, c.book);
        if (!c.backup.empty()) {
            WriteBytes(folder / "Jumps.bak", c.backup);
        }
        CFiledBook reader;
        const FileResult result = reader.file.Open(PathOf(c.name));
        EXPECT_FALSE(result);
        EXPECT_EQ(result.backup.has_value(), c.offered);
        fs::remove(folder / c.name);
    }
}

TEST_F(LogbookFiles, ReadsALatin1Declaration)
{
    CFiledBook book;
    ASSERT_TRUE(book.file.Open(Fixture("latin1.vtl")));
    ASSERT_EQ(book.GetJumps().size(), 1u);
    EXPECT_EQ(book.GetAt(0)->GetPlace(), u"M\u00fcnchen-Riem");
}

TEST_F(LogbookFiles, ReadsAHandheldFileAndKeepsEverythingItCarries)
{
    CFiledBook book;
    const std::u16string path = Fixture("handheld.vtz");
    ASSERT_TRUE(book.file.Open(path));
    ASSERT_EQ(book.GetJumps().size(), 1u);
    const CJump& jump = *book.GetAt(0);
    EXPECT_EQ(jump.GetPlace(), u"Bielsko-Bia\u0142a");
    EXPECT_EQ(jump.GetFallrate().GetKind(), FallrateKind::Import);
    EXPECT_EQ(jump.GetFallrate().GetCpTime(), 240);
    EXPECT_TRUE(jump.HasFormattedNote());
    EXPECT_EQ(jump.GetProfile().GetType(), CProfile::Type::Baro);
    EXPECT_EQ(jump.GetProfile().GetWaypointCount(), 3u);
    EXPECT_EQ(jump.GetProfile().GetWinds().at(0).direction, -20);
    EXPECT_EQ(jump.GetSignature().GetSignerText(), u"Jan Kowalski, PL-4711");
    EXPECT_EQ(book.GetSettings().GetEquipments().GetRigs().at(0).GetMainSize(), 150);
    // The jump names its rig only by number. The text is put together from the equipment in the
    // settings, so this also checks that both parts of the file fit each other after reading.
    EXPECT_EQ(jump.GetEquipmentText(book.GetSettings()), u"[1] Javelin, Sabre2 150, PD 143");

    // Names written on the handheld use '\'; here they become paths beside the log book.
    const std::u16string folder = path.substr(0, path.rfind(u'/'));
    EXPECT_EQ(book.file.ResolveMediaPath(jump.GetImage().GetName()), folder + u"/Pics/a.jpg");
    EXPECT_EQ(book.file.ResolveMediaPath(jump.GetVideo().GetName()), folder + u"/Video/j12.avi");

    // Read from gzip and written as plain text, so the comparison covers a change of container as
    // well as the content.
    ASSERT_TRUE(book.file.SaveAs(PathOf("copy.vtl")));
    CFiledBook copy;
    ASSERT_TRUE(copy.file.Open(PathOf("copy.vtl")));
    EXPECT_EQ(FirstDifference(Dump(copy), Dump(book)), "");
}

// --- saving -------------------------------------------------------------------------------------

TEST_F(LogbookFiles, ResolvesMediaNamesAgainstTheBooksFolder)
{
    CFiledBook book;
    // A book without a path has no folder to add, so the backslashes are turned into slashes and
    // the name stays relative.
    EXPECT_EQ(book.file.ResolveMediaPath(u"Pics\\a.jpg"), u"Pics/a.jpg");
    fs::create_directory(folder / "My Documents");
    ASSERT_TRUE(book.file.SaveAs(PathOf("My Documents/Log.vtz")));
    const std::u16string base = PathOf("My Documents") + u"/";
    EXPECT_EQ(book.file.ResolveMediaPath(u"Pics\\a.jpg"), base + u"Pics/a.jpg");
    EXPECT_EQ(book.file.ResolveMediaPath(u"Pics/Sub\\b.avi"), base + u"Pics/Sub/b.avi");
    EXPECT_EQ(book.file.ResolveMediaPath(u"a.jpg"), base + u"a.jpg");
    EXPECT_EQ(book.file.ResolveMediaPath(u""), u"");

    // A log book opened by a name without a folder keeps its media names relative as well.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    // The current folder belongs to the whole process. The results are kept in variables and
    // checked after it has been restored, because a failing ASSERT returns at once and would leave
    // the tests that follow in the scratch folder.
    const bool saved = book.file.SaveAs(u"Log.vtz").Succeeded();
    const std::u16string resolved = book.file.ResolveMediaPath(u"Pics\\a.jpg");
    fs::current_path(previous);
    ASSERT_TRUE(saved);
    EXPECT_EQ(resolved, u"Pics/a.jpg");
    EXPECT_TRUE(fs::exists(folder / "Log.vtz"));
}

TEST_F(LogbookFiles, CompleteLogbookSurvivesBothContainers)
{
    CFiledBook book;
    FillCompleteLogbook(book);
    const std::string original = Dump(book);
    for (const std::string name : {"full.vtz", "full.vtl"}) {
        SCOPED_TRACE(name);
        // The loop moves the clock on by seven minutes further down. Setting it back gives both
        // first saves the same time, 12:00, which the check of the document's head also expects.
        fake.clock.utc.minute = 0;
        ASSERT_TRUE(book.file.SaveAs(PathOf(name)));
        CFiledBook reopened;
        ASSERT_TRUE(reopened.file.Open(PathOf(name)));
        EXPECT_EQ(FirstDifference(Dump(reopened), original), "");
        EXPECT_EQ(reopened.GetTotalFreefallTime(), book.GetTotalFreefallTime());
        EXPECT_EQ(reopened.GetTotalFreefallDistance(), book.GetTotalFreefallDistance());
        EXPECT_EQ(reopened.GetTotalCanopyDistance(), book.GetTotalCanopyDistance());

        // Saving the reopened book again writes the same document; only the save time differs.
        fake.clock.utc.minute += 7;
        ASSERT_TRUE(reopened.file.SaveAs(PathOf("again-" + name)));
        // With the save time masked the two documents must match byte for byte, while the raw
        // files must differ. The second check proves that the clock's seven minutes reached the
        // file.
        EXPECT_EQ(DocumentOf(folder / name), DocumentOf(folder / ("again-" + name)));
        EXPECT_NE(ReadBytes(folder / name), ReadBytes(folder / ("again-" + name)));
    }
    // Unpacked, the gzip file holds the same document as the plain one, so the container is the
    // only difference between the two formats.
    EXPECT_EQ(DocumentOf(folder / "full.vtz"), DocumentOf(folder / "full.vtl"));

    const std::string document = ReadBytes(folder / "full.vtl");
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\" creator=\"Ventari "
                             "Companion 1.2.0 - " +
                             Utf16ToUtf8(buildinfo::kWebAddress) + "\" mod=\"2008-10-05T12:00:00Z\"><settings>";
    EXPECT_EQ(document.substr(0, head.size()), head);
    EXPECT_NE(document.find("</settings><log size=\"6\"><jump n=\"10\" "), std::string::npos);
    // The closing tags are six characters each, twelve together. Nothing may follow them, not even
    // a line end.
    EXPECT_EQ(document.substr(document.size() - 12), "</log></vtl>");
}

TEST_F(LogbookFiles, GeneratedLogbooksSurviveSaveAndLoad)
{
    for (const std::uint32_t seed : {1u, 2u, 977u}) {
        SCOPED_TRACE(seed);
        GeneratorOptions options;
        options.jumps = 150;
        options.seed = seed;
        options.importPercent = 10;
        options.profilePoints = 40;
        CFiledBook book;
        GenerateLogbook(book, options);
        // The same options must build the same book twice. Without that, a failure seen with one
        // seed could not be repeated.
        CLogbook same;
        GenerateLogbook(same, options);
        ASSERT_EQ(FirstDifference(Dump(same), Dump(book)), "");
        // Together with the next check this shows that the generated book has both signed and
        // unsigned jumps, so the round trip covers both.
        EXPECT_TRUE(book.HasUnsigned());
        EXPECT_LT(book.CountUnsigned(), 150);

        ASSERT_TRUE(book.file.SaveAs(PathOf("generated.vtz")));
        CFiledBook reopened;
        ASSERT_TRUE(reopened.file.Open(PathOf("generated.vtz")));
        EXPECT_EQ(FirstDifference(Dump(reopened), Dump(book)), "");
        EXPECT_EQ(reopened.GetTotalFreefallTime(), book.GetTotalFreefallTime());
        EXPECT_EQ(reopened.GetTotalFreefallDistance(), book.GetTotalFreefallDistance());
    }
}

struct ContainerCase
{
    const char* name;
    bool gzip;
};

TEST_F(LogbookFiles, TheExtensionChoosesPlainOrGzip)
{
    CFiledBook book;
    FillCompleteLogbook(book);
    // Only the extension .vtl, in any mix of capitals, gives plain XML. Every other name gives
    // gzip, including .xml, a name without an extension, and a file called just vtl, which has no
    // dot and therefore no extension.
    for (const ContainerCase& c :
         {ContainerCase{"log.VTL", false}, ContainerCase{"log.vtl", false}, ContainerCase{"log.vTl", false},
          ContainerCase{"log.vtz", true}, ContainerCase{"log.xml", true}, ContainerCase{"log", true},
          ContainerCase{"vtl", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(book.file.SaveAs(PathOf(c.name)));
        EXPECT_EQ(IsGzip(ReadBytes(folder / c.name)), c.gzip);
        CFiledBook reopened;
        ASSERT_TRUE(reopened.file.Open(PathOf(c.name)));
        EXPECT_EQ(reopened.GetJumps().size(), 6u);
    }
    // A file named .vtl is read as plain XML, so a gzip stream under that name is refused.
    fs::copy_file(fs::path(Utf16ToUtf8(Fixture("handheld.vtz"))), folder / "packed.vtl");
    CFiledBook packed;
    EXPECT_FALSE(packed.file.Open(PathOf("packed.vtl")));
}

// The reading of an open runs on its own, beside the book, and can be stopped there.
TEST_F(LogbookFiles, AnOpenStoppedWhileItReadsLeavesTheOpenBookAsItWas)
{
    CFiledBook book;
    ASSERT_TRUE(book.file.Open(Fixture("reading-rules.vtl")));
    GeneratorOptions options;
    // Enough jumps for the file to be read in several parts, which the check for more than one
    // progress call depends on.
    options.jumps = 2000;
    {
        CFiledBook large;
        GenerateLogbook(large, options);
        ASSERT_TRUE(large.file.SaveAs(PathOf("large.vtz")));
    }
    const std::uint64_t size = fs::file_size(folder / "large.vtz");

    // Read to the end, the progress reaches the whole file.
    std::uint64_t last = 0;
    int calls = 0;
    // The callback gets the bytes read so far and the size of the file on disk, which for a gzip
    // file is the packed size. The count may never go back. Returning true lets the reading go on;
    // false stops it.
    const ReadProgress watch = [&](std::uint64_t read, std::uint64_t total) {
        EXPECT_EQ(total, size);
        EXPECT_GE(read, last);
        last = read;
        ++calls;
        return true;
    };
    CFiledBook other;
    // Opening has three steps that must come in this order: BeginOpen sets up the opening, Read
    // does the work without touching the book, and EndOpen takes the opening by move and hands the
    // result to the book.
    CBookFile::COpening opening = other.file.BeginOpen(PathOf("large.vtz"), FileAccess::Exclusive, false);
    opening.Read(&watch);
    EXPECT_EQ(other.GetJumps().size(), 0u); // nothing reaches the book before the end
    ASSERT_TRUE(other.file.EndOpen(std::move(opening)));
    EXPECT_EQ(other.GetJumps().size(), 2000u);
    EXPECT_GT(calls, 1);
    EXPECT_EQ(last, size);
    // This book has large.vtz open with exclusive access. It is reset before the other book asks
    // for the same file in the same way.
    other.file.New();

    // Stopped after its first part: the open book and its file stay as they were.
    const std::vector<int> before = Numbers(book);
    const ReadProgress stop = [](std::uint64_t, std::uint64_t) { return false; };
    opening = book.file.BeginOpen(PathOf("large.vtz"), FileAccess::Exclusive, false);
    opening.Read(&stop);
    const FileResult stopped = book.file.EndOpen(std::move(opening));
    // A stopped opening counts as a problem of its own, and unlike a refused file it does not
    // empty the book: jumps, path and the unmodified state are all kept.
    EXPECT_EQ(stopped.problem, FileProblem::Cancelled);
    EXPECT_EQ(Numbers(book), before);
    EXPECT_EQ(book.file.GetPath(), Fixture("reading-rules.vtl"));
    EXPECT_FALSE(book.IsModified());
}

TEST_F(LogbookFiles, SaveWritesOnlyAModifiedBookWithAPath)
{
    fake.profile.strings[u"General\\LastFile"] = u"previous";
    CFiledBook book;
    // A new book has no path, so there is nowhere to save it. The call fails without creating
    // anything.
    EXPECT_FALSE(book.file.Save());
    EXPECT_TRUE(Entries().empty());

    // A new file: the empty book is written at once.
    book.file.New();
    ASSERT_TRUE(book.file.SaveAs(PathOf("new.vtz")));
    EXPECT_FALSE(book.IsModified());
    EXPECT_EQ(book.file.GetPath(), PathOf("new.vtz"));
    CFiledBook reopened;
    ASSERT_TRUE(reopened.file.Open(PathOf("new.vtz")));
    EXPECT_TRUE(reopened.GetJumps().empty());

    fs::remove(folder / "new.vtz");
    // The book has not changed since it was written, so Save returns false and does not bring the
    // deleted file back. Once a jump is added, the same call writes it.
    EXPECT_FALSE(book.file.Save());
    EXPECT_FALSE(fs::exists(folder / "new.vtz"));
    book.AddJump(MakeJump(1));
    EXPECT_TRUE(book.file.Save());
    EXPECT_TRUE(fs::exists(folder / "new.vtz"));
    EXPECT_FALSE(book.IsModified());
}

TEST_F(LogbookFiles, SavingCopiesTheOldFileToItsBackupName)
{
    CFiledBook book;
    FillCompleteLogbook(book);
    ASSERT_TRUE(book.file.SaveAs(PathOf("Jumps.vtz")));
    // There was no file under this name before, so the first save has nothing to copy and makes no
    // backup.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Jumps.vtz"}));

    const std::string first = ReadBytes(folder / "Jumps.vtz");
    WriteBytes(folder / "Jumps.bak", "an older backup");
    book.SetPreferences(30.0, 1, 2);
    ASSERT_TRUE(book.file.SaveAs(PathOf("Jumps.vtz")));
    // Only one generation is kept: the older backup is overwritten by the file that was just
    // replaced.
    EXPECT_EQ(ReadBytes(folder / "Jumps.bak"), first);
    EXPECT_NE(ReadBytes(folder / "Jumps.vtz"), first);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Jumps.bak", "Jumps.vtz"}));
}

TEST(LogbookBackupName, AVentariExtensionGivesWayToBakAnyOtherNameKeepsItsWhole)
{
    struct Case
    {
        const char* book;
        const char* backup;
    };
    // Only .vtz and .vtl are cut off, whatever their capitals; any other name gets .bak added at
    // its end, so season.xml and its backup season.xml.bak stay apart. A name that is nothing but
    // .vtz counts as a whole name. A path that ends in a slash names no file and gives an empty
    // result.
    const Case cases[] = {
        {"/logs/Jumps.vtz", "/logs/Jumps.bak"},     {"/logs/Jumps.vtl", "/logs/Jumps.bak"},
        {"/logs/JUMPS.VTZ", "/logs/JUMPS.bak"},     {"/logs/card", "/logs/card.bak"},
        {"/logs/bigcard", "/logs/bigcard.bak"},     {"/logs/season.xml", "/logs/season.xml.bak"},
        {"/logs/.vtz", "/logs/.vtz.bak"},           {"ab", "ab.bak"},
        {"/logs/Jumps.bak", "/logs/Jumps.bak.bak"}, {"/logs/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CBookFile::BackupPathOf(c.book), c.backup) << c.book;
    }
}

TEST_F(LogbookFiles, BackupNameNeverLeavesTheFolderOrNamesTheFileItself)
{
    CFiledBook book;
    FillCompleteLogbook(book);
    // A name without a log-book extension keeps all of itself: no "bak" beside the folder.
    WriteBytes(folder / "ab", "old");
    ASSERT_TRUE(book.file.SaveAs(PathOf("ab")));
    // Swapping the last three characters for "bak" would turn /ab at the end of the path into a
    // name beside the folder. This check and the next show that the two-letter name is kept whole.
    EXPECT_FALSE(fs::exists(folder.string() + "bak"));
    EXPECT_EQ(ReadBytes(folder / "ab.bak"), "old");

    // A log book saved under its own backup name is replaced, not copied onto itself.
    WriteBytes(folder / "Jumps.bak", "old");
    ASSERT_TRUE(book.file.SaveAs(PathOf("Jumps.bak")));
    CFiledBook reopened;
    ASSERT_TRUE(reopened.file.Open(PathOf("Jumps.bak")));
    EXPECT_EQ(FirstDifference(Dump(reopened), Dump(book)), "");
}

// A sink that takes only the first limit bytes, as a full disk would, or fails to close.
class CFailingSink : public IXmlSink
{
public:
    // Takes over the inner sink, which does the real writing. The limit counts the bytes handed to
    // this sink, before the inner one may pack them.
    CFailingSink(std::unique_ptr<IXmlSink> inner, std::size_t limit, bool failClose)
        : m_inner(std::move(inner)), m_limit(limit), m_failClose(failClose)
    {}
    bool Write(const char* data, std::size_t length) override
    {
        // The inner min keeps the unsigned subtraction from wrapping around. With a limit of 20
        // and 15 bytes taken, a write of 10 has room for 5: these are passed on, the count becomes
        // 20 and the call returns false. Later writes find no room and fail as well.
        const std::size_t room = m_limit - std::min(m_limit, m_taken);
        const std::size_t taken = std::min(room, length);
        if (taken > 0 && !m_inner->Write(data, taken)) {
            return false;
        }
        m_taken += taken;
        return taken == length;
    }
    // The inner sink is closed first even when a failure is wanted, so the whole document has been
    // handed on and only the report of the close goes wrong.
    bool Close() override { return m_inner->Close() && !m_failClose; }

private:
    std::unique_ptr<IXmlSink> m_inner;
    std::size_t m_limit;
    bool m_failClose;
    std::size_t m_taken = 0;
};

class CFailingLogbook : public CFiledBook
{
public:
    // The function given to the base reads limit and failClose when a sink is made, so a test can
    // set them after building the book and change them between saves. The base is built before
    // these two members, so it may only store the function at that point. It also holds the
    // address of this object, which must therefore stay where it is.
    CFailingLogbook()
        : CFiledBook([this](bool gzip, int fd) {
              return std::make_unique<CFailingSink>(CBookFile::DefaultSink(gzip, fd), limit, failClose);
          })
    {}

    // A limit of zero takes nothing, so every save of such a book fails until the test sets a
    // larger one.
    std::size_t limit = 0;
    bool failClose = false;
};

struct SinkFailure
{
    const char* name;
    std::size_t limit; // bytes taken; the full document is larger than any limit below
    bool failClose;
};

TEST_F(LogbookFiles, AFailedWriteKeepsTheOldFile)
{
    CFiledBook previous;
    ASSERT_TRUE(previous.file.Open(Fixture("handheld.vtz")));
    for (const char* name : {"Jumps.vtz", "Jumps.vtl"}) {
        ASSERT_TRUE(previous.file.SaveAs(PathOf(name)));
    }
    const std::string oldGzip = ReadBytes(folder / "Jumps.vtz");
    const std::string oldPlain = ReadBytes(folder / "Jumps.vtl");

    // The size of the document the failing saves below try to write.
    std::size_t size = 0;
    {
        // Measured from a plain file, where the size on disk is the size of the document. It also
        // holds for the gzip saves, as the limit counts bytes before packing.
        CFiledBook probe;
        FillCompleteLogbook(probe);
        ASSERT_TRUE(probe.file.SaveAs(PathOf("probe.vtl")));
        size = ReadBytes(folder / "probe.vtl").size();
        fs::remove(folder / "probe.vtl");
    }
    // The XML declaration is 39 bytes long, so 20 ends inside it and 60 inside the root's start
    // tag. One byte short of the size fails on the very last write, and the full size with
    // failClose leaves closing as the only thing that can go wrong.
    const SinkFailure failures[] = {
        {"nothing taken", 0, false},       {"in the prolog", 20, false},          {"in the root", 60, false},
        {"in the jumps", size / 2, false}, {"at the last byte", size - 1, false}, {"on close", size, true},
    };
    for (const SinkFailure& f : failures) {
        for (const char* name : {"Jumps.vtz", "Jumps.vtl"}) {
            SCOPED_TRACE(std::string(f.name) + " " + name);
            fake.profile.strings[u"General\\LastFile"] = u"previous";
            CFailingLogbook book;
            FillCompleteLogbook(book);
            book.limit = f.limit;
            book.failClose = f.failClose;
            EXPECT_FALSE(book.file.SaveAs(PathOf(name)));
            EXPECT_EQ(ReadBytes(folder / name), std::string(name) == "Jumps.vtz" ? oldGzip : oldPlain);
            // Neither of the saves before this loop had an old file to copy, so Jumps.bak comes
            // from the failing save itself: the copy is made although the write then fails. No
            // partly written file may stay beside it.
            EXPECT_EQ(Entries(), (std::vector<std::string>{"Jumps.bak", "Jumps.vtl", "Jumps.vtz"}));
            // A failed SaveAs does not take on the new path, so this book still has none and still
            // counts as modified.
            EXPECT_FALSE(book.file.HasPath());
            EXPECT_TRUE(book.IsModified());
            EXPECT_EQ(fake.profile.strings[u"General\\LastFile"], u"previous");
            EXPECT_EQ(fake.waitCursor.depth, 0);
        }
    }

    // A sink that takes exactly the whole document saves it, so the limits above did cut it short.
    CFailingLogbook book;
    FillCompleteLogbook(book);
    book.limit = size;
    EXPECT_TRUE(book.file.SaveAs(PathOf("Jumps.vtl")));
    EXPECT_EQ(ReadBytes(folder / "Jumps.vtl").size(), size);
}

TEST_F(LogbookFiles, AFailedSaveKeepsPathAndModifiedFlag)
{
    CFailingLogbook book;
    FillCompleteLogbook(book);
    // The largest value of the type, which in effect lifts the limit so that the first save goes
    // through.
    book.limit = std::size_t(-1);
    ASSERT_TRUE(book.file.SaveAs(PathOf("Jumps.vtz")));
    const std::string saved = ReadBytes(folder / "Jumps.vtz");
    book.AddJump(MakeJump(20));
    book.limit = 100;
    EXPECT_FALSE(book.file.Save());
    EXPECT_TRUE(book.IsModified());
    // Unlike a failed SaveAs on a new book, a failed Save keeps the path the book already had, so
    // the later attempt goes to the same file.
    EXPECT_EQ(book.file.GetPath(), PathOf("Jumps.vtz"));
    EXPECT_EQ(ReadBytes(folder / "Jumps.vtz"), saved);
    // A later save tries again.
    book.limit = std::size_t(-1);
    EXPECT_TRUE(book.file.Save());
    EXPECT_FALSE(book.IsModified());
}

TEST_F(LogbookFiles, AnUnwritableTargetFailsTheSave)
{
    fake.profile.strings[u"General\\LastFile"] = u"previous";
    CFiledBook book;
    FillCompleteLogbook(book);
    WriteBytes(folder / "plain file", "not a folder");
    for (const char* name : {"missing folder/Jumps.vtz", "plain file/Jumps.vtz", "plain file/Jumps.vtl"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(book.file.SaveAs(PathOf(name)));
        EXPECT_FALSE(book.file.HasPath());
        EXPECT_TRUE(book.IsModified());
    }
    // None of the failed saves may leave anything behind: the missing folder is not created, and
    // no temporary file or backup appears.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"plain file"}));
    EXPECT_EQ(ReadBytes(folder / "plain file"), "not a folder");
    EXPECT_EQ(fake.profile.strings[u"General\\LastFile"], u"previous");

    // Permissions stop only a user other than root.
    if (::geteuid() != 0) {
        fs::create_directory(folder / "locked");
        WriteBytes(folder / "locked" / "Jumps.vtz", "old");
        // Read and execute without write lets the folder be entered and listed, but no file can be
        // created in it.
        fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(book.file.SaveAs(PathOf("locked/Jumps.vtz")));
        // The rights are given back before the checks, so that the folder can be cleared away
        // afterwards whatever the checks find.
        fs::permissions(folder / "locked", fs::perms::owner_all);
        EXPECT_EQ(ReadBytes(folder / "locked" / "Jumps.vtz"), "old");
        // The old file is the only entry, so the attempt left neither a backup nor a temporary
        // file.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "locked"), fs::directory_iterator()), 1);

        // A read-only file in a writable folder could be replaced by rename; it is kept instead.
        WriteBytes(folder / "readonly.vtz", "old");
        fs::permissions(folder / "readonly.vtz", fs::perms::owner_read);
        EXPECT_FALSE(book.file.SaveAs(PathOf("readonly.vtz")));
        EXPECT_EQ(ReadBytes(folder / "readonly.vtz"), "old");
    }
}
} // namespace
