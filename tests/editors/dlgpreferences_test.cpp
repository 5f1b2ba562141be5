/*
 * Runs the preferences dialog on a log book and checks where its values go: the units and the
 * current-within setting to the registry, which fake.profile.ints holds here, the custom fallrate
 * and the previous jumps and freefall time to the book. A test prepares registry and book first,
 * because CPreferences reads the registry when it is constructed. It then works the controls in
 * the step given to Run and looks at registry and book afterwards. The fallrate is stored in m/s
 * but shown rounded in the chosen unit, so many checks make sure that an untouched field does not
 * write its rounded value back.
 */
#include "editors/dlgpreferences.h"
#include "editortest.h"
#include "model/preferences.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/updown.h"
#include "resources/menus.h"
#include "resources/stringtable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace platform;
namespace commands = resources::commands;

namespace
{

// A Custom jump of 3000 m freefall, and a Standard one.
const std::string kJumps = "<jump n=\"1\" ts=\"2008-06-01T10:00:00+02\" mod=\"2008-06-01T12:00:00Z\"><fallrate "
                           "name=\"Custom\"/><exit>4000</exit>"
                           "<open>1000</open></jump>"
                           "<jump n=\"2\" ts=\"2008-06-02T10:00:00+02\" mod=\"2008-06-02T12:00:00Z\"><fallrate "
                           "name=\"Standard\"/><exit>4000</exit>"
                           "<open>1000</open></jump>";

// Custom is the third entry, which the tests read as GetFallrateSpeed(2). It is passed as text so
// that the file holds exactly the digits of the test case.
std::string Fallrates(const char* custom)
{
    return std::string("<fallrates><fallrate name=\"Standard\" speed=\"52.5\"/><fallrate name=\"Vertical\" "
                       "speed=\"76.0\"/><fallrate name=\"Custom\" speed=\"") +
           custom + "\"/></fallrates>";
}

// Reads the dialog's controls by their id and the fake registry by entry name, so the tests can
// compare with what a user sees and what was written.
class Preferences : public EditorTest
{
protected:
    QComboBox* Combo(const CDlgPreferences& dialog, int id) { return Control<QComboBox>(dialog, id); }
    // The control is dereferenced unchecked, so the id must belong to the dialog.
    QString Text(const CDlgPreferences& dialog, int id) { return GetControlText(*FindControl(dialog, id)); }
    QStringList Entries(const CDlgPreferences& dialog, int id)
    {
        QStringList entries;
        QComboBox* combo = Combo(dialog, id);
        // Without a combo box the list stays empty, and the comparison in the test fails instead
        // of the program crashing.
        for (int i = 0; combo != nullptr && i < combo->count(); ++i) {
            entries << combo->itemText(i);
        }
        return entries;
    }
    static bool HasFocus(QWidget* control)
    {
        auto* combo = qobject_cast<QComboBox*>(control);
        // An editable combo box passes the focus to its line edit, so either of the two counts. A
        // combo box without focus must be an editable one here, since lineEdit() is null for the
        // others.
        return control->hasFocus() || (combo != nullptr && combo->lineEdit()->hasFocus());
    }
    int Registry(const char16_t* entry) const
    {
        const auto found = fake.profile.ints.find(std::u16string(u"Preferences\\") + entry);
        // -1 stands for an entry that was not written, which keeps it apart from a stored 0.
        return found == fake.profile.ints.end() ? -1 : found->second;
    }
};

} // namespace

