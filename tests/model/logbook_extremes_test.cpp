// Files with values at the edge of what they can hold: the totals stay right, the freefall time of
// a tiny speed is found at once, and what such a file holds is saved so that it opens again; and
// books built through the setters from hostile values, which must open again with their values.

#include "filedbook.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "randombook.h"
#include "testfiles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

// Writes small logbook files with extreme values, opens them through a CFiledBook and checks the
// totals, offsets and attributes that come out. The later tests go the other way: they fill a book
// through its setters, save it, open the file in a second book and compare the two. Document and
// Jump put the XML together as text, and the fixture writes it to a scratch folder. Messages
// raised while opening or saving collect in the fixture's fake platform, where the tests read them
// to prove silence or to say why a file was refused.
std::string Document(const std::string& settings, const std::string& log)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\"><settings>" + settings +
           "</settings><log>" + log + "</log></vtl>";
}

// The date and content go in as given, without escaping, so a test can write a date text such as
// one ending in +99:99 and must supply well-formed elements.
std::string Jump(int number, const std::string& ts, const std::string& content)
{
    return "<jump n=\"" + std::to_string(number) + "\" ts=\"" + ts + "\" mod=\"2008-06-01T12:00:00Z\">" + content +
           "</jump>";
}

// Empty for equal bytes; otherwise where they part, with a little of both around it.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    // This form stops at the end of the shorter string. For "abc" and "abcd" both positions are at
    // 3, and only the first is an end, so a missing tail counts as a difference.
    const auto parted = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (parted.first == a.end() && parted.second == b.end()) {
        return {};
    }
    const std::size_t at = static_cast<std::size_t>(parted.first - a.begin());
    // Starts 40 bytes before the difference, or at 0 when there are fewer; subtracting regardless
    // would wrap the unsigned value. A difference at byte 100 shows bytes 60 to 159 of both.
    const std::size_t from = at < 40 ? 0 : at - 40;
    // The start is never beyond the end of either string, so substr cannot throw even when one of
    // them is empty.
    return "at byte " + std::to_string(at) + ": " + a.substr(from, 100) + " | " + b.substr(from, 100);
}

class LogbookExtremes : public testfiles::ScratchFolderTest
{
protected:
    // Returns the path in the UTF-16 form that Open takes.
    std::u16string Write(const std::string& name, const std::string& bytes) const
    {
        testfiles::WriteBytes(folder / name, bytes);
        return PathOf(name);
    }

    // A member of the fixture, so each test gets a new one and starts with no messages shown.
    platform::CFakePlatform fake;
};

TEST_F(LogbookExtremes, TotalsOfTheLargestValuesDoNotWrapAround)
{
    // Exit and open are equal, so these jumps add no freefall distance, but each adds the largest
    // possible canopy distance and freefall time.
    const std::string manual =
        "<fallrate name=\"Manual\"/><exit>2147483647</exit><open>2147483647</open><ffTime>2147483647</ffTime>";
    // No open height is given, so the whole exit height is freefall and nothing is added to the
    // canopy distance.
    const std::string standard = "<fallrate name=\"Standard\"/><exit>2147483647</exit>";
    const std::u16string path =
        Write("large.vtl", Document("<previousDelay>2147483647</previousDelay>",
                                    Jump(1, "2008-06-01T10:00:00Z", manual) + Jump(2, "2008-06-01T11:00:00Z", manual) +
                                        Jump(3, "2008-06-01T12:00:00Z", standard)));
    CFiledBook book;
    ASSERT_TRUE(book.file.Open(path));
    // The delay and the two manual times alone come to three times INT_MAX; the total has to stop
    // at INT_MAX and not turn negative.
    EXPECT_EQ(book.GetTotalFreefallTime(), INT_MAX);
    EXPECT_EQ(book.GetTotalFreefallDistance(), 2147483647.0);
    EXPECT_EQ(book.GetTotalCanopyDistance(), 2.0 * 2147483647.0);

    // Taking a jump off leaves the exact rest.
    const CJump* first = book.GetAt(0);
    ASSERT_TRUE(book.RemoveJump(first));
    // The remaining jumps have moved up, so the second one is now at index 0.
    const CJump* second = book.GetAt(0);
    ASSERT_TRUE(book.RemoveJump(second));
    const int standardTime = book.GetAt(0)->GetFreefallTime(book.GetSettings());
    // Falling 2147483647 m in more than 40000000 s means a speed below about 53.7 m/s, so the time
    // is a real fall and not a clamped value.
    EXPECT_GT(standardTime, 40000000);
    // Sets the previous delay from INT_MAX back to 0, which leaves the last jump's time as the
    // whole total. A total that had been kept clamped while the jumps came off would be wrong
    // here.
    book.SetPreferences(22.3, 0, 0);
    EXPECT_EQ(book.GetTotalFreefallTime(), standardTime);
    EXPECT_EQ(book.GetTotalCanopyDistance(), 0.0);
}

