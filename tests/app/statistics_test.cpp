// The Statistics screen in the real program: the figures it shows against a log book whose
// answers were worked out by hand and against the book's own totals and jumps, the ways it
// opens, and the currency warning at start-up and after File Open.

#include "app/dlgstatistics.h"
#include "apptest.h"
#include "generator.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/modalwindow.h"
#include "resources/menus.h"
#include "widgets/vxbarchart.h"
#include "widgets/vxtable.h"
#include "widgets/vxvaluelist.h"

#include <QGraphicsView>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <limits>
#include <map>

using namespace apptest;
namespace commands = resources::commands;

namespace
{

using TableRows = std::vector<std::vector<std::string>>;

// Turns a table into plain strings, rows and cells in their order, so that a test can compare it
// whole, total row included. What is not text, such as a dimmed row, is lost here and has to be
// checked on the model.
TableRows RowTexts(const CVxTableModel& model)
{
    TableRows rows;
    for (const CVxTableModel::Row& row : model.GetRows()) {
        std::vector<std::string> cells;
        for (const QString& cell : row.cells) {
            cells.push_back(cell.toStdString());
        }
        rows.push_back(cells);
    }
    return rows;
}

// Builds one jump element. The time is 14:00 at +02, which is noon UTC, so the day is the same in
// either reading. The body goes in as it is, without escaping, and must be well-formed XML.
std::string Jump(int number, const std::string& day, const std::string& body)
{
    return "<jump n=\"" + std::to_string(number) + "\" ts=\"" + day + "T14:00:00+02\" mod=\"2008-10-01T12:00:00Z\">" +
           body + "</jump>";
}

// Worked out by hand: freefall times Standard 4000/1000 61 s, Vertical 45 s, Custom (22.3 m/s)
// 136 s; Manual and Import as stored. 100 jumps and one hour before the log book, last number 105.
const std::string kSettings =
    "<equipments><equipment n=\"1\" active=\"true\"><previousJumps>120</previousJumps><harness>Javelin</harness>"
    "<mainCanopy>Sabre2</mainCanopy><mainSize>150</mainSize><inspectionDate>2008-04-01T00:00:00Z</inspectionDate>"
    "</equipment><equipment n=\"2\" active=\"false\"><previousJumps>0</previousJumps><harness>Vector</harness>"
    "<mainCanopy>Spectre</mainCanopy><mainSize>170</mainSize></equipment></equipments>"
    "<previousJumps>100</previousJumps><previousDelay>3600</previousDelay>";
// 2007 has jumps 101 and 102: 61 + 50 = 111 s, 3000 + 2500 = 5500 m of freefall and 2000 m below
// opening. 2008 has the other three: 58 + 136 + 45 = 239 s, 2930 + 3000 + 3000 = 8930 m and 3020
// m. The gaps are deliberate inputs for the rankings: 102 has no aircraft and no rig, 103 has no
// type. A change to any jump moves the expected figures in several tests.
const std::string kLog =
    Jump(101, "2007-05-01",
         "<dz>Gliwice</dz><ac>Cessna</ac><type>Belly</type><fallrate name=\"Standard\"/><exit>4000</exit>"
         "<open>1000</open><equipment n=\"1\"/>") +
    Jump(102, "2007-05-01",
         "<dz>Gliwice</dz><type>Belly</type><fallrate name=\"Manual\"/><exit>3500</exit><open>1000</open>"
         "<ffTime>50</ffTime>") +
    Jump(103, "2008-03-15",
         "<dz>Eloy</dz><ac>Twin Otter</ac><fallrate name=\"Import\"/><exit>3950</exit><open>1020</open>"
         "<ffTime>58</ffTime><equipment n=\"1\"/>") +
    Jump(104, "2008-07-19",
         "<dz>Eloy</dz><ac>Twin Otter</ac><type>Freefly</type><fallrate name=\"Custom\"/><exit>4000</exit>"
         "<open>1000</open><equipment n=\"2\"/>") +
    Jump(105, "2008-08-24",
         "<dz>Eloy</dz><ac>Twin Otter</ac><type>Freefly</type><fallrate name=\"Vertical\"/><exit>4000</exit>"
         "<open>1000</open><equipment n=\"1\"/>");

// Wraps settings and jumps into a complete log book file. Both parts are inserted unchanged; an
// empty log gives a book without jumps.
std::string LogbookDocument(const std::string& settings, const std::string& log)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\"><settings>" + settings +
           "</settings><log>" + log + "</log></vtl>";
}