TEST_F(Preferences, FirstRunShowsFeetPerSecondAndEachSwitchConvertsTheField)
{
    CPreferences preferences;
    CLogbook book;
    // No settings in the file, so the dialog starts from the defaults, among them a custom speed
    // of 22.3 m/s.
    OpenBook(book, "");
    CDlgPreferences dialog(nullptr, preferences, book);
    const int result = Run(dialog, [&] {
        EXPECT_EQ(Combo(dialog, CDlgPreferences::UnitsId)->currentIndex(), 0);
        EXPECT_EQ(Entries(dialog, CDlgPreferences::SpeedUnitId), (QStringList{"ft/s", "mph"}));
        EXPECT_EQ(Combo(dialog, CDlgPreferences::SpeedUnitId)->currentIndex(), 0);
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateLabelId), QStringLiteral("Custom Fallrate [ft/s]"));
        // 22.3 m/s divided by 0.3048 are 73.16 ft/s, shown with one decimal.
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateId), QStringLiteral("73.2"));
        EXPECT_EQ(Text(dialog, CDlgPreferences::FreefallTimeId), QStringLiteral("0:00:00"));
        EXPECT_EQ(Text(dialog, CDlgPreferences::PreviousJumpsId), QStringLiteral("0"));
        EXPECT_FALSE(FindControl(dialog, CDlgPreferences::GlideId)->isVisible());

        QTest::keyClick(Combo(dialog, CDlgPreferences::UnitsId), Qt::Key_Down);
        EXPECT_EQ(Entries(dialog, CDlgPreferences::SpeedUnitId), (QStringList{"m/s", "km/h"}));
        // The position in the speed list is kept when the units change: the first imperial unit
        // becomes the first metric one, ft/s becomes m/s.
        EXPECT_EQ(Combo(dialog, CDlgPreferences::SpeedUnitId)->currentIndex(), 0);
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateLabelId), QStringLiteral("Custom Fallrate [m/s]"));
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateId), QStringLiteral("22.3"));

        QTest::keyClick(Combo(dialog, CDlgPreferences::SpeedUnitId), Qt::Key_Down);
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateLabelId), QStringLiteral("Custom Fallrate [km/h]"));
        // 22.3 m/s times 3.6 are 80.28 km/h.
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateId), QStringLiteral("80.3"));

        // Back to imperial with the second speed unit: km/h become mph.
        QTest::keyClick(Combo(dialog, CDlgPreferences::UnitsId), Qt::Key_Up);
        EXPECT_EQ(Entries(dialog, CDlgPreferences::SpeedUnitId), (QStringList{"ft/s", "mph"}));
        EXPECT_EQ(Combo(dialog, CDlgPreferences::SpeedUnitId)->currentIndex(), 1);
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateLabelId), QStringLiteral("Custom Fallrate [mph]"));
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateId), QStringLiteral("49.9"));

        // Picking the entry already shown converts nothing.
        emit Combo(dialog, CDlgPreferences::UnitsId)->activated(0);
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateId), QStringLiteral("49.9"));

        Click(commands::DialogOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Registry(u"Units"), 0);
    EXPECT_EQ(Registry(u"DisplaySpeedAs"), 1);
    EXPECT_EQ(Registry(u"DisplayGlideAs"), 0);
    // A new object reads the registry, so this checks what the next start of the program would
    // find.
    const CPreferences stored;
    EXPECT_FALSE(stored.IsMetric());
    EXPECT_EQ(stored.GetSpeedUnit(), 1);
    // 49.9 mph is what 22.3 m/s shows as: the stored speed stays as it is.
    EXPECT_EQ(book.GetSettings().GetFallrateSpeed(2), 22.3);
    EXPECT_FALSE(book.IsModified());
}

