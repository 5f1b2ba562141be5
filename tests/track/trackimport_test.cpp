/*
 * Turns recorded flights into rows of an import plan, applies the plan to a log book and checks
 * what the book then holds. A fixture recording is read and analysed, PlanTrackImport compares the
 * analysis with a book it may not change, and ApplyImportPlan moves the rows to add into the book.
 * Rows must therefore be inspected before the plan is applied. Most of the tests share a faked
 * Central European computer and first-run preferences, while the books are built afresh so that
 * duplicates and numbers depend on the test alone. The closing tests replace the computer's zone
 * with the one found from the recording's position, and are skipped where the system has no zone
 * data.
 */
#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "track/placetimezone.h"
#include "track/trackimport.h"
#include "track/trackreader.h"
#include "tracktest.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

using tracktest::Fixture;

// Typed as 64 bits so that multiples stay in range: the shift of 160 days used below is
// 13,824,000,000 ms, far past what a 32-bit int holds.
constexpr std::int64_t kDayMs = 86400000;

// Reads a fixture and analyses it, optionally moved in time. The shift is applied to the fixes
// before the analysis, so the exit, opening and landing move together and the durations between
// them stay the same. A failed read marks the test as failed but does not stop it.
CTrackAnalysis Analyse(const std::string& name, std::int64_t shiftMs = 0)
{
    CTrackRecording rec;
    std::string message;
    EXPECT_TRUE(ReadTrackFile(Fixture(name), rec, message)) << message;
    for (CTrackFix& fix : rec.fixes) {
        fix.utcMs += shiftMs;
    }
    return AnalyseTrack(rec);
}

// Gives each test its own scratch folder, a faked computer zone and unchanged preferences, plus
// helpers that plan an import and split its rows.
class TrackImport : public tracktest::ScratchFolder
{
protected:
    void SetUp() override
    {
        // This override hides the base's SetUp, so it has to be called here for the scratch folder
        // to be prepared.
        tracktest::ScratchFolder::SetUp();
        // With summer time on, the expected offsets are 60 minutes in January and 60 + 60 = 120 in
        // June.
        fake.timeZone.standardMinutes = 60; // Central Europe
        fake.timeZone.europeanSummerTime = true;
    }

    // A book whose last jump is number 41, on an earlier day.
    void AddEarlierJump(CLogbook& book, int number = 41)
    {
        // The offset of 120 minutes is the one in force on 1 May in Central Europe. With the
        // default number 41, the next jump imported is expected to be 42.
        CDateTimeTz date;
        date.Set(COleDateTime(2024, 5, 1, 12, 0, 0), 120);
        book.AddJump(std::make_unique<CJump>(number, date, COleDateTime(2024, 5, 1, 12, 0, 0)));
    }

    // Planning takes the book by const reference, so a test can plan repeatedly against the same
    // book and get answers that differ only through what was applied or edited in between.
    CImportPlan Plan(const CLogbook& book, const std::vector<CTrackAnalysis>& analyses) const
    {
        return PlanTrackImport(book, analyses, preferences);
    }

    // The rows to add, and the others, in the plan's order.
    static std::vector<const CImportRow*> Added(const CImportPlan& plan)
    {
        // The pointers lead into plan.rows and hold only while that vector is untouched.
        // ApplyImportPlan takes the added rows out of it, so use the result before applying.
        std::vector<const CImportRow*> rows;
        for (const CImportRow& row : plan.rows) {
            if (row.IsToAdd()) {
                rows.push_back(&row);
            }
        }
        return rows;
    }
    // The counterpart of Added, with the same limit on how long the pointers hold: refused rows
    // and skipped duplicates both end up here, told apart by their state.
    static std::vector<const CImportRow*> Others(const CImportPlan& plan)
    {
        std::vector<const CImportRow*> rows;
        for (const CImportRow& row : plan.rows) {
            if (!row.IsToAdd()) {
                rows.push_back(&row);
            }
        }
        return rows;
    }
    // Converted to UTF-8 so that reasons can be compared with plain literals and printed readably
    // when an expectation fails.
    static std::string Reason(const CImportRow* row) { return platform::Utf16ToUtf8(row->reason); }

    // Its zone is handed over explicitly only to GetJumpLocalTime; PlanTrackImport has no
    // parameter for it.
    platform::CFakePlatform fake;
    // Left at the first-run values, which are imperial, so reasons are expected in feet and feet
    // per second unless a test passes preferences of its own.
    CPreferences preferences;
};

