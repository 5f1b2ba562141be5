// Pictures of the jump editor's Details and Fallrate pages, for looking at: a new jump page by
// page, a stored Manual jump with wind, an imported jump (locked), a signed jump, and the equipment
// list open, in both orientations.

#include "editors/dlgjump.h"
#include "editortest.h"
#include "jumpscreenshots.h"
#include "model/preferences.h"
#include "resources/menus.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>
#include <functional>

using namespace platform;
namespace commands = resources::commands;

namespace
{

// Two active rigs. Jump 2 refers to rig 1 and jump 3 to rig 2, so the numbers here must stay in
// step with the equipment references in the test's log book.
const std::string kRigs =
    "<equipments><equipment n=\"1\" active=\"true\"><previousJumps>0</previousJumps><harness>Javelin Odyssey</harness>"
    "<mainCanopy>Sabre2</mainCanopy><mainSize>170</mainSize><reserveCanopy>PD Reserve</reserveCanopy>"
    "<reserveSize>160</reserveSize></equipment>"
    "<equipment n=\"2\" active=\"true\"><previousJumps>0</previousJumps><harness>Vector 3</harness>"
    "<mainCanopy>Stiletto</mainCanopy><mainSize>135</mainSize></equipment></equipments>";

std::string Jump(int number, const std::string& kind, const std::string& inner)
{
    // The day is number % 9 + 1, which stays between 1 and 9 and so fits the single digit after
    // "2008-06-0": jump 3 falls on the 4th, jump 9 on the 1st.
    return "<jump n=\"" + std::to_string(number) + "\" ts=\"2008-06-0" + std::to_string(number % 9 + 1) +
           "T14:20:00+02:00\" mod=\"2008-06-01T12:00:00Z\"><dz>Skydive Eloy</dz><fallrate name=\"" + kind + "\"/>" +
           inner + "</jump>";
}

// One pen stroke of three points. The size attributes repeat the number of lines and of points and
// have to change with them.
const std::string kSignature = "<signature name=\"Anna Berger\"><id>D-12345</id><lines size=\"1\"><line size=\"3\">"
                               "<p x=\"10\" y=\"40\"/><p x=\"60\" y=\"12\"/><p x=\"120\" y=\"44\"/></line></lines>"
                               "</signature>";

class Screenshots : public JumpScreenshots<EditorTest>
{
protected:
    void Shoot(const CJump* jump, const std::function<void(CDlgJump&)>& step)
    {
        // A null jump opens the sheet for a new one. The sheet gets this local pointer, so
        // whatever it leaves there ends with the call.
        const CJump* slot = jump;
        CDlgJump sheet(nullptr, book, preferences, slot, false);
        Run(sheet, [&] {
            QApplication::processEvents();
            step(sheet);
        });
    }
    static void ShowTab(CDlgJump& sheet, int index)
    {
        QTabBar* tabs = sheet.GetTabStrip();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // Both pages of a stored jump.
    void ShootStored(int index, const QString& name)
    {
        Shoot(book.GetAt(index), [&](CDlgJump& sheet) {
            // A stored jump opens on the Details page, so that picture is taken before any tab is
            // clicked.
            Save("details-" + name);
            ShowTab(sheet, CDlgJump::FallratePage);
            Save("fallrate-" + name);
        });
    }

    CPreferences preferences;
    CLogbook book;

private:
};

} // namespace

TEST_F(Screenshots, DetailsAndFallratePages)
{
    // The jumps stand in number order: GetAt(0) is the import, GetAt(1) the signed Manual jump and
    // GetAt(2) the Standard one.
    OpenBook(book, kRigs,
             Jump(1, "Import",
                  "<ac>Twin Otter</ac><exit>4012</exit><open>1150</open><ffTime>58</ffTime><cpTime>240</cpTime>"
                  "<vMax>61.2</vMax><vAvg>48.6</vAvg><wind direction=\"240\" speed=\"4.5\"/>") +
                 Jump(2, "Manual",
                      "<exit>3200</exit><open>1000</open><ffTime>52</ffTime><vMax>68.4</vMax><vAvg>55.1</vAvg>"
                      "<wind direction=\"270\" speed=\"3.6\"/><equipment n=\"1\"/>"
                      "<malfunction>Line twist</malfunction>" +
                          kSignature) +
                 Jump(3, "Standard",
                      "<exit>4000</exit><open>1000</open><wind direction=\"250\" speed=\"5\"/>"
                      "<equipment n=\"2\"/><malfunction>Slider hang-up</malfunction>"));
    for (bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        // Each pass ends in metric units, so the landscape pass has to go back to imperial first.
        preferences.Set(CPreferences::Imperial, 0, 0);
        // A new jump, page by page, with the defaults of jump 3.
        Shoot(nullptr, [&](CDlgJump& sheet) {
            Save("details-new");
            // A new jump starts at 00:00, which the Details page refuses. Without a typed time
            // Forward would stay there and the next picture would show the wrong page.
            Retype(sheet.GetDetailsPage().GetDlgItem(CDlgJumpPageDetails::TimeId), "16:05");
            Click(commands::SheetForward);
            Save("fallrate-new");
        });
        ShootStored(1, "signed");
        ShootStored(0, "import");
        preferences.Set(CPreferences::Metric, 1, 0);
        ShootStored(2, "metric");
    }

    // The loop leaves the screen in landscape and the units metric.
    screen.SetLandscape(false);
    preferences.Set(CPreferences::Imperial, 0, 0);
    Shoot(book.GetAt(2), [&](CDlgJump& sheet) {
        auto* equipment = qobject_cast<QComboBox*>(sheet.GetDetailsPage().GetDlgItem(CDlgJumpPageDetails::EquipmentId));
        // The list has to be open while the picture is taken.
        equipment->showPopup();
        Save("details-equipmentlist");
        equipment->hidePopup();
    });
}