class Statistics : public AppTest
{
protected:
    Statistics()
    {
        // The Statistics command calls this hook. Here it opens the real screen; tests that want
        // no more than to know whether it was called put a counter in its place.
        Editors().statistics = RunStatistics;
        fake.clock.utc = {2008, 11, 7, 12, 0, 0, 0}; // 75 days after the last jump
    }

    void StartWithHandMadeBook()
    {
        const std::u16string path = WriteFile(QStringLiteral("log.vtl"), LogbookDocument(kSettings, kLog));
        // The start-up opens the file named here, so the entry must be written before Start.
        fake.profile.WriteString(u"General", u"LastFile", path);
        Start();
    }

    // Opens the screen as its command does and runs check inside it.
    void WithStatistics(const std::function<void(CDlgStatistics&)>& check)
    {
        // Notices a screen that never opened or was of another type: in both cases check does not
        // run, and without this flag the test would pass with nothing tested.
        bool ran = false;
        platform::QueueModalStep([&](QWidget& modal) {
            auto* sheet = qobject_cast<CDlgStatistics*>(&modal);
            ASSERT_NE(sheet, nullptr);
            // A failed ASSERT inside check returns from check alone, so the lines below still run
            // and the screen is closed.
            check(*sheet);
            ran = true;
            // Ends the modal window, which lets ExecuteCommand return. The lambdas may capture
            // locals by reference because they have finished by then.
            sheet->EndModal(platform::IDOK);
        });
        Frame().ExecuteCommand(commands::Statistics);
        EXPECT_TRUE(ran);
    }

    // Makes the Years page the active one before its rows are read, and leaves it active. Later
    // steps that need another page have to switch themselves.
    static TableRows YearRows(CDlgStatistics& sheet)
    {
        sheet.SetActivePage(CDlgStatistics::YearsPage);
        return RowTexts(*sheet.GetYearsPage().GetModel());
    }

    // The home screen's panel values: number of jumps, freefall time and the two distances.
    std::vector<std::string> HomeTotals() const
    {
        const CMainView::Statistics home = View().GetStatistics();
        std::vector<std::string> totals;
        // The first four values stand in the order of the Years table's columns after the label,
        // so they can be compared with its total row directly.
        for (int k = 0; k < 4; ++k) {
            totals.push_back(QString::fromStdU16String(home.values[static_cast<std::size_t>(k)]).toStdString());
        }
        return totals;
    }
};

TEST_F(Statistics, YearsShowTheHandWorkedFiguresInEitherUnits)
{
    struct Case
    {
        int units;
        TableRows rows;
    };
    // The distances before the log book are estimated from the logged average. The five jumps fell
    // 14430 m, or 2886 m each, which makes 288.6 km for 100 jumps; below opening it is 5020 / 5 =
    // 1004 m each, or 100.4 km. Total: 288.6 + 14.43 = 303.0 km. Divided by 1.609344, these give
    // 179.3 and 188.3 miles. The total time is 3600 + 111 + 239 = 3950 s, or 1:05:50.
    const Case cases[] = {
        {CPreferences::Imperial,
         {{"2007", "2", "0:01:51", "3.4", "1.2"},
          {"2008", "3", "0:03:59", "5.5", "1.9"},
          {"Previous", "100", "1:00:00", "179.3", "62.4"},
          {"Total", "105", "1:05:50", "188.3", "65.5"}}},
        {CPreferences::Metric,
         {{"2007", "2", "0:01:51", "5.5", "2.0"},
          {"2008", "3", "0:03:59", "8.9", "3.0"},
          {"Previous", "100", "1:00:00", "288.6", "100.4"},
          {"Total", "105", "1:05:50", "303.0", "105.4"}}},
    };
    StartWithHandMadeBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        // The units are changed in the running program, and the screen is opened anew for each
        // case. The home screen's values must follow the same change, or the comparison of totals
        // below fails.
        Frame().GetPreferences().Set(c.units, 0, 0);
        WithStatistics([&](CDlgStatistics& sheet) {
            const TableRows rows = YearRows(sheet);
            EXPECT_EQ(rows, c.rows);
            // The total is the home screen's, to the digit.
            const std::vector<std::string> total(rows.back().begin() + 1, rows.back().end());
            // The label "Total" was cut off, as the home screen's four values have none.
            EXPECT_EQ(total, HomeTotals());
            const QString unit =
                c.units == CPreferences::Metric ? QStringLiteral("FF [km]") : QStringLiteral("FF [mi]");
            // Column 3 is the freefall distance; its heading must change together with the
            // figures.
            EXPECT_EQ(sheet.GetYearsPage().GetModel()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), unit);
        });
    }
    // Looking at the figures and switching units must not leave the book waiting to be saved.
    EXPECT_FALSE(Logbook().IsModified());
}