TEST_F(TrackImport, BuildsAnImportJumpFromTheRecording)
{
    const CTrackAnalysis analysis = Analyse("climb-after-apex.csv"); // 2024-06-15, from 10:00:00 UTC
    ASSERT_TRUE(analysis.HasJump());
    // Refers to the analysis and not to the plan, so it is still valid after ApplyImportPlan has
    // emptied the plan's rows.
    const CTrackJump& d = analysis.detection.jumps[0];
    CFiledBook book;
    CImportPlan plan = Plan(book, {analysis});
    ASSERT_EQ(plan.rows.size(), 1u);
    ASSERT_TRUE(plan.rows[0].IsToAdd());
    // The count returned is the number of jumps added; it is asserted because the next line reads
    // the first jump of the book.
    ASSERT_EQ(ApplyImportPlan(book, plan), 1u);
    const CJump& jump = *book.GetJumps()[0];

    EXPECT_EQ(jump.GetNumber(), 1);
    // The exit at 10:02:32 UTC is 12:02:32 summer time in Central Europe.
    const COleDateTime& local = jump.GetDateTime().GetValue();
    EXPECT_EQ(jump.GetDateTime().GetOffset(), 120);
    EXPECT_EQ(local.GetYear(), 2024);
    EXPECT_EQ(local.GetMonth(), 6);
    EXPECT_EQ(local.GetDay(), 15);
    EXPECT_EQ(local.GetHour(), 12);
    EXPECT_EQ(local.GetMinute(), 2);
    EXPECT_NEAR(local.GetSecond(), 32, 3);

    const CJumpFallrate& fallrate = jump.GetFallrate();
    EXPECT_EQ(fallrate.GetKind(), FallrateKind::Import);
    // The difference is rounded, not its two parts. For example 3760.4 m over ground at 119.6 m is
    // 3640.8, so 3641, whereas rounding each first would give 3760 - 120 = 3640.
    EXPECT_EQ(fallrate.GetExit(), static_cast<int>(std::lround(d.exit.hMSL - d.groundMSL)));
    EXPECT_EQ(fallrate.GetOpen(), static_cast<int>(std::lround(d.deployment.hMSL - d.groundMSL)));
    EXPECT_NEAR(fallrate.GetExit(), 3640, 30); // climbed to about 3760 m MSL over ground at 120 m
    // The fixture leaves the aircraft at 152 s, opens at 199 s and lands at 438.2 s: 199 - 152 =
    // 47 s of freefall and 438.2 - 199 = 239 s under canopy.
    EXPECT_NEAR(fallrate.GetFfTime(), 47, 3);
    EXPECT_NEAR(fallrate.GetCpTime(), 239, 5);
    EXPECT_NEAR(fallrate.GetVMax(), 55.0, 1.5);
    EXPECT_GT(fallrate.GetVAvg(), 30.0);
    EXPECT_EQ(jump.GetEquipment().GetKind(), CEquipmentRef::Kind::None);
    EXPECT_TRUE(jump.GetPlace().empty() && jump.GetAircraft().empty());

    const CProfile& profile = jump.GetProfile();
    EXPECT_EQ(profile.GetType(), CProfile::Type::Gps);
    const auto& points = profile.GetGpsWaypoints();
    // From 10 s before the exit to the landing is about 10 + 47 + 239 = 296 s, so more than 250
    // points means the path is kept at nearly one point a second.
    ASSERT_GT(points.size(), 250u);
    // Profile times count from the exit, so the lead-in before it is negative and the exit's own
    // annotation stands at exactly 0.
    EXPECT_NEAR(points.front().t, -10.0, 1.0);
    EXPECT_NEAR(points.back().t, d.landing->t - d.exit.t, 0.05);
    EXPECT_NEAR(points.back().a, 0.0, 2.0);
    EXPECT_GT(points.front().lat, 49.0);
    EXPECT_GT(points.front().lon, 9.0);
    // A strict comparison makes is_sorted accept neighbours with equal times; only a step
    // backwards fails.
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.t < b.t; }));
    ASSERT_EQ(profile.GetAnnotations().size(), 3u);
    EXPECT_EQ(profile.GetAnnotations()[0].txt, u"Exit");
    EXPECT_EQ(profile.GetAnnotations()[0].t, 0.0);
    EXPECT_NEAR(profile.GetAnnotations()[0].a, fallrate.GetExit(), 0.5);
    EXPECT_EQ(profile.GetAnnotations()[1].txt, u"Deployment");
    EXPECT_NEAR(profile.GetAnnotations()[1].t, fallrate.GetFfTime(), 0.5);
    EXPECT_EQ(profile.GetAnnotations()[2].txt, u"Landing");
    // The landing is measured from the exit, not from the opening, hence the sum: about 47 + 239 =
    // 286 s.
    EXPECT_NEAR(profile.GetAnnotations()[2].t, fallrate.GetFfTime() + fallrate.GetCpTime(), 1.0);

    std::u16string note;
    ASSERT_TRUE(jump.GetNoteText(note)) << "the note stays editable plain text";
    EXPECT_EQ(note, u"Imported from fixtures/climb-after-apex.csv (FlySight 1).");
}

TEST_F(TrackImport, OffsetIsTheOneInForceAtTheExit)
{
    // The same recording moved to January: winter time, whatever the season of the import.
    const CTrackAnalysis summer = Analyse("hop-and-pop.csv");
    // A whole number of days leaves the hour in UTC at 17, so the local hours 18 and 19 differ
    // through the offset alone.
    const CTrackAnalysis winter = Analyse("hop-and-pop.csv", -160 * kDayMs);
    CFiledBook book;
    const CImportPlan plan = Plan(book, {summer, winter});
    const std::vector<const CImportRow*> rows = Added(plan);
    // The winter recording is passed second but expected first, which shows that rows follow the
    // exits and not the order of the files.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetDateTime().GetOffset(), 60); // January comes first
    EXPECT_EQ(rows[1]->GetDateTime().GetOffset(), 120);
    EXPECT_EQ(rows[0]->GetDateTime().GetValue().GetHour(), 18); // 17:00 UTC
    EXPECT_EQ(rows[1]->GetDateTime().GetValue().GetHour(), 19);
}

