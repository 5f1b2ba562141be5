/*
 * Gives the editor tests a visible device screen, books made from XML fragments, and a way to act
 * inside modal windows. OpenBook and SaveAndReopen go through real files in the fixture's
 * temporary folder. Run queues a step and then blocks in the window's loop, where the step works
 * the controls and the command bar.
 */
#include "editortest.h"

#include "model/bookfile.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/dialogbuilder.h"
#include "resources/stringtable.h"

#include <QFile>
#include <QMetaObject>
#include <QTest>
#include <QToolButton>

using namespace platform;

EditorTest::EditorTest()
{
    screen.SetZoom(1);
    screen.SetCaption(u"Ventari");
    screen.show();
    screen.activateWindow();
    // Keyboard input and focus depend on an active window, so the tests start only once the screen
    // is one.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
}

EditorTest::~EditorTest()
{
    // The queue is not part of the fixture, so a step left over from a failed test would run in
    // the next test's window.
    ClearModalSteps();
}

std::u16string EditorTest::FilePath(const QString& name) const
{
    return folder.filePath(name).toStdU16String();
}

void EditorTest::OpenBook(CLogbook& book, const std::string& settings, const std::string& log)
{
    // Counts on across calls, so a test that opens two books gets two files instead of overwriting
    // the first.
    static int count = 0;
    const QString name = QStringLiteral("book%1.vtl").arg(++count);
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\"><settings>" + settings +
                             "</settings><log>" + log + "</log></vtl>";
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    CBookFile bookFile(book);
    ASSERT_TRUE(bookFile.Open(FilePath(name)));
}

std::unique_ptr<CLogbook> EditorTest::SaveAndReopen(CLogbook& book)
{
    auto reopened = std::make_unique<CLogbook>();
    const std::u16string path = FilePath(QStringLiteral("saved.vtz"));
    EXPECT_TRUE(CBookFile(book).SaveAs(path));
    // Reads through a second file object into an empty book, so nothing held in memory can hide a
    // value that was not written.
    EXPECT_TRUE(CBookFile(*reopened).Open(path));
    return reopened;
}

void EditorTest::QueueStep(std::function<void(QWidget& modal)> step)
{
    QueueModalStep([step = std::move(step)](QWidget& modal) {
        step(modal);
        // Posted, so it runs after the window's loop has seen an end the step made; a window
        // still running then was left open.
        auto* window = qobject_cast<CModalWindow*>(&modal);
        if (window == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            window,
            [window] {
                if (window->IsRunning()) {
                    window->EndModal(IDCANCEL);
                }
            },
            Qt::QueuedConnection);
    });
}

int EditorTest::Run(CModalWindow& window, std::function<void()> step)
{
    // Queued first, because RunModal returns only after the window has ended; its result is the
    // caller's to check.
    QueueStep([step = std::move(step)](QWidget&) { step(); });
    return window.RunModal();
}

QToolButton* EditorTest::Button(int command) const
{
    return screen.GetCommandBar()->FindButton(command);
}

void EditorTest::Click(int command) const
{
    QToolButton* button = Button(command);
    ASSERT_NE(button, nullptr) << command;
    ASSERT_TRUE(button->isEnabled()) << command;
    QTest::mouseClick(button, Qt::LeftButton);
}

QWidget* EditorTest::FindControl(const QWidget& window, int id)
{
    return FindDlgItem(window, id);
}

std::vector<std::u16string> EditorTest::Messages() const
{
    std::vector<std::u16string> texts;
    for (const ShownMessage& message : fake.messages.shown) {
        texts.push_back(message.text);
    }
    return texts;
}

std::u16string EditorTest::Between(int min, int max)
{
    // Builds the expected text from the same string resource, so the tests do not depend on its
    // wording.
    return FormatString(strings::ValueBetween, QString::number(min).toStdU16String(),
                        QString::number(max).toStdU16String());
}