TEST_F(Statistics, TheRowPickedIsSplitByFallrateKind)
{
    StartWithHandMadeBook();
    WithStatistics([&](CDlgStatistics& sheet) {
        sheet.SetActivePage(CDlgStatistics::YearsPage);
        CDlgStatisticsPageYears& page = sheet.GetYearsPage();
        // Reads the list anew at each call, so it follows the row picked in the table. The map
        // sorts by label, so the order on the screen is not checked.
        const auto split = [&] {
            std::map<std::string, std::string> kinds;
            for (const CVxValueList::Item& item : page.GetSplit()->GetItems()) {
                kinds[item.label.toStdString()] = item.value.toStdString();
            }
            return kinds;
        };
        // The total row is picked at first: every logged jump.
        EXPECT_EQ(split(),
                  (std::map<std::string, std::string>{
                      {"Standard", "1"}, {"Vertical", "1"}, {"Custom", "1"}, {"Manual", "1"}, {"Import", "1"}}));
        // Row 1 is 2008, with jumps 103 (Import), 104 (Custom) and 105 (Vertical). Kinds without a
        // jump stay in the list with a 0.
        CVxTableView* table = page.GetTable();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(1, 0)).center());
        EXPECT_EQ(split(),
                  (std::map<std::string, std::string>{
                      {"Standard", "0"}, {"Vertical", "1"}, {"Custom", "1"}, {"Manual", "0"}, {"Import", "1"}}));
        // The jumps before the log book have no kinds.
        table->SelectRow(2);
        // A dash instead of 0 tells "not known" from "none".
        EXPECT_EQ(split().at("Standard"), "\u2013");
    });
}

TEST_F(Statistics, TheYearStaysWholeBesideTheSumsOfAVeryLargeBook)
{
    // Two jumps numbered as the last of 50,000, so the distances are scaled up to them, and a
    // thousand hours before the log book: sums wider than the screen leaves beside a year.
    const std::string log =
        Jump(49999, "2073-12-29", "<fallrate name=\"Manual\"/><exit>4200</exit><open>800</open><ffTime>70</ffTime>") +
        Jump(50000, "2073-12-30", "<fallrate name=\"Manual\"/><exit>4200</exit><open>800</open><ffTime>70</ffTime>");
    // 49998 + 2 = 50000 jumps. The average freefall of 3400 m is scaled up to 170,000 km, and
    // 3599999 s plus the two jumps of 70 s make 1000:02:19, a time with four digits for the hours.
    const std::u16string path =
        WriteFile(QStringLiteral("large.vtl"),
                  LogbookDocument("<previousJumps>49998</previousJumps><previousDelay>3599999</previousDelay>", log));
    fake.profile.WriteString(u"General", u"LastFile", path);
    Start();
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // Turned before the screen is opened, so that the table is laid out for this orientation
        // from the start.
        Frame().SetLandscape(landscape);
        WithStatistics([&](CDlgStatistics& sheet) {
            sheet.SetActivePage(CDlgStatistics::YearsPage);
            CVxTableView* table = sheet.GetYearsPage().GetTable();
            // Measured with the table's own font; another one would give widths that say nothing
            // about these cells.
            const QFontMetrics metrics(table->font());
            // Every cell whole, the year above all: nothing is cut, the rows scroll sideways instead.
            const QAbstractItemModel& model = *table->model();
            for (int row = 0; row < model.rowCount(); ++row) {
                for (int column = 0; column < model.columnCount(); ++column) {
                    const QString text = model.index(row, column).data().toString();
                    // The bare text width is the least a column may have. The margins inside a
                    // cell are not counted, so this proves no more than that the text itself fits.
                    EXPECT_GE(table->header()->sectionSize(column), metrics.horizontalAdvance(text))
                        << text.toStdString();
                }
            }
        });
    }
}