TEST_F(TrackImport, ExitNearMidnightFallsOnTheLocalDay)
{
    // 22:02 UTC on 15 June is 00:02 on 16 June in Central European summer time.
    const CTrackAnalysis late = Analyse("climb-after-apex.csv", 12 * 3600 * 1000);
    CFiledBook book;
    const CImportPlan plan = Plan(book, {late});
    // Asserted before rows[0] is read, since a plan without a row to add would make the date below
    // meaningless.
    ASSERT_EQ(plan.CountToAdd(), 1u);
    const COleDateTime local = plan.rows[0].GetDateTime().GetValue();
    EXPECT_EQ(local.GetDay(), 16);
    EXPECT_EQ(local.GetHour(), 0);
}

TEST_F(TrackImport, NumbersFollowTheExitsAfterTheLastJump)
{
    // The recordings are passed out of order, with one that holds no jump among them. That one
    // must neither take a number nor break the run of 42, 43 and 44.
    CFiledBook book;
    AddEarlierJump(book);
    const std::vector<CTrackAnalysis> analyses = {Analyse("headwind-canopy.csv"), Analyse("warm-up.csv"),
                                                  Analyse("climb-after-apex.csv"), Analyse("base.csv")};
    const CImportPlan plan = Plan(book, analyses);
    const std::vector<const CImportRow*> rows = Added(plan);
    ASSERT_EQ(rows.size(), 3u);
    // 15 June (climb), 20 June (headwind), 2 July (BASE).
    EXPECT_EQ(rows[0]->number, 42);
    EXPECT_EQ(rows[0]->file.filename(), "climb-after-apex.csv");
    EXPECT_EQ(rows[1]->number, 43);
    EXPECT_EQ(rows[1]->file.filename(), "headwind-canopy.csv");
    EXPECT_EQ(rows[2]->number, 44);
    EXPECT_EQ(rows[2]->file.filename(), "base.csv");
    // The origin is the index in the list as passed, refused recordings included: base.csv stands
    // fourth, so 3, although it is the third row to add.
    EXPECT_EQ(rows[2]->origin, 3u);
    const std::vector<const CImportRow*> others = Others(plan);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0]->file.filename(), "warm-up.csv");
    EXPECT_EQ(others[0]->state, ImportRowState::Refused);
    // In the book's units: the imperial first-run preferences show feet per second.
    EXPECT_EQ(Reason(others[0]).rfind("no jump: no freefall: the fastest descent was ", 0), 0u) << Reason(others[0]);
    // The speed stands between the fixed beginning and the unit, so the two are checked apart.
    // Searching backwards from position 0 can only match at the very start, which makes the rfind
    // above a test of the prefix.
    EXPECT_NE(Reason(others[0]).find(" ft/s"), std::string::npos) << Reason(others[0]);
}

TEST_F(TrackImport, RecognisesARecordingAlreadyImported)
{
    CFiledBook book;
    AddEarlierJump(book);
    const CTrackAnalysis fs2 = Analyse("card/24-08-10/14-30-02/TRACK.CSV");
    const CTrackAnalysis fs1 = Analyse("climb-after-apex.csv");
    // The same recording twice in one import has to be caught within the plan, as the book does
    // not hold it yet. Two rows are added and the third names the file it repeats.
    CImportPlan first = Plan(book, {fs2, fs1, fs1});
    ASSERT_EQ(first.CountToAdd(), 2u);
    ASSERT_EQ(Others(first).size(), 1u);
    EXPECT_EQ(Reason(Others(first)[0]), "the same recording as " + fs1.path.string());
    EXPECT_EQ(Others(first)[0]->state, ImportRowState::Skipped);
    EXPECT_EQ(ApplyImportPlan(book, first), 2u);

    // Again: both are in the book now, the FlySight 2 one by its session.
    const CImportPlan again = Plan(book, {fs1, fs2});
    EXPECT_EQ(again.CountToAdd(), 0u);
    // Passed in the other order this time, but the rows again follow the exits: June's jump 42
    // first, then August's jump 43.
    ASSERT_EQ(Others(again).size(), 2u);
    EXPECT_EQ(Reason(Others(again)[0]), "already in the log book as jump 42");
    EXPECT_EQ(Reason(Others(again)[1]), "already in the log book as jump 43");

    // The session is recognised even once the jumper has corrected the time of the jump...
    const CJump* imported = book.GetJumps().back();
    ASSERT_NE(imported->GetNote().find(u"session 8a61f8666b441b94a67fb901"), std::u16string::npos);
    // The last jump is the FlySight 2 one, because its exit is the later of the two. Its note
    // carries the session, which is what recognition rests on once the time has been changed.
    CJumpEdit edit = CJumpEdit::Of(*imported);
    edit.date = COleDateTime(2024, 8, 10, 0, 0, 0);
    // 30 December 1899 is day zero of COleDateTime, so the value is a time of day without a date.
    edit.timeOfDay = COleDateTime(1899, 12, 30, 9, 0, 0);
    ASSERT_TRUE(book.ChangeJump(imported, edit));
    EXPECT_EQ(Plan(book, {fs2}).CountToAdd(), 0u);
    // ... but with neither the note nor the time left it is a jump of its own.
    edit.noteText.clear();
    // The edit still holds the changed time of nine o'clock, so this second change removes the
    // session without bringing the recorded time back. Neither way of recognising the jump is
    // left.
    ASSERT_TRUE(book.ChangeJump(imported, edit));
    EXPECT_EQ(Plan(book, {fs2}).CountToAdd(), 1u);
}

