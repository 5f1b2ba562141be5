/*
 * Runs the Qt-backed services against real Qt objects: settings, locale, wait cursor, file
 * dialogs, the installed set of services, and fonts. A file dialog blocks its caller, so a test
 * first queues a step with QueueModalStep; the step receives the open dialog, checks and fills it,
 * and closes it, after which the call returns and its result is checked. Settings and chosen paths
 * lie in temporary folders. The tests that move the working folder set it back at their end.
 */
#include "platform/qt/devicescreen.h"
#include "platform/qt/fonts.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/qtservices.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace
{

// QSettings files of this test in a folder of its own, never the user's.
class QtProfile : public ::testing::Test
{
protected:
    // QSettings::setPath holds for the whole process and only for QSettings objects made
    // afterwards, so it has to run before a test body creates its first profile.
    QtProfile() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path()); }

    // Must live as long as the fixture: its destructor deletes the folder with the settings in it.
    QTemporaryDir folder;
};

} // namespace

TEST_F(QtProfile, KeepsValuesBySectionAndNameUnderTheMakerAndApplication)
{
    {
        // This profile is gone at the end of the block, so the values read further down cannot
        // come out of its members.
        CQtProfile profile;
        EXPECT_TRUE(profile.GetFileName().startsWith(folder.path()));
        EXPECT_TRUE(profile.GetFileName().contains("Corvane"));
        // The comma and the spaces matter: an INI-style settings file reads an unquoted comma as a
        // list separator, and the path must still come back as one string.
        EXPECT_TRUE(profile.WriteString(u"General", u"LastFile", u"/home/jumper/Logs, 2008/ventari.vtz"));
        EXPECT_TRUE(profile.WriteInt(u"Preferences", u"Units", 1));
        EXPECT_TRUE(profile.WriteInt(u"Preferences", u"DisplaySpeedAs", -3));
        // Written as text on purpose: read as a number below, it has to give the caller's default
        // of 5 rather than 0.
        EXPECT_TRUE(profile.WriteString(u"Jump", u"HasTime", u"yes"));
    }
    CQtProfile again; // a later run reads what was written
    EXPECT_EQ(again.GetString(u"General", u"LastFile", u""), u"/home/jumper/Logs, 2008/ventari.vtz");
    EXPECT_EQ(again.GetInt(u"Preferences", u"Units", 0), 1);
    EXPECT_EQ(again.GetInt(u"Preferences", u"DisplaySpeedAs", 0), -3);
    EXPECT_EQ(again.GetInt(u"Preferences", u"DisplayGlideAs", 7), 7); // missing
    EXPECT_EQ(again.GetInt(u"Jump", u"HasTime", 5), 5);               // not a number
    EXPECT_EQ(again.GetString(u"General", u"Missing", u"none"), u"none");
    EXPECT_EQ(again.GetString(u"Preferences", u"LastFile", u"none"), u"none"); // sections are apart

    // Reads the same store without CQtProfile, which pins the maker, the application and the
    // "section/name" form of the keys. Changing any of them would lose the settings users already
    // have.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Corvane", "Ventari");
    EXPECT_EQ(raw.value("Preferences/Units").toInt(), 1);
}

// Numbers as Qt's locale writes them; dates as the environment's locale gives them, the same
// pattern the command line uses.
TEST(QtLocale, NumbersFromQtDatesFromTheEnvironment)
{
    // The two locales swap comma and point, so a fixed separator would fail for one of them.
    const CQtLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.DecimalSeparator(), u",");
    EXPECT_EQ(german.ThousandSeparator(), u".");
    const CQtLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(american.DecimalSeparator(), u".");
    EXPECT_EQ(american.ThousandSeparator(), u",");
    for (const CQtLocale* locale : {&german, &american}) {
        // Both locales must give one and the same pattern, although German and American dates
        // differ: the QLocale passed in has no say here.
        EXPECT_EQ(locale->ShortDatePattern(), EnvironmentDatePattern());
    }
}

