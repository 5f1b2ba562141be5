#include "apptest.h"

#include "app/splashwnd.h"
#include "filedbook.h"
#include "generator.h"
#include "model/logbook.h"
#include "platform/qt/modalwindow.h"
#include "widgets/vxbutton.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QTreeView>

namespace apptest
{

// Nothing is escaped here: a place or thumbnail has to be valid XML text already, while settings
// may carry elements of its own. The log's size attribute is taken from the vector, so it agrees
// with the jumps written.
std::string LogbookXml(const std::vector<TestJump>& jumps, const std::string& settings)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\" creator=\"test\" "
                      "mod=\"2008-10-05T12:00:00Z\"><settings>" +
                      settings + "</settings><log size=\"" + std::to_string(jumps.size()) + "\">";
    for (const TestJump& jump : jumps) {
        xml += "<jump n=\"" + std::to_string(jump.number) + "\" ts=\"" + jump.date +
               "T10:00:00+02\" mod=\"2008-10-01T12:00:00Z\">";
        if (!jump.place.empty()) {
            xml += "<dz>" + jump.place + "</dz>";
        }
        xml += "<fallrate name=\"Standard\"/><exit>4000</exit><open>1000</open>";
        if (!jump.thumbnail.empty()) {
            xml += "<image thumbnail=\"" + jump.thumbnail + "\"/>";
        }
        if (jump.isSigned) {
            xml += "<signature name=\"Instructor\"/>";
        }
        xml += "</jump>";
    }
    return xml + "</log></vtl>";
}

// Starts from the jump's present values and replaces just the signer, so ChangeJump sees no other
// difference.
bool SignJump(CLogbook& book, const CJump* jump, std::u16string_view signer)
{
    CJumpEdit edit = CJumpEdit::Of(*jump);
    edit.signer = signer;
    return book.ChangeJump(jump, edit);
}

QString FixturePath(const QString& name)
{
    return QStringLiteral(VENTARI_APP_FIXTURES "/") + name;
}

// The loop tests the deadline last, so Pump(0) still makes one full round. Deferred deletes are
// sent by hand because processEvents alone does not deliver those posted outside a running event
// loop.
void Pump(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
}

bool AppTest::WaitForSave() const
{
    QDeadlineTimer deadline(10000);
    while (Frame().GetFiles().IsSaving() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asks the state again instead of the deadline, so a save that ends just as time runs out
    // still counts as done.
    return !Frame().GetFiles().IsSaving();
}

// The hooks are copied in the initialiser list, before the body overwrites them; the destructor
// needs that copy.
AppTest::AppTest() : m_savedEditors(Editors())
{
    // Every message records whether the jumper could see the program when it was shown.
    fake.messages.probe = [this] { return app != nullptr && app->GetMainFrame()->isVisible(); };
    // The editors are tested on their own; here they end at once, the settings' ones with OK and
    // nothing changed (a new book is kept), the others as if cancelled, and a test that needs
    // more puts its own stand-in in place.
    Editors().userProfile = [](CAppContext&, bool) { return true; };
    Editors().equipments = [](CAppContext&) { return true; };
    Editors().preferences = [](CAppContext&) { return true; };
    Editors().jumpEditor = [](CAppContext&, const CJump*, bool) { return false; };
    Editors().jumpProfile = [](CAppContext&, const CJump*) { return false; };
    Editors().statistics = [](CAppContext&) { return false; };
}

AppTest::~AppTest()
{
    app.reset();
    platform::ClearModalSteps();
    Editors() = m_savedEditors;
    Pump();
}

void AppTest::Start(const QStringList& arguments, bool keepSplash)
{
    app = std::make_unique<CLogbookApp>(false);
    app->InitInstance(arguments);
    if (!keepSplash) {
        CSplashWnd::HideSplashScreen(true);
        Pump();
    }
}

std::u16string AppTest::PathOf(const QString& name) const
{
    return dir.filePath(name).toStdU16String();
}

std::u16string AppTest::CopyFixture(const QString& name)
{
    const QString copy = dir.filePath(name);
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(FixturePath(name), copy));
    return copy.toStdU16String();
}

std::u16string AppTest::WriteFile(const QString& name, const std::string& content)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by size and without text translation, so content may hold zero bytes and keeps its
    // line endings.
    file.write(content.data(), static_cast<qint64>(content.size()));
    return PathOf(name);
}

std::u16string AppTest::UseLogbook(const std::vector<TestJump>& jumps, const std::string& settings, const QString& name)
{
    const std::u16string path = WriteFile(name, LogbookXml(jumps, settings));
    fake.profile.WriteString(u"General", u"LastFile", path);
    return path;
}

int AppTest::UseGeneratedLogbook(const GeneratorOptions& options, const QString& name,
                                 const std::function<void(CLogbook&)>& more)
{
    CFiledBook book;
    GenerateLogbook(book, options);
    // Read before more runs, so jumps added there do not change the returned number.
    const int lastGenerated = book.GetLastNumber();
    if (more) {
        more(book);
    }
    const std::u16string path = PathOf(name);
    EXPECT_TRUE(book.file.SaveAs(path));
    fake.profile.WriteString(u"General", u"LastFile", path);
    return lastGenerated;
}

// A failed ASSERT leaves this method only; the calling test goes on.
void AppTest::Click(int command) const
{
    CVxButton* button = Button(command);
    ASSERT_NE(button, nullptr) << command;
    ASSERT_TRUE(button->isVisible()) << command;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

int AppTest::RowCount() const
{
    return List().model()->rowCount();
}

QModelIndex AppTest::Cell(int row, int column) const
{
    return List().model()->index(row, column);
}

QRect AppTest::RowRect(int row) const
{
    const QRect first = List().visualRect(Cell(row, 0));
    const QRect last = List().visualRect(Cell(row, List().model()->columnCount() - 1));
    return first.united(last);
}

std::vector<std::string> AppTest::Rows() const
{
    std::vector<std::string> rows;
    for (int i = 0; i < RowCount(); ++i) {
        const auto text = [&](int column) { return Cell(i, column).data().toString(); };
        rows.push_back((text(0) + u'|' + text(1) + u'|' + text(2)).toStdString());
    }
    return rows;
}

void AppTest::SelectRow(int row) const
{
    const QModelIndex cell = Cell(row);
    ASSERT_TRUE(cell.isValid());
    List().selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace apptest