TEST_F(LogbookExtremes, TheOpenedTotalFreefallTimeIsTheSumOfEachJumpStepped)
{
    // Many jumps over few heights of every kind, heights of nothing and below nothing among them:
    // the total of the open, which steps each distinct height once, is that of every jump on its own.
    const char* const kinds[] = {"Standard", "Vertical", "Custom", "Manual", "Import"};
    std::string log;
    // Kind, exit and open repeat at different intervals, so the 70 jumps mix them. Jump i = 7 is
    // Custom with exit 1000 + 750 = 1750 and open 700 + 50 = 750, a fall of 1000.
    for (int i = 0; i < 70; ++i) {
        const int exit = i % 9 == 0 ? 0 : 1000 + (i % 6) * 750;
        // Every fourth jump opens 100 above its exit, which gives a negative height. The jumps
        // with exit 0 have one too, whatever their open height.
        const int open = i % 4 == 0 ? exit + 100 : 700 + (i % 3) * 50;
        log += Jump(i + 1, "2008-06-01T10:00:00Z",
                    std::string("<fallrate name=\"") + kinds[i % 5] + "\"/><exit>" + std::to_string(exit) +
                        "</exit><open>" + std::to_string(open) + "</open><ffTime>" + std::to_string(i) + "</ffTime>");
    }
    const std::u16string path =
        Write("heights.vtl", Document("<previousDelay>17</previousDelay><fallrates><fallrate name=\"Custom\" "
                                      "speed=\"37.3\"/><fallrate name=\"Vertical\" speed=\"81.25\"/></fallrates>",
                                      log));
    CFiledBook book;
    ASSERT_TRUE(book.file.Open(path));
    ASSERT_EQ(book.GetJumps().size(), 70u);
    // The total includes the previous delay written to the file above, so the sum starts from it.
    int expected = 17;
    for (const CJump* jump : book.GetJumps()) {
        expected += jump->GetFreefallTime(book.GetSettings());
    }
    // Asks for more than five seconds a jump on average, so that two totals of almost nothing
    // cannot pass as equal.
    EXPECT_GT(expected, 17 + 70 * 5);
    EXPECT_EQ(book.GetTotalFreefallTime(), expected);
}

TEST_F(LogbookExtremes, ATinyCustomSpeedOpensAtOnce)
{
    const std::string custom = "<fallrate name=\"Custom\"/><exit>4000</exit><open>1000</open>";
    const std::u16string path =
        Write("slow.vtl", Document("<fallrates><fallrate name=\"Custom\" speed=\"0.0001\"/></fallrates>",
                                   Jump(1, "2008-06-01T10:00:00Z", custom) + Jump(2, "2008-06-01T11:00:00Z", custom)));
    CFiledBook book;
    ASSERT_TRUE(book.file.Open(path));
    // Each jump falls 3000 m at 0.0001 m/s, which takes 30000000 s; in steps of 0.1 s that would
    // be 300000000 steps. The tolerance allows one second of rounding for each jump.
    EXPECT_NEAR(book.GetTotalFreefallTime(), 2 * 30000000, 2);
}

