// Pictures of the import review in both orientations: <build>/screenshots/app-import-*.png.

#include "importflowtest.h"
#include "platform/core/textconv.h"
#include "resources/menus.h"

#include <QTreeWidget>

namespace commands = resources::commands;

namespace
{

using namespace importtest;

// The folder "card" comes first and gives two rows, so row 2 is warm-up.csv, a recording without a
// jump. The step does not close the dialog; Review cancels it, and the second orientation starts
// from the same two jumps.
TEST_F(ImportFlow, ReviewScreen)
{
    StartWithBook();
    Frame().SetZoom(1);
    for (const bool landscape : {false, true}) {
        Frame().SetLandscape(landscape);
        fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(
            Track("card") + "\n" + Track("warm-up.csv") + "\n" + Track("wingsuit-fast-canopy.csv") + "\n" +
            Track("ride-down.csv") + "\n" + Track("long-recording.csv")));
        Review([this] { Frame().ExecuteCommand(commands::FileImport); },
               [this](CDlgTrackImport& dialog) {
                   Save(QStringLiteral("import"));
                   dialog.GetList()->setCurrentItem(dialog.GetList()->topLevelItem(2));
                   Save(QStringLiteral("import-nojump"));
               });
    }
    Frame().SetLandscape(false);
}

// Eighty copies keep the reading going long enough for the picture. It is taken in the last
// callback, which Review runs while recordings are still being read; the step for the finished
// list has nothing to do.
TEST_F(ImportFlow, ReviewWhileReading)
{
    StartWithBook();
    Frame().SetZoom(1);
    const std::string folder = ManyCopies("long-recording.csv", 80);
    for (const bool landscape : {false, true}) {
        Frame().SetLandscape(landscape);
        fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(folder));
        Review([this] { Frame().ExecuteCommand(commands::FileImportFolder); }, [](CDlgTrackImport&) {},
               [this](CDlgTrackImport&) { Save(QStringLiteral("import-reading")); });
    }
    Frame().SetLandscape(false);
}

} // namespace