TEST_F(TrackImport, SameExitWithinTwoSecondsIsTheSameJump)
{
    const CTrackAnalysis analysis = Analyse("hop-and-pop.csv");
    // Adding 500 before the division rounds to the nearest second: 10,400 ms gives 10 and 10,600
    // ms gives 11.
    const std::int64_t exitSeconds = (analysis.detection.jumps[0].exit.utcMs + 500) / 1000;
    struct Case
    {
        int secondsApart;
        bool duplicate;
    };
    // The limit is checked on both sides: two seconds before or after still count as the same
    // exit, three do not.
    for (const Case c : {Case{0, true}, Case{2, true}, Case{-2, true}, Case{3, false}, Case{-30, false}}) {
        // Each case needs an empty book, or the jump typed for one case could match in the next.
        // Its time is built from Unix seconds plus 7200 for the two hours of summer time, as days
        // from 30 December 1899, which lies 25569 days before 1970.
        CFiledBook book;
        // A jump typed in by hand at that time, in local summer time.
        const double days = static_cast<double>(exitSeconds + c.secondsApart + 7200) / 86400.0 + 25569.0;
        CDateTimeTz date;
        date.Set(COleDateTime(days), 120);
        book.AddJump(std::make_unique<CJump>(7, date, COleDateTime(days)));
        EXPECT_EQ(Plan(book, {analysis}).CountToAdd() == 0, c.duplicate) << c.secondsApart;
    }
}

TEST_F(TrackImport, EquipmentIsTheOnlyActiveRig)
{
    const CTrackAnalysis analysis = Analyse("hop-and-pop.csv");
    struct Case
    {
        std::vector<CEquipment> rigs;
        CEquipmentRef::Kind kind;
        int number;
    };
    // A rig is filled in only when there is no choice to make: with none active, or with two, the
    // jump names no equipment and its rig number stays 0.
    const Case cases[] = {
        {{}, CEquipmentRef::Kind::None, 0},
        {{CEquipment(1, false), CEquipment(2, true)}, CEquipmentRef::Kind::Rig, 2},
        {{CEquipment(1, true), CEquipment(2, true)}, CEquipmentRef::Kind::None, 0},
        {{CEquipment(3, false)}, CEquipmentRef::Kind::None, 0},
    };
    for (const Case& c : cases) {
        CFiledBook book;
        // The rigs are in the book before the plan is made, so both planning and applying see the
        // same list.
        book.SetEquipments(false, 30, 365, c.rigs);
        CImportPlan plan = Plan(book, {analysis});
        ASSERT_EQ(ApplyImportPlan(book, plan), 1u);
        EXPECT_EQ(book.GetJumps()[0]->GetEquipment().GetKind(), c.kind) << c.rigs.size();
        EXPECT_EQ(book.GetJumps()[0]->GetEquipment().GetRigNumber(), c.number);
    }
}

TEST_F(TrackImport, RefusedFilesAreSkippedWithTheirReason)
{
    // A file that cannot be read still yields an analysis, with read unset, so the plan can show a
    // row with the reason instead of losing the file.
    const CTrackAnalysis binary = AnalyseTrackFile(Fixture("binary.csv"));
    EXPECT_FALSE(binary.read);
    CFiledBook book;
    const CImportPlan plan = Plan(book, {binary, AnalyseTrackFile(folder / "missing.csv")});
    EXPECT_EQ(plan.CountToAdd(), 0u);
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_NE(Reason(&plan.rows[0]).find("is a binary file"), std::string::npos);
    EXPECT_NE(Reason(&plan.rows[1]).find("cannot be opened"), std::string::npos);
    EXPECT_EQ(plan.Count(ImportRowState::Refused), 2u);
}