TEST(QtWaitCursor, NestedUseShowsItOnceAndRestoresTheCursor)
{
    // The override cursor is a stack shared by the whole application; one left there earlier would
    // make the null checks below meaningless.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        CQtWaitCursor cursor;
        // Two calls to Begin may push one cursor only. The first End brings the nesting from 2 to
        // 1 and keeps it, the second brings it to 0 and takes it off.
        cursor.Begin();
        cursor.Begin();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        cursor.End();
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        cursor.End();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        // Puts a foreign cursor on the stack while the service has none of its own there, to show
        // that a surplus End does not pop it.
        QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
        cursor.End(); // unbalanced: somebody else's cursor stays
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
        // Has no matching End, so the cursor can only be taken off by the destructor at the end of
        // this block.
        cursor.Begin(); // left on: the cursor goes with the service
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The input is a run of label and pattern pairs parted by bars. "Log books|*.vtz;*.vtl|" becomes
// "Log books (*.vtz *.vtl)", while a label that already shows its pattern does not get it twice.
// The last bar may be missing, and a label without a pattern yields no filter.
TEST(QtFileDialogs, FiltersBecomeQtNameFilters)
{
    struct Case
    {
        std::u16string_view filter;
        QStringList expected;
    };
    const Case cases[] = {
        {u"Ventari Files (*.vtz)|*.vtz|", {"Ventari Files (*.vtz)"}},
        {u"Log books|*.vtz;*.vtl|All Files (*.*)|*.*|", {"Log books (*.vtz *.vtl)", "All Files (*.*)"}},
        {u"Ventari Files (*.vtz)|*.vtz", {"Ventari Files (*.vtz)"}},
        {u"", {}},
        {u"Pictures|", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CQtFileDialogs::ToNameFilters(c.filter), c.expected);
    }
}

TEST(QtFileDialogs, SaveDialogHonoursTheRequestAndReturnsTheFullPath)
{
    QTemporaryDir folder;
    QWidget parent;
    CQtFileDialogs dialogs(&parent);
    const FileDialogRequest request{u"Ventari Files (*.vtz)|*.vtz|",
                                    u"vtz",
                                    u"*.vtz",
                                    FileDialogOption::OverwritePrompt | FileDialogOption::HideReadOnly |
                                        FileDialogOption::PathMustExist,
                                    folder.path().toStdU16String(),
                                    {}};
    // Has to be queued before GetSaveFileName, which does not return until the dialog is closed.
    QueueModalStep([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix(), "vtz");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Ventari Files (*.vtz)"});
        // Qt's option is the negative of OverwritePrompt: asking for the prompt means this one
        // stays off.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->setDirectory(folder.path());
        dialog->selectFile("season");
        // QFileDialog declares accept() protected, but it is public in QDialog; the call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept(); // the slot a click on Save runs
    });
    std::u16string path;
    ASSERT_TRUE(dialogs.GetSaveFileName(request, path));
    // "season" was entered without an extension, so the .vtz comes from the default suffix.
    EXPECT_EQ(QString::fromStdU16String(path), QDir(folder.path()).absoluteFilePath("season.vtz"));

    // Without a folder of its own the dialog starts in the user's documents, never in the program's
    // working folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder need not exist, on a bare build machine for example; the home folder is
    // then expected.
    const QString expected = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    QueueModalStep([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(expected).absolutePath());
        dialog->reject();
    });
    // A marker value: a cancelled dialog must leave the caller's path alone.
    path = u"unchanged";
    const QString working = QDir::currentPath();
    // Moves the working folder away from the expected one, so that a dialog opening there by
    // mistake is noticed.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    EXPECT_FALSE(
        dialogs.GetOpenFileName({request.filter, u"vtz", u"*.vtz", FileDialogOption::FileMustExist, {}, {}}, path));
    // Has to happen before the end of the test, when the temporary folder is deleted.
    QDir::setCurrent(working);
    EXPECT_EQ(path, u"unchanged");
}

// A book named like a subfolder of the folder on show, or without a log-book extension, is saved
// in that folder with .vtz added, wherever the program's working folder is.
TEST(QtFileDialogs, ABookNameTypedGetsItsExtensionInTheFolderOnShow)
{
    // Both folders get a subfolder "card". A lookup relative to the working folder would find one
    // too, so the result has to come from the folder on show.
    QTemporaryDir folder;
    QTemporaryDir working;
    ASSERT_TRUE(QDir(folder.path()).mkdir("card"));
    ASSERT_TRUE(QDir(working.path()).mkdir("card"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));

    QWidget parent;
    CQtFileDialogs dialogs(&parent);
    FileDialogRequest request;
    request.filter = u"Log books (*.vtz *.vtl)|*.vtz;*.vtl|All files|*|";
    request.defaultExtension = u"vtz";
    request.extensions = {u"vtz", u"vtl"};
    request.options = FileDialogOption::OverwritePrompt;
    request.initialFolder = folder.path().toStdU16String();
    struct Case
    {
        const char* typed;
        const char* saved;
    };
    // "card" is also a subfolder and "bigcard" merely ends like it. "season.VTL" is kept because
    // extensions match whatever their case, and "season.2024" gets .vtz because 2024 is not one of
    // the request's extensions.
    for (const Case c : {Case{"card", "card.vtz"}, Case{"bigcard", "bigcard.vtz"}, Case{"season.VTL", "season.VTL"},
                         Case{"season.2024", "season.2024.vtz"}}) {
        QueueModalStep([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            QTest::keyClicks(edit, c.typed); // as typed: the list picks out the folder card on the way
            static_cast<QDialog*>(dialog)->accept();
            // A dialog that went into the folder instead is still open.
            if (dialog->isVisible()) {
                // Closing it makes GetSaveFileName return false, so the case fails with its typed
                // name instead of waiting for ever.
                dialog->reject();
            }
        });
        std::u16string path;
        ASSERT_TRUE(dialogs.GetSaveFileName(request, path)) << c.typed;
        // Compared as std::string so that a failure prints readable paths.
        EXPECT_EQ(QString::fromStdU16String(path).toStdString(),
                  QDir(folder.path()).absoluteFilePath(c.saved).toStdString());
    }
    // Leaves the temporary working folder before its destructor removes it.
    QDir::setCurrent(previous);
}