TEST_F(Statistics, JumpsWithoutADateHaveARowOfTheirOwn)
{
    StartWithHandMadeBook();
    // An empty CDateTimeTz means that the jump has no date. The 2008-10-01 beside it is not the
    // jump's date: the jump must not be counted for 2008.
    auto undated = std::make_unique<CJump>(106, CDateTimeTz(), COleDateTime(2008, 10, 1, 0, 0, 0));
    undated->GetFallrate().SetExit(2000);
    undated->GetFallrate().SetOpen(1000);
    Logbook().AddJump(std::move(undated));
    WithStatistics([&](CDlgStatistics& sheet) {
        const TableRows rows = YearRows(sheet);
        // 2007, 2008, "No date", "Previous" and "Total". The new row comes after the years, and
        // its 1000 m of freefall and 1000 m below opening both show as 0.6 miles.
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[2], (std::vector<std::string>{"No date", "1", "0:00:23", "0.6", "0.6"}));
        const std::vector<std::string> total(rows.back().begin() + 1, rows.back().end());
        EXPECT_EQ(total, HomeTotals());
    });
}

TEST_F(Statistics, RankingsAndRigs)
{
    StartWithHandMadeBook();
    WithStatistics([&](CDlgStatistics& sheet) {
        sheet.SetActivePage(CDlgStatistics::PlacesPage);
        // The place with more jumps comes first, and the last column is the date of the latest
        // jump there.
        EXPECT_EQ(RowTexts(*sheet.GetPlacesPage().GetModel()),
                  (TableRows{{"Eloy", "3", "08/24/2008"}, {"Gliwice", "2", "05/01/2007"}, {"Total", "5", ""}}));
        sheet.SetActivePage(CDlgStatistics::AircraftPage);
        EXPECT_EQ(RowTexts(*sheet.GetAircraftPage().GetModel()), (TableRows{{"Twin Otter", "3", "08/24/2008"},
                                                                            {"Cessna", "1", "05/01/2007"},
                                                                            {"Not entered", "1", ""},
                                                                            {"Total", "5", ""}}));
        sheet.SetActivePage(CDlgStatistics::TypesPage);
        // Freefly and Belly both have two jumps; the one jumped more recently goes first. "Not
        // entered" comes after the named types and has no date.
        EXPECT_EQ(RowTexts(*sheet.GetTypesPage().GetModel()), (TableRows{{"Freefly", "2", "08/24/2008"},
                                                                         {"Belly", "2", "05/01/2007"},
                                                                         {"Not entered", "1", ""},
                                                                         {"Total", "5", ""}}));

        // Rig 1 was inspected on 2008-04-01: of its three jumps one came after.
        sheet.SetActivePage(CDlgStatistics::RigsPage);
        CDlgStatisticsPageRigs& rigs = sheet.GetRigsPage();
        // Rig 1 was used on jumps 101, 103 and 105, and of these 105 alone is later than the
        // inspection. Its total is 120 + 3 = 123. Rig 2 has no inspection date, so a dash stands
        // for the count since then, and its total is 0 + 1.
        EXPECT_EQ(RowTexts(*rigs.GetModel()),
                  (TableRows{{"[1] Javelin, Sabre2 150", "1", "123"}, {"[2] Vector, Spectre 170", "\u2013", "1"}}));
        EXPECT_TRUE(rigs.GetModel()->GetRows()[1].dimmed); // not active
        // The first rig is selected when the page opens. The same list object is filled again when
        // another row is picked, so this reference stays good for the check after SelectRow.
        const CVxValueList& detail = *rigs.GetDetail();
        EXPECT_EQ(detail.GetTitle(), QStringLiteral("[1] Javelin, Sabre2 150"));
        EXPECT_EQ(detail.ValueOf(QStringLiteral("Inspection")), QStringLiteral("04/01/2008"));
        EXPECT_EQ(detail.ValueOf(QStringLiteral("Logged")), QStringLiteral("3"));
        EXPECT_EQ(detail.ValueOf(QStringLiteral("Previous")), QStringLiteral("120"));
        EXPECT_EQ(detail.ValueOf(QStringLiteral("Total")), QStringLiteral("123"));
        rigs.GetTable()->SelectRow(1);
        EXPECT_EQ(detail.ValueOf(QStringLiteral("Since inspection")), QStringLiteral("\u2013"));
    });
}