TEST_F(TrackImport, AddedJumpsSurviveSaveAndOpen)
{
    CFiledBook book;
    AddEarlierJump(book);
    CImportPlan plan = Plan(book, {Analyse("canopy-swoop.csv"), Analyse("base.csv")});
    const int before = book.GetTotalFreefallTime();
    ASSERT_EQ(plan.rows.size(), 2u);
    // Freefall and waypoint count are taken now because applying the plan removes its rows. The
    // sum does not depend on their order, but rows[0] must be the canopy-swoop jump, which is
    // looked up as the second jump of the reopened book.
    const int freefall = plan.rows[0].values.ffTime + plan.rows[1].values.ffTime;
    const std::size_t points = plan.rows[0].profile.GetWaypointCount();
    ASSERT_EQ(ApplyImportPlan(book, plan), 2u);
    EXPECT_TRUE(plan.rows.empty());
    // Both imported jumps go with a single undo, leaving only number 41. The redo that follows is
    // needed for more than its own check: it puts back the jumps that are saved below.
    EXPECT_TRUE(book.Undo()) << "one step";
    EXPECT_EQ(book.GetJumps().size(), 1u);
    ASSERT_TRUE(book.Redo());
    EXPECT_TRUE(book.IsModified());
    EXPECT_EQ(book.GetTotalFreefallTime(), before + freefall);
    // Two jumps after number 41: 42 and 43.
    EXPECT_EQ(book.GetLastNumber(), 43);

    const std::u16string path = platform::Utf8ToUtf16((folder / "book.vtz").string());
    ASSERT_TRUE(book.file.SaveAs(path));
    CFiledBook reopened;
    ASSERT_TRUE(reopened.file.Open(path));
    ASSERT_EQ(reopened.GetJumps().size(), 3u);
    const CJump& swoop = *reopened.GetJumps()[1];
    EXPECT_EQ(swoop.GetFallrate().GetKind(), FallrateKind::Import);
    EXPECT_EQ(swoop.GetProfile().GetType(), CProfile::Type::Gps);
    EXPECT_EQ(swoop.GetProfile().GetWaypointCount(), points);
    ASSERT_EQ(swoop.GetProfile().GetAnnotations().size(), 3u);
    EXPECT_EQ(swoop.GetProfile().GetAnnotations()[2].txt, u"Landing");
    EXPECT_EQ(swoop.GetDateTime().GetOffset(), 120);
    // The total is compared with the figures taken from the plan, so a freefall time lost or
    // altered on its way through the file would show here.
    EXPECT_EQ(reopened.GetTotalFreefallTime(), before + freefall);
    // Seconds of the exit are kept, so the same file is recognised after the round trip.
    EXPECT_EQ(Plan(reopened, {Analyse("canopy-swoop.csv")}).CountToAdd(), 0u);
}

} // namespace

