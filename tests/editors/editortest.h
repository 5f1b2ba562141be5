#pragma once

// What the editor tests share: the device screen with the fake services, log books written to a
// temporary folder and read back, and a modal window run with a step inside it.

#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/modalwindow.h"
#include "typing.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class QToolButton;

class EditorTest : public ::testing::Test
{
protected:
    EditorTest();
    ~EditorTest() override;

    // A log book file of the given settings and log elements (inner XML), opened into book.
    void OpenBook(CLogbook& book, const std::string& settings, const std::string& log = {});
    // Writes the book to its file and reads it into a new one: what is really stored.
    std::unique_ptr<CLogbook> SaveAndReopen(CLogbook& book);
    std::u16string FilePath(const QString& name) const;

    // Runs the window with step inside it; a window the step leaves open is cancelled afterwards.
    int Run(platform::CModalWindow& window, std::function<void()> step);
    // The same for the next modal window some action opens (a dialog opened from a sheet).
    static void QueueStep(std::function<void(QWidget& modal)> step);

    QToolButton* Button(int command) const;
    void Click(int command) const;
    // The control of a window found by id, as the type the test needs.
    template <class T> static T* Control(const QWidget& window, int id)
    {
        return qobject_cast<T*>(FindControl(window, id));
    }
    static QWidget* FindControl(const QWidget& window, int id);

    // The messages shown so far, in order.
    std::vector<std::u16string> Messages() const;
    static std::u16string Between(int min, int max);

    platform::CFakePlatform fake;
    platform::CDeviceScreen screen;
    QTemporaryDir folder;
};