TEST(QtFileDialogs, ANameWithoutExtensionTakesThatOfTheTypeChosen)
{
    // The first pattern decides, so "(*.csv *.txt)" gives csv. A pattern without an extension, or
    // with a wildcard inside it, gives an empty suffix, since neither can be put after a name.
    EXPECT_EQ(CQtFileDialogs::SuffixOfFilter("PDF log pages (*.pdf)"), "pdf");
    EXPECT_EQ(CQtFileDialogs::SuffixOfFilter("Tables (*.csv *.txt)"), "csv");
    EXPECT_EQ(CQtFileDialogs::SuffixOfFilter("All files (*)"), "");
    EXPECT_EQ(CQtFileDialogs::SuffixOfFilter("Backups (*.b?k)"), "");

    QTemporaryDir folder;
    QWidget parent;
    CQtFileDialogs dialogs(&parent);
    FileDialogRequest request;
    request.filter = u"Tables (*.csv)|*.csv|PDF log pages (*.pdf)|*.pdf|";
    // Equals the extension of type 0, so only type 1 shows that the type chosen wins over the
    // default: "season" must become season.pdf there.
    request.defaultExtension = u"csv";
    request.options = FileDialogOption::OverwritePrompt;
    for (const int type : {0, 1}) {
        QueueModalStep([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            // Setting the index from code does not emit activated or textActivated, which Qt keeps
            // for choices made by the user; hence the two signals sent by hand below.
            types->setCurrentIndex(type);
            // As the user picks it: the combo box tells both its index and its text.
            emit types->activated(type);
            emit types->textActivated(types->currentText());
            dialog->setDirectory(folder.path());
            dialog->selectFile("season");
            static_cast<QDialog*>(dialog)->accept();
        });
        std::u16string path;
        ASSERT_TRUE(dialogs.GetSaveFileName(request, path));
        EXPECT_EQ(QString::fromStdU16String(path).toStdString(),
                  QDir(folder.path()).absoluteFilePath(type == 0 ? "season.csv" : "season.pdf").toStdString());
    }
}

TEST(QtServices, InstallTheDesktopServicesForTheirLifetime)
{
    // Declared outside the block because the services are given a reference to it and have to go
    // first.
    CDeviceScreen screen;
    {
        // The returned object carries the installation: while it lives, the global accessors must
        // hand out exactly its members, which is why addresses are compared.
        const auto services = InstallQtServices(screen);
        EXPECT_EQ(&Locale(), &services->locale);
        EXPECT_EQ(&Profile(), &services->profile);
        EXPECT_EQ(&MessageBox(), &services->messages);
        EXPECT_EQ(&WaitCursor(), &services->waitCursor);
        EXPECT_EQ(&FileDialogs(), &services->fileDialogs);
        EXPECT_EQ(&Shell(), &services->shell);
        EXPECT_FALSE(Shell().OpenDocument(u""));
    }
    // If a CQtProfile were still installed, the cast would return the address of Profile() itself
    // and the check would fail. With another kind of profile the cast gives null.
    EXPECT_NE(dynamic_cast<CQtProfile*>(&Profile()), &Profile());
}

TEST(Fonts, TahomaIsDejaVuSansAtTheCharacterHeight)
{
    const QFont label = MakeFont(u"Tahoma", 11, false);
    EXPECT_EQ(label.pixelSize(), 11);
    // QFont only holds what was asked for; QFontInfo tells which font was really found. The check
    // therefore needs DejaVu Sans on the machine.
    EXPECT_EQ(QFontInfo(label).family(), "DejaVu Sans");
    EXPECT_EQ(QFontInfo(label).pixelSize(), 11);
    EXPECT_FALSE(label.bold());
    // The name is matched without regard to case.
    EXPECT_TRUE(MakeFont(u"tahoma", 16, true).bold());

    // Narrowed to Tahoma's widths: "Number of Jumps" is about 80 pixels in Tahoma at 11 pixels.
    QFont wide("DejaVu Sans");
    wide.setPixelSize(11);
    const int narrow = QFontMetrics(label).horizontalAdvance("Number of Jumps");
    EXPECT_LT(narrow, QFontMetrics(wide).horizontalAdvance("Number of Jumps"));
    // Accepts 72 to 88 pixels, as the exact width depends on the font version and its rendering.
    EXPECT_NEAR(narrow, 80, 8);

    EXPECT_EQ(QFontInfo(MakeFont(u"DejaVu Sans Mono", 12, false)).family(), "DejaVu Sans Mono"); // installed
}