TEST_F(Statistics, MonthsRunBackToTheFirstJump)
{
    StartWithHandMadeBook();
    WithStatistics([&](CDlgStatistics& sheet) {
        sheet.SetActivePage(CDlgStatistics::MonthsPage);
        CDlgStatisticsPageMonths& page = sheet.GetMonthsPage();
        CVxBarChart& chart = *page.GetChart();
        // May 2007 to November 2008, the last twelve shown.
        ASSERT_EQ(chart.GetMonths().size(), 19u);
        EXPECT_EQ(page.GetPeriodText(), QStringLiteral("Dec 2007 \u2013 Nov 2008"));
        // Of the twelve months shown, March, July and August 2008 have one jump each.
        EXPECT_EQ(page.GetSelectionText(), QStringLiteral("Jumps in these months: 3"));

        // A tap on August's bar.
        const int august = 15;
        QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.ColumnRect(august).center());
        EXPECT_EQ(chart.GetSelected(), august);
        EXPECT_EQ(page.GetSelectionText(), QStringLiteral("Jumps in Aug 2008: 1"));

        auto* earlier = qobject_cast<QPushButton*>(page.GetDlgItem(CDlgStatisticsPageMonths::EarlierId));
        auto* later = qobject_cast<QPushButton*>(page.GetDlgItem(CDlgStatisticsPageMonths::LaterId));
        // The newest months are already in view, so there is nothing later to go to.
        EXPECT_FALSE(later->isEnabled());
        QTest::mouseClick(earlier, Qt::LeftButton);
        // Twelve months back from 7 would be -5; the view stops at the first month and still shows
        // twelve, up to April 2008.
        EXPECT_EQ(chart.GetFirstVisible(), 0);
        EXPECT_EQ(page.GetPeriodText(), QStringLiteral("May 2007 \u2013 Apr 2008"));
        EXPECT_FALSE(earlier->isEnabled());
        // Jumps 101 and 102, both on 1 May 2007.
        EXPECT_EQ(chart.GetMonths()[0].jumps, 2);

        // 24 months hold them all.
        QTest::mouseClick(page.GetDlgItem(CDlgStatisticsPageMonths::TwentyFourId), Qt::LeftButton);
        // The chart keeps its 24 places although there are 19 months, so the last visible index is
        // 18 and not 23.
        EXPECT_EQ(chart.GetVisibleCount(), 24);
        EXPECT_EQ(chart.GetFirstVisible(), 0);
        EXPECT_EQ(chart.GetLastVisible(), 18);
        EXPECT_FALSE(later->isEnabled());
    });
}

TEST_F(Statistics, OpensFromTheCommandBarAndFromTheHomeScreensPanel)
{
    StartWithHandMadeBook();
    int opened = 0;
    // Replaces the screen with a counter, so that a tap opens no modal window that would have to
    // be closed.
    Editors().statistics = [&](CAppContext&) {
        ++opened;
        return true;
    };
    QToolButton* button = Frame().GetCommandBar()->FindButton(commands::Statistics);
    ASSERT_NE(button, nullptr);
    // The button's enabled state is brought up to date by this call; the test makes it itself
    // instead of waiting for the idle program.
    Frame().UpdateCommandUI();
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);

    // Tapped on the desktop window, as the stylus reaches the view through the device screen.
    QWidget* window = Frame().findChild<QGraphicsView*>()->viewport();
    // Takes a point of the view to the device surface and then multiplies by the zoom, because the
    // click is sent to the enlarged desktop window. Without the zoom it would land elsewhere as
    // soon as the zoom is not 1.
    const auto tap = [&](QPoint at) {
        QTest::mouseClick(window, Qt::LeftButton, {}, View().mapTo(Frame().GetSurface(), at) * Frame().GetZoom());
    };
    const QRect panel = View().GetStatisticsRect();
    tap(panel.center());
    EXPECT_EQ(opened, 2);
    // Beside the panel, or on another screen, a tap opens nothing.
    tap(QPoint(panel.left() - 3, panel.top() - 3));
    Frame().ExecuteCommand(commands::List);
    // The same point that opened the statistics a moment ago, now with the jump list on the
    // screen.
    tap(panel.center());
    EXPECT_EQ(opened, 2);
}