TEST_F(Preferences, ConfirmingWithoutChangesLeavesTheBookAsStoredInEveryUnit)
{
    struct Case
    {
        int units;
        int speedUnit;
        const char* custom;
        double speed;
    };
    // The odd speeds do not survive a round trip through the field: 31.15 m/s show as 69.7 mph,
    // which is 31.159 m/s, and 19.05 m/s show as 68.6 km/h, which is 19.056 m/s. Storing the shown
    // value would be noticed.
    const Case cases[] = {
        {0, 0, "22.3", 22.3}, {0, 1, "22.3", 22.3},   {1, 0, "22.3", 22.3},   {1, 1, "22.3", 22.3},
        {0, 0, "23.7", 23.7}, {0, 1, "31.15", 31.15}, {1, 1, "19.05", 19.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << "/" << c.speedUnit << " " << c.custom);
        fake.profile.ints.clear();
        fake.profile.ints[u"Preferences\\Units"] = c.units;
        fake.profile.ints[u"Preferences\\DisplaySpeedAs"] = c.speedUnit;
        // Constructed after the registry is filled, since it takes its units from there.
        CPreferences preferences;
        CLogbook book;
        OpenBook(book, Fallrates(c.custom) + "<previousJumps>40</previousJumps><previousDelay>1234</previousDelay>",
                 kJumps);
        const int total = book.GetTotalFreefallTime();
        // Emptied again once the preferences have been read, so that the entries found after OK
        // can only come from the dialog.
        fake.profile.ints.clear();
        CDlgPreferences dialog(nullptr, preferences, book);
        EXPECT_EQ(Run(dialog, [&] { Click(commands::DialogOk); }), IDOK);
        // The preferences are written even when nothing changed.
        EXPECT_EQ(Registry(u"Units"), c.units);
        EXPECT_EQ(Registry(u"DisplaySpeedAs"), c.speedUnit);
        EXPECT_FALSE(book.IsModified());
        // Exact on purpose: a tolerance could hide the small rounding error this test looks for.
        EXPECT_EQ(book.GetSettings().GetFallrateSpeed(2), c.speed);
        EXPECT_EQ(book.GetSettings().GetPreviousJumps(), 40);
        EXPECT_EQ(book.GetSettings().GetPreviousDelay(), 1234);
        EXPECT_EQ(book.GetTotalFreefallTime(), total);
    }
}