TEST_F(LogbookExtremes, AnyOffsetAJumpDateCanHoldOpensAgainAfterSaving)
{
    const std::string standard = "<fallrate name=\"Standard\"/>";
    const std::u16string path =
        Write("offsets.vtl", Document("", Jump(1, "2008-06-01T10:00:00+99:99", standard) +
                                              Jump(2, "2008-06-01T10:00:00-99:99", standard) +
                                              Jump(3, "2008-06-01T10:00:00.250+99:60", standard) +
                                              Jump(4, "2008-06-01T10:00:00-00:99", standard)));
    CFiledBook book;
    ASSERT_TRUE(book.file.Open(path));
    const std::u16string saved = Utf8ToUtf16((folder / "saved.vtl").string());
    ASSERT_TRUE(book.file.SaveAs(saved));

    CFiledBook again;
    ASSERT_TRUE(again.file.Open(saved));
    ASSERT_EQ(again.GetJumps().size(), 4u);
    // Hours times 60 plus minutes, with minutes above 59 accepted: 99 * 60 + 99 = 6039 and 99 * 60
    // + 60 = 6000. In -00:99 the sign has to survive although the hours are zero.
    const int offsets[] = {6039, -6039, 6000, -99};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(again.GetAt(i)->GetDateTime().GetOffset(), offsets[i]) << i;
        // Compared with the first book and not with a fixed date, which also covers the quarter
        // second of the third jump.
        EXPECT_TRUE(again.GetAt(i)->GetDateTime().GetValue() == book.GetAt(i)->GetDateTime().GetValue()) << i;
    }
    // Neither the two opens nor the save may have shown a message.
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(LogbookExtremes, ATagWithAHundredThousandAttributesKeepsTheLastOfEachName)
{
    // Names in falling order, each one sorting before all read so far, and the jump's own
    // attributes given twice.
    std::string attributes = "n=\"5\" ts=\"2001-01-01T00:00:00Z\"";
    for (int i = 100000; i > 0; --i) {
        // Adding 1000000 gives every name seven digits, so they sort as text in the order of their
        // numbers, from a1100000 down to a1000001. Without it a9 would sort after a10.
        attributes += " a" + std::to_string(1000000 + i) + "=\"" + std::to_string(i) + "\"";
    }
    attributes += " ts=\"2008-06-01T10:00:00+02\" mod=\"2008-06-01T12:00:00Z\" n=\"7\"";
    const std::u16string path =
        Write("attributes.vtl", Document("", "<jump " + attributes + "><fallrate name=\"Vertical\"/></jump>"));
    CFiledBook book;
    ASSERT_TRUE(book.file.Open(path));
    ASSERT_EQ(book.GetJumps().size(), 1u);
    // The number was 5 and the date ended in Z at the start of the tag. Getting 7 and an offset of
    // 120 shows that the later values replaced them.
    EXPECT_EQ(book.GetAt(0)->GetNumber(), 7);
    EXPECT_EQ(book.GetAt(0)->GetDateTime().GetOffset(), 120);
    EXPECT_EQ(book.GetAt(0)->GetFallrate().GetKind(), FallrateKind::Vertical);
}

