#include "editors/dlgequipment.h"
#include "editors/dlgequipments.h"
#include "editors/dlgpreferences.h"
#include "editors/dlguser.h"
#include "editortest.h"
#include "model/preferences.h"
#include "resources/menus.h"
#include "screenshots.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace platform;

namespace
{

// The tests pick rigs by position: the first has every part filled in, the second is inactive and
// has no reserve canopy, which gives the picture of a rig without one.
const std::string kSettings =
    "<membership><expirationDate>2009-03-31T00:00:00Z</expirationDate><alarmDays>30</alarmDays></membership>"
    "<licenses><license>USPA D-28614</license><license>DFV C 4711</license></licenses>"
    "<ratings><rating>Tandem Instructor</rating><rating>AFF Instructor</rating></ratings>"
    "<awards><award>Gold Wings (1000 jumps)</award><award>Star Crest</award><award>4-way bronze 2007</award>"
    "</awards>"
    "<equipments><inspectionCycle>180</inspectionCycle><alarmDays>14</alarmDays>"
    "<equipment n=\"1\" active=\"true\"><previousJumps>120</previousJumps><harness>Javelin</harness>"
    "<harnessSerial>J-18822</harnessSerial><mainCanopy>Sabre2</mainCanopy><mainSize>150</mainSize>"
    "<mainSerial>S2-5521</mainSerial><reserveCanopy>PD</reserveCanopy><reserveSize>143</reserveSize>"
    "<reserveSerial>R-9931</reserveSerial><aad>Cypres</aad><aadSerial>C2-4410</aadSerial>"
    "<inspectionDate>2008-05-01T00:00:00Z</inspectionDate></equipment>"
    "<equipment n=\"2\" active=\"false\"><harness>Vector</harness><mainCanopy>Stiletto</mainCanopy>"
    "<mainSize>135</mainSize></equipment>"
    "<equipment n=\"3\" active=\"true\"><harness>Mirage G4</harness><mainCanopy>Katana</mainCanopy>"
    "<mainSize>120</mainSize><reserveCanopy>Optimum</reserveCanopy><reserveSize>126</reserveSize></equipment>"
    "</equipments>"
    "<previousJumps>250</previousJumps><previousDelay>9000</previousDelay>";

class Screenshots : public EditorTest
{
protected:
    Screenshots() { m_folder = ScreenshotFolder(); }
    ~Screenshots() override { screen.SetLandscape(false); }

    // Pending events run before the command update and the grab. A failed write is reported under
    // the picture's name and the test goes on to its next picture.
    void Save(const char* name)
    {
        QCoreApplication::processEvents();
        screen.UpdateCommandUI();
        EXPECT_TRUE(screen.GetSurface()->grab().save(m_folder + "/" + name + ".png")) << name;
    }

    QString m_folder;
};

} // namespace

TEST_F(Screenshots, PreferencesDialog)
{
    for (const bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        CPreferences preferences;
        CLogbook book;
        OpenBook(book, kSettings);
        CDlgPreferences dialog(nullptr, preferences, book);
        Run(dialog, [&] {
            Save(landscape ? "preferences-landscape" : "preferences");
            if (!landscape) {
                QTest::keyClick(dialog.GetDlgItem(CDlgPreferences::UnitsId), Qt::Key_Down);
                QTest::keyClick(dialog.GetDlgItem(CDlgPreferences::SpeedUnitId), Qt::Key_Down);
                Save("preferences-metric");
            }
        });
    }
}

TEST_F(Screenshots, UserProfileSheet)
{
    CLogbook book;
    OpenBook(book, kSettings);
    {
        CDlgUser sheet(nullptr, book, false);
        Run(sheet, [&] {
            // The names follow the page order of the sheet: index 2 saves the ratings page as
            // user-ratings. A new page needs its name here and a higher loop limit.
            const char* names[] = {"user-membership", "user-licenses", "user-ratings", "user-awards"};
            for (int page = 0; page < 4; ++page) {
                sheet.SetActivePage(page);
                Save(names[page]);
            }
        });
    }
    CLogbook empty;
    OpenBook(empty, "");
    // The sheet built with true is paged by its forward command instead of SetActivePage, and on a
    // book without settings.
    CDlgUser sheet(nullptr, empty, true);
    Run(sheet, [&] {
        Save("user-navigation-membership");
        Click(resources::commands::SheetForward);
        Save("user-navigation-licenses");
    });
}

TEST_F(Screenshots, EquipmentSheetAndRigDialog)
{
    CLogbook book;
    OpenBook(book, kSettings);
    {
        CDlgEquipments sheet(nullptr, book);
        Run(sheet, [&] {
            Save("equipments-alarm");
            sheet.SetActivePage(1);
            Save("equipments-list");
            screen.SetLandscape(true);
            Save("equipments-list-landscape");
            screen.SetLandscape(false);
        });
    }
    for (const bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        CEquipment rig = book.GetSettings().GetEquipments().GetRigs()[0];
        CDlgEquipment dialog(nullptr, rig);
        Run(dialog, [&] { Save(landscape ? "rig-landscape" : "rig"); });
    }
    screen.SetLandscape(false);
    CEquipment rig = book.GetSettings().GetEquipments().GetRigs()[1];
    CDlgEquipment dialog(nullptr, rig);
    Run(dialog, [&] { Save("rig-without-reserve"); });

    // Names longer than their fields show their start.
    CEquipment longNames(4, true);
    longNames.Set(true, 0, u"Javelin Odyssey", u"JO-2008-4711", u"Sabre2 Crossfire", 170, u"S2-170-0815",
                  u"PD Optimum Reserve", 176, u"PDR-176-0042", u"Cypres 2 Expert", u"C2-E-123456",
                  COleDateTime(2008, 5, 1, 0, 0, 0));
    CDlgEquipment longDialog(nullptr, longNames);
    Run(longDialog, [&] { Save("rig-long-names"); });
}