namespace
{

TEST_F(TrackImport, ACardImportedAgainIntoABookRestoredFromATableAddsNothing)
{
    CLogbook book;
    AddEarlierJump(book);
    const std::vector<CTrackAnalysis> card = {Analyse("climb-after-apex.csv"), Analyse("hop-and-pop.csv"),
                                              Analyse("canopy-swoop.csv")};
    CImportPlan first = Plan(book, card);
    ASSERT_EQ(ApplyImportPlan(book, first), 3u);

    // Out to a table and back into a new book, in feet: the table keeps the minute of each exit and
    // its altitude to a foot.
    CPreferences imperial;
    imperial.Set(CPreferences::Imperial, 0, 0);
    CCsvImport table;
    std::u16string message;
    // The text goes straight from the export into the reader, in feet. Rounding to a foot moves an
    // altitude by about 0.15 m at most, far less than the 30 m allowed when exits are compared by
    // the minute.
    ASSERT_TRUE(table.Read(ExportCsv(book, imperial, {}), message)) << platform::Utf16ToUtf8(message);
    CLogbook restored;
    CsvImportReview review = table.Review(restored, {});
    // Four rows: the earlier jump 41 and the three imported from the card.
    ASSERT_EQ(ApplyImportPlan(restored, review.plan), 4u);
    // Makes sure the table really dropped the seconds. Otherwise the jumps could be recognised by
    // the exact time, and the comparison by minute and altitude would go untested.
    ASSERT_EQ(restored.GetJumps()[1]->GetDateTime().GetValue().GetSecond(), 0);
    ASSERT_EQ(restored.GetJumps()[1]->GetDateTime().GetValue().GetMinute(),
              book.GetJumps()[1]->GetDateTime().GetValue().GetMinute());

    const CImportPlan again = Plan(restored, card);
    EXPECT_EQ(again.CountToAdd(), 0u);
    ASSERT_EQ(Others(again).size(), 3u);
    EXPECT_EQ(Reason(Others(again)[0]), "already in the log book as jump 42");
    // The skip value tells a jump the book already holds in a form that code can test, beside the
    // reason written for the reader.
    EXPECT_EQ(Others(again)[0]->skip, ImportSkip::SameJump);
    EXPECT_EQ(Reason(Others(again)[2]), "already in the log book as jump 44");
}

TEST_F(TrackImport, AJumpKeptToTheMinuteIsTheSameOnItsMinuteWithin30Metres)
{
    const CTrackAnalysis analysis = Analyse("hop-and-pop.csv");
    // Planned against an empty book only to learn the date, offset and altitude the import would
    // give. The row is copied because the plan is a temporary that ends with this statement.
    const CImportRow exit = Plan(CLogbook(), {analysis}).rows.at(0);
    const COleDateTime at = exit.GetDateTime().GetValue();
    // The typed jump stands at second 0 of the minute. An exit at second 3 or later is out of
    // reach of the two-second rule, so a match below can come only from the minute and the
    // altitude.
    ASSERT_GE(at.GetSecond(), 3) << "the fixture's exit is not at the start of its minute";
    struct Case
    {
        int minutes; // the typed time's minute after the exit's
        int metres;  // the typed exit above the recorded one
        bool withTime;
        bool same;
    };
    // 30 m either way still matches and 31 m does not; the neighbouring minutes fail even at the
    // same altitude. The last case has the right altitude but no time of day, which is not enough.
    for (const Case c :
         {Case{0, 0, true, true}, Case{0, 30, true, true}, Case{0, -30, true, true}, Case{0, 31, true, false},
          Case{1, 0, true, false}, Case{-1, 0, true, false}, Case{0, 0, false, false}}) {
        CLogbook book;
        const COleDateTime time(1899, 12, 30, at.GetHour(), at.GetMinute() + c.minutes, 0);
        // A null time makes a date without a time of day, for the case of a jump logged by its day
        // alone.
        CDateTimeTz date(exit.values.date, c.withTime ? &time : nullptr);
        date.Set(date.GetValue(), exit.utcOffset);
        auto typed = std::make_unique<CJump>(7, date, COleDateTime(2024, 1, 1, 0, 0, 0));
        typed->GetFallrate().SetExit(exit.values.exit + c.metres);
        book.AddJump(std::move(typed));
        EXPECT_EQ(Plan(book, {analysis}).CountToAdd() == 0, c.same) << c.minutes << " min, " << c.metres << " m";
    }
}

TEST_F(TrackImport, AJumpLeftOutInTheReviewLeavesNoGapInTheNumbers)
{
    CFiledBook book;
    AddEarlierJump(book);
    CImportPlan plan =
        Plan(book, {Analyse("climb-after-apex.csv"), Analyse("headwind-canopy.csv"), Analyse("base.csv")});
    ASSERT_EQ(plan.CountToAdd(), 3u);
    plan.rows[1].chosen = false;
    // Numbers do not follow a change of choice by themselves, so the plan is numbered again. The
    // row left out drops to 0 and base.csv moves from 44 to 43.
    NumberPlan(book, plan);
    EXPECT_EQ(plan.rows[0].number, 42);
    EXPECT_EQ(plan.rows[1].number, 0);
    EXPECT_EQ(plan.rows[2].number, 43);
    ASSERT_EQ(ApplyImportPlan(book, plan), 2u);
    EXPECT_EQ(book.GetLastNumber(), 43);
    EXPECT_EQ(book.GetJumps().back()->GetFallrate().GetKind(), FallrateKind::Import);
    ASSERT_EQ(plan.rows.size(), 1u) << "the row left out stays in the plan";
    EXPECT_EQ(plan.rows[0].file.filename(), "headwind-canopy.csv");
}

TEST_F(TrackImport, NoNumberPastTheEditorsLargestIsGiven)
{
    CFiledBook book;
    // Leaves exactly one number free for two jumps. The first row gets it, and the other is
    // refused with a reason instead of getting a number above the limit.
    AddEarlierJump(book, kMaxJumpNumber - 1);
    const CImportPlan plan = Plan(book, {Analyse("base.csv"), Analyse("hop-and-pop.csv")});
    const std::vector<const CImportRow*> rows = Added(plan);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->number, kMaxJumpNumber);
    ASSERT_EQ(Others(plan).size(), 1u);
    EXPECT_EQ(Others(plan)[0]->state, ImportRowState::Refused);
    EXPECT_EQ(Others(plan)[0]->reason, LoadString(strings::CsvNoNumberLeft));
}

} // namespace