// Values an importer may hand over that the file cannot hold as they are: each is stored as the
// file gives it back, so the book opens again (an image name of blanks among them) and holds the
// same value before and after.
TEST_F(LogbookExtremes, ValuesTheFileCannotHoldAreStoredAsItGivesThemBack)
{
    // The jump an importer builds, handed to the book once it is complete.
    std::vector<std::unique_ptr<CJump>> built;
    // The jump goes into built and not yet into the book. The reference is to the heap object, so
    // it stays valid when the vector grows.
    const auto jumpOf = [&built](CLogbook&) -> CJump& {
        CDateTimeTz date;
        date.Set(COleDateTime(2008, 6, 1, 10, 0, 0), 120);
        return *built.emplace_back(std::make_unique<CJump>(7, date, COleDateTime(2008, 6, 1, 12, 0, 0)));
    };
    // The rig becomes the only one in the book, which is why the checks read it at index 0.
    const auto rigOf = [](CLogbook& book, const CEquipment& rig) { book.SetEquipments(false, -1, 365, {rig}); };
    // The check runs twice, on the book just built and on the one opened from its file, so a value
    // has to be brought into shape before saving and not only by the reading.
    struct Case
    {
        const char* name;
        std::function<void(CLogbook&)> build;
        std::function<void(const CLogbook&)> expect;
    };
    // Given by count, because a string made from a literal of one NUL would end there and be
    // empty.
    const std::u16string nul(1, u'\0');
    const Case cases[] = {
        {"image names of blanks and NUL", [&](CLogbook& b) { jumpOf(b).GetImage().Set(u"   ", nul + u" "); },
         [](const CLogbook& b) {
             // Without its blanks and NUL the name is empty, and the jump counts as having no
             // picture.
             EXPECT_EQ(b.GetAt(0)->GetImage().GetName(), u"");
             EXPECT_FALSE(b.GetAt(0)->HasPicture());
         }},
        {"a picture name with blanks and NUL",
         [&](CLogbook& b) { jumpOf(b).GetImage().Set(u"", u" a" + nul + u"b.jpg\t"); },
         [](const CLogbook& b) { EXPECT_EQ(b.GetAt(0)->GetImage().GetThumbnail(), u"ab.jpg"); }},
        {"a harness of blanks keeps no serial",
         [&](CLogbook& b) {
             CEquipment rig(1, true);
             // A part whose name is only blanks loses what belongs to it: the reserve's size 143
             // becomes 0 and its serial R-3 goes, as do the serials of the harness and the AAD.
             // The main canopy has a name and keeps its 150.
             rig.Set(true, 0, u"  ", u"H-1", u"Sabre2", 150, u"S-2", u" \t", 143, u"R-3", u"\r\n", u"C-4",
                     COleDateTime(2008, 5, 1, 0, 0, 0));
             rigOf(b, rig);
         },
         [](const CLogbook& b) {
             const CEquipment& rig = b.GetSettings().GetEquipments().GetRigs().at(0);
             EXPECT_EQ(rig.GetHarness(), u"");
             EXPECT_EQ(rig.GetHarnessSerial(), u"");
             EXPECT_EQ(rig.GetMainSize(), 150);
             EXPECT_EQ(rig.GetReserveCanopy(), u"");
             EXPECT_EQ(rig.GetReserveSize(), 0);
             EXPECT_EQ(rig.GetReserveSerial(), u"");
             EXPECT_EQ(rig.GetAadSerial(), u"");
             EXPECT_FALSE(rig.GetInspectionDate().IsValid()); // no harness: not a rig to inspect
         }},
        {"names with blanks at their ends keep their serials and sizes",
         [&](CLogbook& b) {
             CEquipment rig(2, true);
             // Blanks around a name are cut off but do not make it empty, so here the serials and
             // sizes stay. The serial of the harness is trimmed as well.
             rig.Set(true, 0, u" Javelin ", u" J-1 ", u"Sabre2 ", 150, u"S-2", u"\tPD", 143, u"R-3", u"Cypres", u"C-4",
                     COleDateTime(2008, 5, 1, 0, 0, 0));
             rigOf(b, rig);
         },
         [](const CLogbook& b) {
             const CEquipment& rig = b.GetSettings().GetEquipments().GetRigs().at(0);
             EXPECT_EQ(rig.GetHarness(), u"Javelin");
             EXPECT_EQ(rig.GetHarnessSerial(), u"J-1");
             EXPECT_EQ(rig.GetMainCanopy(), u"Sabre2");
             EXPECT_EQ(rig.GetReserveSize(), 143);
             EXPECT_EQ(rig.GetReserveSerial(), u"R-3");
         }},
        {"texts beyond U+FFFF, lone surrogates, control characters and markup survive",
         [&](CLogbook& b) {
             // The text collects what XML or UTF-8 makes hard to store: a surrogate without its
             // partner, a control character that XML 1.0 forbids, and the sequence that ends a
             // CDATA section. The written-out &amp; must come back as those five characters and
             // not as a single one.
             jumpOf(b).Set(CJumpEdit{.number = 7,
                                     .date = COleDateTime(2008, 6, 1, 0, 0, 0),
                                     .exit = 4000,
                                     .open = 1000,
                                     .place = u"\U0001F600 \xD800 \x01 ]]> <p>&amp;\xDFFF"});
         },
         [](const CLogbook& b) { EXPECT_EQ(b.GetAt(0)->GetPlace(), u"\U0001F600 \xD800 \x01 ]]> <p>&amp;\xDFFF"); }},
        {"a NUL inside a text is dropped, not the rest of the text",
         [&](CLogbook& b) { jumpOf(b).SetNote(u"<p>a" + nul + u"b</p>"); },
         [](const CLogbook& b) { EXPECT_EQ(b.GetAt(0)->GetNote(), u"<p>ab</p>"); }},
        {"an offset beyond +99:99",
         [&](CLogbook& b) {
             CDateTimeTz date;
             // Beyond what two digits each for hours and minutes can express, so it is held at the
             // limit of the same sign: -(99 * 60 + 99) = -6039.
             date.Set(COleDateTime(2008, 6, 1, 10, 0, 0), -7000);
             // Added to the book directly, which leaves built empty; the AddJumps in the loop
             // below then has nothing to add for this case.
             b.AddJump(std::make_unique<CJump>(1, date, COleDateTime(2008, 6, 1, 12, 0, 0)));
         },
         [](const CLogbook& b) { EXPECT_EQ(b.GetAt(0)->GetDateTime().GetOffset(), -6039); }},
        {"dates at the ends of the calendar and past them",
         [&](CLogbook& b) {
             CDateTimeTz last;
             last.Set(COleDateTime(9999, 12, 31, 23, 59, 59), 0);
             b.AddJump(std::make_unique<CJump>(1, last, COleDateTime(100, 1, 1, 0, 0, 0)));
             CDateTimeTz beyond;
             // Lies 0.6 s after the last full second of the calendar. Rounded to whole seconds it
             // would fall in the year 10000, which has no four-digit form.
             beyond.Set(COleDateTime(COleDateTime(9999, 12, 31, 23, 59, 59).GetDays() + 0.6 / 86400.0), 0);
             // The modified date is marked invalid, so this jump arrives without a usable value
             // for either of its dates.
             b.AddJump(std::make_unique<CJump>(2, beyond, COleDateTime(0.0, COleDateTime::invalid)));
         },
         [](const CLogbook& b) {
             EXPECT_EQ(FormatIsoDateTime(b.GetAt(0)->GetDateTime()), u"9999-12-31T23:59:59Z");
             EXPECT_EQ(FormatIsoUtc(b.GetAt(0)->GetModified()), u"0100-01-01T00:00:00Z");
             // No text could hold them: a jump must have both, so they are the calendar's first day.
             EXPECT_EQ(FormatIsoDateTime(b.GetAt(1)->GetDateTime()), u"1899-12-30T00:00:00Z");
             EXPECT_EQ(FormatIsoUtc(b.GetAt(1)->GetModified()), u"1899-12-30T00:00:00Z");
         }},
        {"negative counts and speeds, NaN and infinities",
         [&](CLogbook& b) {
             CJump& jump = jumpOf(b);
             jump.GetFallrate().SetKind(FallrateKind::Import);
             jump.GetFallrate().SetExit(-4000);
             jump.GetFallrate().SetFfTime(-1);
             jump.GetFallrate().SetVMax(std::nan(""));
             jump.GetFallrate().SetVAvg(-HUGE_VAL);
             jump.GetVideo().Set(u"v.avi", -3.5);
             b.SetPreferences(HUGE_VAL, -1, INT_MIN);
         },
         [](const CLogbook& b) {
             // Values that are negative, infinite or not a number all become 0, in the jump as in
             // the settings.
             const CJumpFallrate& fallrate = b.GetAt(0)->GetFallrate();
             EXPECT_EQ(fallrate.GetExit(), 0);
             EXPECT_EQ(fallrate.GetFfTime(), 0);
             EXPECT_EQ(fallrate.GetVMax(), 0.0);
             EXPECT_EQ(fallrate.GetVAvg(), 0.0);
             EXPECT_EQ(b.GetAt(0)->GetVideo().GetOffset(), 0.0);
             EXPECT_EQ(b.GetSettings().GetFallrateSpeed(2), 0.0);
             EXPECT_EQ(b.GetSettings().GetPreviousDelay(), 0);
         }},
        {"a decimal that rounds onto the tolerance of zero", [&](CLogbook& b) { b.SetPreferences(1.0000001e-8, 0, 0); },
         [](const CLogbook& b) { EXPECT_EQ(b.GetSettings().GetFallrateSpeed(2), 0.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFiledBook book;
        book.file.New();
        c.build(book);
        book.AddJumps(std::move(built));
        // A moved-from vector may hold anything, so it is emptied before the next case adds to it.
        built.clear();
        c.expect(book);
        const std::u16string path = Utf8ToUtf16((folder / "values.vtl").string());
        ASSERT_TRUE(book.file.SaveAs(path));
        // Drops whatever building and saving have shown, so a message quoted below comes from
        // Open.
        fake.messages.shown.clear();
        CFiledBook reopened;
        if (!reopened.file.Open(path)) {
            // Records the failure and goes on with the next case, so one refused file does not
            // hide the results of the others.
            ADD_FAILURE() << "refused: "
                          << (fake.messages.shown.empty() ? "" : Utf16ToUtf8(fake.messages.shown[0].text));
            continue;
        }
        c.expect(reopened);
        // Compares the whole books, which also catches a change in a value that the case's own
        // check does not look at. An empty text means equal.
        EXPECT_EQ(randombook::CompareLogbooks(book, reopened), "");
    }
}

// Every book the program writes opens again: built through the setters from hostile values,
// saved as .vtz and as .vtl, it reopens without a message, holds the same values as read from the
// file, and saves again to the same bytes.
TEST_F(LogbookExtremes, EveryBookBuiltThroughTheSettersOpensAgainWithItsValues)
{
    // Saving syncs every file to disk; in memory the many round trips take a moment only.
    char pattern[] = "/dev/shm/ventari-roundtrip-XXXXXX";
    // Where the folder in memory cannot be written or made, the test keeps the scratch folder it
    // already has and is merely slower.
    if (::access("/dev/shm", W_OK) == 0 && ::mkdtemp(pattern) != nullptr) {
        // Has to come before the assignment, which gives up the only path to the old folder held
        // here.
        fs::remove_all(folder);
        folder = pattern;
    }
    // The seed alone determines the choices, so a failure can be repeated from the number in the
    // trace.
    for (std::uint32_t seed = 1; seed <= 500; ++seed) {
        SCOPED_TRACE(seed);
        randombook::CChoices choices(seed);
        CFiledBook book;
        randombook::BuildLogbook(book, choices);
        for (const std::string extension : {".vtl", ".vtz"}) {
            SCOPED_TRACE(extension);
            const std::u16string first = Utf8ToUtf16((folder / ("first" + extension)).string());
            const std::u16string second = Utf8ToUtf16((folder / ("second" + extension)).string());
            ASSERT_TRUE(book.file.SaveAs(first));
            // Messages shown while saving are not counted; the check below is about opening only.
            fake.messages.shown.clear();
            CFiledBook reopened;
            ASSERT_TRUE(reopened.file.Open(first))
                << (fake.messages.shown.empty() ? "" : Utf16ToUtf8(fake.messages.shown[0].text));
            EXPECT_TRUE(fake.messages.shown.empty());
            // ASSERT ends the test at the first seed that fails and does not repeat the same
            // difference for hundreds of books.
            ASSERT_EQ(randombook::CompareLogbooks(book, reopened), "");
            ASSERT_TRUE(reopened.file.SaveAs(second));
            // The second file is written from the reopened book. Equal bytes mean that nothing was
            // lost or reshaped on the way, and for .vtz also that the packed form does not depend
            // on the file's name.
            ASSERT_EQ(FirstDifference(testfiles::ReadBytes(folder / ("first" + extension)),
                                      testfiles::ReadBytes(folder / ("second" + extension))),
                      "");
        }
    }
}

} // namespace
