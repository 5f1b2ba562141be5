#pragma once

// The real program started on the offscreen platform with every device service faked: a test
// writes log books into a temporary folder, starts the application and drives its windows.

#include "app/editorhooks.h"
#include "app/logbookapp.h"
#include "app/mainframe.h"
#include "app/mainview.h"
#include "platform/core/fakeservices.h"

#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class CVxButton;
struct GeneratorOptions;
class QTreeView;

namespace apptest
{

// One jump of a log book written for a test.
struct TestJump
{
    TestJump(int number_, std::string date_, std::string place_, bool signed_ = false, std::string thumbnail_ = {})
        : number(number_), date(std::move(date_)), place(std::move(place_)), isSigned(signed_),
          thumbnail(std::move(thumbnail_))
    {}

    int number;
    std::string date; // ISO date, "2008-06-01"
    std::string place;
    bool isSigned;
    std::string thumbnail; // picture name relative to the log book
};

// A plain log-book document with the jumps in the given order; settings is the inner text of the
// settings element.
std::string LogbookXml(const std::vector<TestJump>& jumps, const std::string& settings = {});

// Signs a jump of the book as the signing editor would; false when nothing changed.
bool SignJump(CLogbook& book, const CJump* jump, std::u16string_view signer = u"Instructor");

// The folder with the log books made by hand for these tests.
QString FixturePath(const QString& name);

// Processes pending events for a moment (timers, queued calls, deferred deletes).
void Pump(int milliseconds = 0);

class AppTest : public ::testing::Test
{
protected:
    AppTest();
    ~AppTest() override;

    // Starts the program as the desktop would; the splash is taken away unless keepSplash.
    void Start(const QStringList& arguments = {}, bool keepSplash = false);
    // Writes a file into the test's folder and returns its full path.
    std::u16string WriteFile(const QString& name, const std::string& content);
    std::u16string PathOf(const QString& name) const;
    // Copies a log book made by hand into the test's folder, where the program may put its lock
    // beside it, and returns the copy's full path.
    std::u16string CopyFixture(const QString& name);
    // Writes a log book and makes it the one the program opens at start.
    std::u16string UseLogbook(const std::vector<TestJump>& jumps, const std::string& settings = {},
                              const QString& name = QStringLiteral("log.vtl"));
    // Generates a log book, saves it and makes it the one the program opens at start; more, when
    // given, changes the book before it is saved. Returns the last generated number.
    int UseGeneratedLogbook(const GeneratorOptions& options, const QString& name = QStringLiteral("log.vtz"),
                            const std::function<void(CLogbook&)>& more = {});

    CMainFrame& Frame() const { return *app->GetMainFrame(); }
    CMainView& View() const { return Frame().GetView(); }
    CLogbook& Logbook() const { return Frame().GetLogbook(); }
    QTreeView& List() const { return *View().GetList(); }
    CVxButton* Button(int command) const { return View().GetButton(command); }
    // Clicks a button of the view in its middle.
    void Click(int command) const;
    int RowCount() const;
    // A cell of the list, and where a row is shown.
    QModelIndex Cell(int row, int column = 0) const;
    QRect RowRect(int row) const;
    // The texts of the list's rows, "number|date|place" each.
    std::vector<std::string> Rows() const;
    // Selects a row of the list as a tap would, without opening anything.
    void SelectRow(int row) const;
    // Runs the event loop until a save on the worker (the automatic save, File Save) is done and
    // its outcome taken; false after ten seconds.
    bool WaitForSave() const;

    platform::CFakePlatform fake;
    QTemporaryDir dir;
    std::unique_ptr<CLogbookApp> app;

private:
    EditorHooks m_savedEditors;
};

} // namespace apptest