TEST_F(Preferences, NewValuesAreStoredAndTheTotalsFollowTheCustomSpeed)
{
    CPreferences preferences;
    CLogbook book;
    OpenBook(book, Fallrates("22.3"), kJumps);
    // Taken with the old custom speed and no previous freefall time, as the file names none.
    const int before = book.GetTotalFreefallTime();
    CDlgPreferences dialog(nullptr, preferences, book);
    const int result = Run(dialog, [&] {
        // Typed in ft/s, the unit of a first run: 150 times 0.3048 are the 45.72 m/s expected
        // below.
        Retype(FindControl(dialog, CDlgPreferences::FallrateId), "150");
        // Above the spin's range: typed, it is still taken.
        Retype(FindControl(dialog, CDlgPreferences::PreviousJumpsId), "99999");
        // An hour and a half, stored as 5400 seconds.
        Retype(FindControl(dialog, CDlgPreferences::FreefallTimeId), "1:30:00");
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(book.IsModified());
    EXPECT_NEAR(book.GetSettings().GetFallrateSpeed(2), 150 * 0.3048, 1e-9);
    EXPECT_EQ(book.GetSettings().GetPreviousJumps(), 99999);
    EXPECT_EQ(book.GetSettings().GetPreviousDelay(), 5400);
    // The faster Custom jump falls for a shorter time, and the totals know it at once.
    EXPECT_LT(book.GetTotalFreefallTime(), before + 5400);

    const std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
    EXPECT_NEAR(stored->GetSettings().GetFallrateSpeed(2), 45.72, 1e-9);
    EXPECT_EQ(stored->GetSettings().GetPreviousJumps(), 99999);
    EXPECT_EQ(stored->GetSettings().GetPreviousDelay(), 5400);
    // The reopened book works its total out afresh; equal totals mean that the open book did not
    // keep an outdated one.
    EXPECT_EQ(book.GetTotalFreefallTime(), stored->GetTotalFreefallTime());
}

TEST_F(Preferences, RefusalsKeepTheDialogOpenAndStoreNothing)
{
    struct Case
    {
        int field;
        const char* text;
        std::u16string message;
    };
    // One bad entry per field, each with the message it must bring. 100000 is just one above the
    // highest number of previous jumps, which the test before this one stores without complaint.
    const Case cases[] = {
        {CDlgPreferences::PreviousJumpsId, "100000", Between(0, 99999)},
        {CDlgPreferences::FreefallTimeId, "1:xx", LoadString(strings::InvalidValue)},
        // Digits the 32-bit value cannot hold.
        {CDlgPreferences::FallrateId, "99999999999", LoadString(strings::InvalidValue)},
        {CDlgPreferences::CurrentWithinId, "10000", Between(0, CDlgPreferences::MaxCurrentWithin)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fake.messages.shown.clear();
        fake.profile.ints.clear();
        CPreferences preferences;
        CLogbook book;
        OpenBook(book, "");
        CDlgPreferences dialog(nullptr, preferences, book);
        const int result = Run(dialog, [&] {
            // A valid change made before the bad entry. It must not be stored either, so the
            // dialog has to check its fields before it writes anything.
            QTest::keyClick(Combo(dialog, CDlgPreferences::UnitsId), Qt::Key_Down);
            Retype(FindControl(dialog, c.field), c.text);
            // Moves the focus away from the bad field, so finding it there after OK shows that the
            // dialog put it back.
            FindControl(dialog, CDlgPreferences::UnitsId)->setFocus();
            Click(commands::DialogOk);
            EXPECT_TRUE(dialog.IsRunning());
            EXPECT_EQ(Messages(), std::vector<std::u16string>{c.message});
            // Guards the access to the first message below; when it fails only the step ends.
            ASSERT_FALSE(fake.messages.shown.empty());
            EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::Error);
            EXPECT_TRUE(HasFocus(FindControl(dialog, c.field)));
        });
        // Nobody pressed Cancel: the step left the dialog running, and Run then ends it as
        // cancelled.
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(fake.profile.ints.empty());
        EXPECT_FALSE(book.IsModified());
        // Read anew from the registry, the units are still imperial despite the switch in the
        // dialog.
        EXPECT_FALSE(CPreferences().IsMetric());
    }
}

TEST_F(Preferences, CurrentWithinIsADeviceSettingOffAtFirst)
{
    CPreferences preferences;
    CLogbook book;
    OpenBook(book, Fallrates("22.3"), kJumps);
    CDlgPreferences first(nullptr, preferences, book);
    Run(first, [&] {
        EXPECT_EQ(Text(first, CDlgPreferences::CurrentWithinId), QStringLiteral("0"));
        Retype(FindControl(first, CDlgPreferences::CurrentWithinId), "60");
        Click(commands::DialogOk);
    });
    EXPECT_EQ(Registry(u"CurrentWithin"), 60);
    // The object handed to the dialog is updated along with the registry, so the new value holds
    // without a restart.
    EXPECT_EQ(preferences.GetCurrentWithin(), 60);
    // The registry, not the file, holds it.
    EXPECT_FALSE(book.IsModified());

    CDlgPreferences again(nullptr, preferences, book);
    Run(again, [&] {
        EXPECT_EQ(Text(again, CDlgPreferences::CurrentWithinId), QStringLiteral("60"));
        auto* spin = Control<CUpDown>(again, CDlgPreferences::CurrentWithinSpinId);
        ASSERT_NE(spin, nullptr);
        // The spin button starts from the number in the field, 60, and takes one off.
        QTest::mouseClick(spin->GetDownButton(), Qt::LeftButton);
        EXPECT_EQ(Text(again, CDlgPreferences::CurrentWithinId), QStringLiteral("59"));
        Retype(FindControl(again, CDlgPreferences::CurrentWithinId), "0");
        Click(commands::DialogOk);
    });
    // Switching the setting off writes a 0; a missing entry would read as -1 here.
    EXPECT_EQ(Registry(u"CurrentWithin"), 0);
}

TEST_F(Preferences, TheSpinStepsPreviousJumpsUpTo32767)
{
    CPreferences preferences;
    CLogbook book;
    OpenBook(book, "<previousJumps>32766</previousJumps>");
    CDlgPreferences dialog(nullptr, preferences, book);
    Run(dialog, [&] {
        // Steps over the limit of the spin button and back. The first step reaches 32767, the
        // second must neither go on nor wrap round, and the third shows that counting down still
        // works. Higher numbers can only be typed, as the test of new values does with 99999. The
        // step ends without OK, so nothing is stored.
        auto* spin = Control<CUpDown>(dialog, CDlgPreferences::PreviousJumpsSpinId);
        ASSERT_NE(spin, nullptr);
        QTest::mouseClick(spin->GetUpButton(), Qt::LeftButton);
        EXPECT_EQ(Text(dialog, CDlgPreferences::PreviousJumpsId), QStringLiteral("32767"));
        QTest::mouseClick(spin->GetUpButton(), Qt::LeftButton);
        EXPECT_EQ(Text(dialog, CDlgPreferences::PreviousJumpsId), QStringLiteral("32767"));
        QTest::mouseClick(spin->GetDownButton(), Qt::LeftButton);
        EXPECT_EQ(Text(dialog, CDlgPreferences::PreviousJumpsId), QStringLiteral("32766"));
    });
}

TEST_F(Preferences, CancelChangesNothing)
{
    CPreferences preferences;
    CLogbook book;
    OpenBook(book, Fallrates("22.3"), kJumps);
    CDlgPreferences dialog(nullptr, preferences, book);
    const int result = Run(dialog, [&] {
        // Changes a registry setting and two values of the book, so that both places are checked
        // for having been left alone.
        QTest::keyClick(Combo(dialog, CDlgPreferences::UnitsId), Qt::Key_Down);
        Retype(FindControl(dialog, CDlgPreferences::FallrateId), "30");
        Retype(FindControl(dialog, CDlgPreferences::PreviousJumpsId), "12");
        Click(commands::DialogCancel);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(fake.profile.ints.empty());
    // The object in memory must not have followed the switch to metric either, although the dialog
    // already showed it.
    EXPECT_FALSE(preferences.IsMetric());
    EXPECT_FALSE(book.IsModified());
    EXPECT_EQ(book.GetSettings().GetFallrateSpeed(2), 22.3);
    EXPECT_EQ(book.GetSettings().GetPreviousJumps(), 0);
}

TEST_F(Preferences, OddRegistryValuesAreShownAsTheProgramReadsThem)
{
    // Neither value is a position in its list. 5 and -3 are both read as 1, the second entry:
    // Metric and km/h.
    fake.profile.ints[u"Preferences\\Units"] = 5;
    fake.profile.ints[u"Preferences\\DisplaySpeedAs"] = -3;
    CPreferences preferences;
    CLogbook book;
    OpenBook(book, "");
    CDlgPreferences dialog(nullptr, preferences, book);
    const int result = Run(dialog, [&] {
        EXPECT_EQ(Combo(dialog, CDlgPreferences::UnitsId)->currentText(), QStringLiteral("Metric"));
        EXPECT_EQ(Combo(dialog, CDlgPreferences::SpeedUnitId)->currentText(), QStringLiteral("km/h"));
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateLabelId), QStringLiteral("Custom Fallrate [km/h]"));
        // The default of 22.3 m/s in the unit read from the registry: 80.28 km/h, rounded.
        EXPECT_EQ(Text(dialog, CDlgPreferences::FallrateId), QStringLiteral("80.3"));
        Click(commands::DialogOk);
    });
    EXPECT_EQ(result, IDOK);
    // OK writes the units as they were understood, so the odd values are replaced by 1 even though
    // the user changed nothing.
    EXPECT_EQ(Registry(u"Units"), 1);
    EXPECT_EQ(Registry(u"DisplaySpeedAs"), 1);
    EXPECT_FALSE(book.IsModified());
}