namespace
{

TEST_F(TrackImport, EachJumpOfARecordingIsARowOfItsOwnInExitOrder)
{
    // A recording of two loads after one of one jump made earlier the same morning.
    const CTrackAnalysis twoLoads = Analyse("two-loads.csv"); // 2024-08-14 from 09:00 UTC
    // Analysed once to learn when it starts and again with the shift that puts its first fix
    // 3,600,000 ms before the other recording's: 09:00 less one hour is 08:00 UTC.
    const CTrackAnalysis earlier =
        Analyse("hop-and-pop.csv", twoLoads.firstUtcMs - Analyse("hop-and-pop.csv").firstUtcMs - 3600000);
    ASSERT_EQ(twoLoads.detection.jumps.size(), 2u);
    CLogbook book;
    AddEarlierJump(book);
    CImportPlan plan = Plan(book, {twoLoads, earlier});
    const std::vector<const CImportRow*> added = Added(plan);
    ASSERT_EQ(added.size(), 3u);
    // Numbered by their exits; each knows the analysis it came from.
    EXPECT_EQ(added[0]->number, 42);
    EXPECT_EQ(added[0]->origin, 1u);
    // Both rows carry origin 0, as one analysis gives a row for each of its jumps; the origin
    // alone does not identify a row.
    EXPECT_EQ(added[1]->origin, 0u);
    EXPECT_EQ(added[2]->origin, 0u);
    EXPECT_EQ(added[2]->number, 44);
    EXPECT_LT(added[1]->GetDateTime().GetValue().GetDays(), added[2]->GetDateTime().GetValue().GetDays());
    // Each with its own profile from its exit to its landing.
    for (const CImportRow* row : {added[1], added[2]}) {
        // The fixture's two jumps last about 285 - 28 = 257 s and 1051.5 - 854.9 = 197 s from exit
        // to landing, so each profile has to hold its own flight and not a share of one.
        EXPECT_GT(row->profile.GetWaypointCount(), 150u);
        EXPECT_TRUE(row->sessionId.empty()); // a session of two jumps names neither alone
    }
    // Imported again, both are in the book already, each found by its own exit.
    ASSERT_EQ(ApplyImportPlan(book, plan), 3u);
    EXPECT_EQ(Plan(book, {twoLoads}).CountToAdd(), 0u);
}

TEST_F(TrackImport, AJumpWithAMomentNotRecordedWaitsForTheJumpersTick)
{
    const CImportPlan plan = Plan(CLogbook(), {Analyse("gap-into-freefall.csv")});
    ASSERT_EQ(plan.rows.size(), 1u);
    const CImportRow& row = plan.rows[0];
    EXPECT_EQ(row.state, ImportRowState::Add);
    // The state says that the jump can be added, chosen whether it will be. A row with a warning
    // starts unchosen and, as with any row left out, applying the plan would pass it over.
    EXPECT_FALSE(row.chosen);
    EXPECT_EQ(platform::Utf16ToUtf8(row.reason).rfind("exit not recorded: the fixes came back in freefall at ", 0), 0u)
        << platform::Utf16ToUtf8(row.reason);
    // In the book's units: feet in the first-run imperial preferences, metres in a metric book.
    EXPECT_NE(platform::Utf16ToUtf8(row.reason).find(" ft"), std::string::npos);
    CPreferences metric;
    metric.Set(CPreferences::Metric, 0, 0);
    // The same recording is planned with metric preferences, since the reason is worded when the
    // plan is made.
    const std::string metres =
        platform::Utf16ToUtf8(PlanTrackImport(CLogbook(), {Analyse("gap-into-freefall.csv")}, metric).rows[0].reason);
    EXPECT_NE(metres.find(" m"), std::string::npos) << metres;
}

} // namespace