TEST_F(Statistics, ANewLogBookShowsOnlyWhatCameBefore)
{
    const std::u16string path =
        WriteFile(QStringLiteral("new.vtl"),
                  LogbookDocument("<previousJumps>12</previousJumps><previousDelay>900</previousDelay>", ""));
    fake.profile.WriteString(u"General", u"LastFile", path);
    // A limit is set, so the missing warning below is due to the missing jump and not to a warning
    // that was switched off.
    fake.profile.WriteInt(u"Preferences", u"CurrentWithin", 30);
    Start();
    EXPECT_TRUE(fake.messages.shown.empty()); // no jump, no warning
    WithStatistics([&](CDlgStatistics& sheet) {
        // With no logged jump there is no average to scale, so the distances of the 12 earlier
        // jumps stay 0.0, while their 900 s are known and show as 0:15:00. The total counts 0
        // jumps here, so that cell is not the sum of the cells above it.
        EXPECT_EQ(YearRows(sheet),
                  (TableRows{{"Previous", "12", "0:15:00", "0.0", "0.0"}, {"Total", "0", "0:15:00", "0.0", "0.0"}}));
        EXPECT_EQ(sheet.GetYearsPage().GetCurrency()->ValueOf(QStringLiteral("Days since last jump")),
                  QStringLiteral("No jump yet"));
        sheet.SetActivePage(CDlgStatistics::MonthsPage);
        // The months begin at the first jump; without one there is no month to draw, not even the
        // current one.
        EXPECT_TRUE(sheet.GetMonthsPage().GetChart()->GetMonths().empty());
        EXPECT_EQ(sheet.GetMonthsPage().GetSelectionText(), QStringLiteral("No jump yet"));
        sheet.SetActivePage(CDlgStatistics::PlacesPage);
        EXPECT_EQ(RowTexts(*sheet.GetPlacesPage().GetModel()), (TableRows{{"Total", "0", ""}}));
        sheet.SetActivePage(CDlgStatistics::RigsPage);
        // The settings of this book list no equipment.
        EXPECT_EQ(sheet.GetRigsPage().GetModel()->rowCount(), 0);
    });
}

TEST_F(Statistics, NeedsAnOpenFile)
{
    Start();
    bool opened = false;
    // The assignment is also the value returned.
    Editors().statistics = [&](CAppContext&) { return opened = true; };
    Frame().UpdateCommandUI();
    EXPECT_FALSE(Frame().GetCommandBar()->FindButton(commands::Statistics)->isEnabled());
    // Run directly, past the greyed button: the command itself must refuse when no file is open,
    // as it can be reached without the button.
    Frame().ExecuteCommand(commands::Statistics);
    EXPECT_FALSE(opened);
}

TEST_F(Statistics, CurrencyOnTheYearsPage)
{
    fake.profile.WriteInt(u"Preferences", u"CurrentWithin", 60);
    StartWithHandMadeBook();
    // With 60 days allowed and 75 gone, the start-up has already shown its warning. It is removed
    // here, since this test is about the page.
    fake.messages.shown.clear();
    WithStatistics([&](CDlgStatistics& sheet) {
        sheet.SetActivePage(CDlgStatistics::YearsPage);
        const CVxValueList& currency = *sheet.GetYearsPage().GetCurrency();
        EXPECT_EQ(currency.ValueOf(QStringLiteral("Days since last jump")), QStringLiteral("75"));
        EXPECT_TRUE(currency.GetItems()[0].alert);
        // Counted back from 7 November 2008: the last jump is 75 days old, the one of 19 July 111
        // days, and the one of 15 March lies within the year. The two of May 2007 are outside all
        // three spans.
        EXPECT_EQ(currency.ValueOf(QStringLiteral("Jumps in 30/90/365 days")), QStringLiteral("0 / 1 / 3"));
        EXPECT_EQ(currency.GetTitle(), QStringLiteral("Not current: over 60 days"));
    });
}

// The currency warning, raised at start-up like the membership and rig alarms.
class CurrencyAlarm : public Statistics, public ::testing::WithParamInterface<std::pair<int, bool>>
{
};

TEST_P(CurrencyAlarm, WarnsOnlyPastTheChosenDays)
{
    const auto [within, warned] = GetParam();
    // Written before the start, because the warning is raised during it.
    fake.profile.WriteInt(u"Preferences", u"CurrentWithin", within);
    StartWithHandMadeBook();
    const std::u16string message =
        u"Your last jump was 75 days ago (current within " + QString::number(within).toStdU16String() + u" days).";
    std::vector<std::u16string> shown;
    // Collects the texts first, so that a failure prints all the messages that were shown and not
    // just their number.
    for (const auto& entry : fake.messages.shown) {
        shown.push_back(entry.text);
    }
    if (warned) {
        // Exactly one message: a second one, from another alarm or a repeat, would fail here too.
        EXPECT_EQ(shown, std::vector<std::u16string>{message});
        EXPECT_EQ(fake.messages.shown.front().icon, platform::MessageIcon::Information);
    } else {
        EXPECT_TRUE(shown.empty());
    }
}