namespace
{

// A fixture moved to another place and day: its exit at exitUtcMs, its fixes around lat/lon.
CTrackAnalysis AnalyseAt(const std::string& name, std::int64_t exitUtcMs, double lat, double lon, bool position = true)
{
    // The jump is detected twice: first on the fixture as it is, to learn how far its exit lies
    // from the time wanted, then by AnalyseTrack on the moved fixes.
    CTrackRecording rec;
    std::string message;
    EXPECT_TRUE(ReadTrackFile(Fixture(name), rec, message)) << message;
    const CJumpDetection d = DetectJumps(rec);
    EXPECT_TRUE(d.Found());
    const std::int64_t shift = exitUtcMs - d.jumps.front().exit.utcMs;
    // Copied before the loop, because the first pass moves the first fix. Read inside the loop, it
    // would already be at the new place and the later fixes would not move.
    const double lat0 = rec.fixes.front().lat, lon0 = rec.fixes.front().lon;
    for (CTrackFix& fix : rec.fixes) {
        fix.utcMs += shift;
        fix.lat += lat - lat0;
        fix.lon += lon - lon0;
    }
    // The coordinates stay in the fixes; only the flag says that they are not to be used.
    rec.hasPosition = position;
    return AnalyseTrack(rec);
}

std::int64_t UtcMs(int y, unsigned m, unsigned d, int hh, int mm, int ss)
{
    // 25569 is the number of days from 30 December 1899 to 1 January 1970. A second has no exact
    // value as a fraction of a day, so the product is rounded: 2 January 1970 at 00:00:01 gives
    // 86,401 s and 86,401,000 ms.
    const double days = COleDateTime(y, static_cast<int>(m), static_cast<int>(d), hh, mm, ss).GetDays() - 25569.0;
    return static_cast<std::int64_t>(std::llround(days * 86400.0)) * 1000;
}

TEST_F(TrackImport, TheJumpTakesTheTimeOfTheDropZone)
{
    if (!std::filesystem::exists(std::filesystem::path(CPlaceTimeZone::kSystemZoneInfo) / "zone1970.tab")) {
        GTEST_SKIP() << "no time-zone data on this system";
    }
    struct Case
    {
        const char* place;
        double lat, lon;
        std::int64_t exitUtcMs;
        int hour, minute, offset;
    };
    // Offsets are minutes east of UTC. 21:07 less 300 minutes is 16:07 in Illinois, and 01:45 plus
    // 660 minutes is 12:45 in New South Wales, where January is summer.
    const Case cases[] = {
        // Imported on a computer set to Central Europe.
        {"Rochelle, Illinois, in summer time", 41.8927, -89.0739, UtcMs(2016, 10, 23, 21, 7, 38), 16, 7, -300},
        {"Rochelle, Illinois, in winter", 41.8927, -89.0739, UtcMs(2016, 12, 3, 18, 30, 0), 12, 30, -360},
        {"Spa, Belgium, in summer time", 50.4816, 5.9103, UtcMs(2024, 6, 15, 10, 2, 32), 12, 2, 120},
        {"Picton, New South Wales, in its summer", -34.1790, 150.6110, UtcMs(2024, 1, 20, 1, 45, 0), 12, 45, 660},
        {"Picton, New South Wales, in its winter", -34.1790, 150.6110, UtcMs(2024, 7, 20, 1, 45, 0), 11, 45, 600},
    };
    for (const Case& c : cases) {
        const CTrackAnalysis analysis = AnalyseAt("hop-and-pop.csv", c.exitUtcMs, c.lat, c.lon);
        // The computer's zone is passed in each case, yet the offset expected is the drop zone's;
        // only Spa agrees with both.
        const CDateTimeTz when = GetJumpLocalTime(analysis, 0, fake.timeZone);
        EXPECT_EQ(when.GetOffset(), c.offset) << c.place;
        EXPECT_EQ(when.GetValue().GetHour(), c.hour) << c.place;
        EXPECT_EQ(when.GetValue().GetMinute(), c.minute) << c.place;
        // The plan's row is the jump as the book will keep it.
        const CImportPlan plan = Plan(CLogbook(), {analysis});
        ASSERT_EQ(plan.rows.size(), 1u);
        EXPECT_EQ(plan.rows[0].utcOffset, c.offset) << c.place;
    }
    // Without a position only the computer's zone is left.
    const CTrackAnalysis nowhere =
        AnalyseAt("hop-and-pop.csv", UtcMs(2016, 10, 23, 21, 7, 38), 41.8927, -89.0739, false);
    // The coordinates are still those of Illinois, but without the flag the fake zone decides: 23
    // October is still summer time in Central Europe, so 21:07 UTC becomes 23:07.
    EXPECT_EQ(GetJumpLocalTime(nowhere, 0, fake.timeZone).GetOffset(), 120);
    EXPECT_EQ(GetJumpLocalTime(nowhere, 0, fake.timeZone).GetValue().GetHour(), 23);
}

TEST(PlaceTimeZone, RulesOfTheZoneFileAndOfItsClosingRule)
{
    const std::filesystem::path zoneinfo = CPlaceTimeZone::kSystemZoneInfo;
    if (!std::filesystem::exists(zoneinfo / "America/Chicago")) {
        GTEST_SKIP() << "no time-zone data on this system";
    }
    const auto chicago = CPlaceTimeZone::Load("America/Chicago");
    ASSERT_TRUE(chicago);
    // UtcOffsetAt counts in seconds, hence the division of the milliseconds by 1000.
    EXPECT_EQ(chicago->UtcOffsetAt(UtcMs(2016, 10, 23, 21, 0, 0) / 1000), -300);
    EXPECT_EQ(chicago->UtcOffsetAt(UtcMs(2016, 11, 6, 6, 59, 59) / 1000), -300); // the last second of summer time
    // Summer time ended at 02:00 local time, which at 300 minutes behind UTC is 07:00 UTC. The new
    // offset holds from that very second.
    EXPECT_EQ(chicago->UtcOffsetAt(UtcMs(2016, 11, 6, 7, 0, 0) / 1000), -360);
    // Far past any listed change the zone's closing rule decides.
    EXPECT_EQ(chicago->UtcOffsetAt(UtcMs(2090, 7, 1, 12, 0, 0) / 1000), -300);
    EXPECT_EQ(chicago->UtcOffsetAt(UtcMs(2090, 1, 1, 12, 0, 0) / 1000), -360);
    const auto sydney = CPlaceTimeZone::Load("Australia/Sydney");
    ASSERT_TRUE(sydney);
    // The seasons are reversed in the south: summer time spans the turn of the year, so January
    // has the larger offset. A closing rule read as if its start always came before its end would
    // fail here.
    EXPECT_EQ(sydney->UtcOffsetAt(UtcMs(2090, 1, 1, 12, 0, 0) / 1000), 660);
    EXPECT_EQ(sydney->UtcOffsetAt(UtcMs(2090, 7, 1, 12, 0, 0) / 1000), 600);
    // The nearest principal location picks the zone; names never leave the folder.
    EXPECT_EQ(CPlaceTimeZone::Find(41.8927, -89.0739)->GetName(), "America/Chicago");
    EXPECT_EQ(CPlaceTimeZone::Find(52.89, -0.91)->GetName(), "Europe/London");
    EXPECT_FALSE(CPlaceTimeZone::Load("../../etc/passwd"));
    EXPECT_FALSE(CPlaceTimeZone::Load("Nowhere/Atlantis"));
    // A latitude beyond 90 degrees is no place on Earth, so no zone is returned rather than the
    // nearest one.
    EXPECT_FALSE(CPlaceTimeZone::Find(123.0, 0.0));
}

} // namespace