// The last jump was 75 days ago, so 74 and 75 are the two sides of the limit: the warning needs
// more days than allowed, not as many. A setting of 0 switches it off; taken as a number of days
// it would warn here.
INSTANTIATE_TEST_SUITE_P(Days, CurrencyAlarm,
                         ::testing::Values(std::pair(60, true), std::pair(74, true), std::pair(75, false),
                                           std::pair(365, false), std::pair(0, false)));

TEST_F(Statistics, CurrencyWarningAfterFileOpen)
{
    fake.profile.WriteInt(u"Preferences", u"CurrentWithin", 30);
    Start();
    // No file is open yet, so the message counted below can come from File Open alone.
    EXPECT_TRUE(fake.messages.shown.empty());
    // The path is laid ready before the command, which takes it as the answer of its file dialog.
    fake.fileDialogs.answers.push_back(WriteFile(QStringLiteral("log.vtl"), LogbookDocument(kSettings, kLog)));
    Frame().ExecuteCommand(commands::FileOpen);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"Your last jump was 75 days ago (current within 30 days).");
}

// Generated books of every kind of jump: what the screen shows agrees with the book's own totals
// and with its jumps, counted here one by one.
struct GeneratedCase
{
    // Becomes the end of the test's name, so it must be unique among the cases and made of
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    int units;    // 0 metric, 1 imperial
    bool undated; // jumps without a date added after the generated ones
};

class GeneratedStatistics : public Statistics, public ::testing::WithParamInterface<GeneratedCase>
{
};

// Jumps of every kind whose date was never given, numbered after the last.
void AddUndatedJumps(CLogbook& book)
{
    // One jump of each kind, five in all. The check of the charted months in AgreeWithTheBook
    // subtracts this same 5 and must change with this list.
    const FallrateKind kinds[] = {FallrateKind::Import, FallrateKind::Manual, FallrateKind::Custom,
                                  FallrateKind::Standard, FallrateKind::Vertical};
    std::vector<std::unique_ptr<CJump>> jumps;
    int number = book.GetLastNumber();
    int ffTime = 37;
    for (FallrateKind kind : kinds) {
        ++number;
        auto jump = std::make_unique<CJump>(number, CDateTimeTz(), COleDateTime(2020, 1, 1, 0, 0, 0));
        CJumpFallrate& fallrate = jump->GetFallrate();
        fallrate.SetKind(kind);
        // Spreads the heights while keeping the exit, 3000 to 3999, above the opening, 900 to
        // 1199. For number 2501: 123 * 2501 = 307623, so the exit is 3623; 2501 % 300 = 101, so
        // the opening is 1001.
        fallrate.SetExit(3000 + 123 * number % 1000);
        fallrate.SetOpen(900 + number % 300);
        // Import and Manual carry a stored time, 48 s and 59 s here. The times of the other kinds
        // follow from the heights, so none is set for them.
        if (kind == FallrateKind::Import || kind == FallrateKind::Manual) {
            fallrate.SetFfTime(ffTime += 11);
        }
        jumps.push_back(std::move(jump));
    }
    book.AddJumps(std::move(jumps));
}

TEST_P(GeneratedStatistics, AgreeWithTheBook)
{
    GeneratorOptions options;
    options.jumps = 2500;
    // A fixed seed makes the same book at each run, so a failure can be repeated.
    options.seed = 77;
    options.importPercent = 10;
    options.profilePoints = 20;
    // The last number before the undated jumps are added. They are numbered after it, and the
    // counts below use it to tell the two groups apart.
    const int lastGenerated =
        UseGeneratedLogbook(options, QStringLiteral("log.vtz"), GetParam().undated ? AddUndatedJumps : nullptr);
    fake.profile.WriteInt(u"Preferences", u"Units", GetParam().units);
    // Replaces the date set by the fixture, and must come before Start like the other settings.
    fake.clock.utc = {2030, 1, 1, 12, 0, 0, 0};
    Start();

    // Years in order, the jumps without a date after them.
    constexpr int kNoDate = std::numeric_limits<int>::max();
    // The maps are sorted by year, and the greatest int puts the undated jumps behind all the
    // years, just where the table has its "No date" row. That lets the loop below walk the map and
    // the rows side by side.
    std::map<int, int> jumpsPerYear;
    std::map<int, long long> freefallPerYear;
    std::map<int, long long> secondsPerYear;
    for (const auto& jump : Logbook().GetJumps()) {
        // The number decides, so the year of a missing date is never asked for.
        const int year = jump->GetNumber() > lastGenerated ? kNoDate : jump->GetDate().GetYear();
        ++jumpsPerYear[year];
        // Sums are kept unrounded and formatted once at the end. Rounding jump by jump would drift
        // away from the figures on the screen over 2500 jumps.
        freefallPerYear[year] += jump->GetFreefallDistance();
        secondsPerYear[year] += jump->GetFreefallTime(Logbook().GetSettings());
    }
    // Makes sure that the undated jumps really came into the book, or that there are none;
    // otherwise the cases would test the same thing.
    ASSERT_EQ(jumpsPerYear.count(kNoDate), GetParam().undated ? 1u : 0u);
    WithStatistics([&](CDlgStatistics& sheet) {
        const TableRows rows = YearRows(sheet);
        ASSERT_EQ(rows.size(), jumpsPerYear.size() + 2); // the years, before the log book, total
        std::size_t row = 0;
        for (const auto& [year, jumps] : jumpsPerYear) {
            SCOPED_TRACE(year);
            EXPECT_EQ(rows[row][0], year == kNoDate ? "No date" : std::to_string(year));
            // The table writes thousands with a comma, which toInt does not accept: "1,234" would
            // give 0. The comma is taken out first.
            EXPECT_EQ(QString::fromStdString(rows[row][1]).remove(u',').toInt(), jumps);
            EXPECT_EQ(rows[row][2], CDlgStatistics::FormatSeconds(secondsPerYear[year]).toStdString());
            // The distance below opening is not compared year by year; it is covered by the total
            // row alone.
            EXPECT_EQ(rows[row][3], sheet.FormatDistance(static_cast<double>(freefallPerYear[year])).toStdString());
            ++row;
        }
        // After the loop, row stands on the line for the jumps before the log book, the last but
        // one.
        EXPECT_EQ(rows[row][1], std::to_string(Logbook().GetSettings().GetPreviousJumps()));
        const std::vector<std::string> total(rows.back().begin() + 1, rows.back().end());
        EXPECT_EQ(total, HomeTotals());

        sheet.SetActivePage(CDlgStatistics::MonthsPage);
        const std::vector<CMonthCount>& months = sheet.GetMonthsPage().GetChart()->GetMonths();
        std::map<std::pair<int, int>, int> perMonth;
        for (const auto& jump : Logbook().GetJumps()) {
            // The chart has no place for a jump without a date, so these are left out of the
            // count.
            if (jump->GetNumber() <= lastGenerated) {
                ++perMonth[{jump->GetDate().GetYear(), jump->GetDate().GetMonth()}];
            }
        }
        int charted = 0;
        for (const CMonthCount& month : months) {
            // Looked up with find because the chart also has months without jumps, which must show
            // 0.
            const auto found = perMonth.find({month.year, month.month});
            EXPECT_EQ(month.jumps, found != perMonth.end() ? found->second : 0) << month.year << "-" << month.month;
            charted += month.jumps;
        }
        // The loop above walks the months of the chart and would not notice one that the chart
        // lacks. The sum does: a missing month with jumps makes it too small.
        EXPECT_EQ(charted, static_cast<int>(Logbook().GetJumps().size()) - (GetParam().undated ? 5 : 0));
    });
    EXPECT_FALSE(Logbook().IsModified());
}

INSTANTIATE_TEST_SUITE_P(Books, GeneratedStatistics,
                         ::testing::Values(GeneratedCase{"Metric", 0, false}, GeneratedCase{"Imperial", 1, false},
                                           GeneratedCase{"MetricWithUndatedJumps", 0, true},
                                           GeneratedCase{"ImperialWithUndatedJumps", 1, true}),
                         [](const ::testing::TestParamInfo<GeneratedCase>& info) {
                             // Names the cases by their content instead of by their index, which
                             // is what GoogleTest uses otherwise.
                             return std::string(info.param.name);
                         });

} // namespace
