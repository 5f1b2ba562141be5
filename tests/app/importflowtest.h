#pragma once

// The import of GPS recordings in the real program, for the window tests and the pictures: a
// program with a small log book open, and the review run with a step once it has read everything.

#include "app/dlgtrackimport.h"
#include "apptest.h"
#include "platform/qt/modalwindow.h"
#include "screenshots.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <string>

namespace importtest
{

using namespace apptest;

inline std::string Track(const std::string& name)
{
    return std::string(VENTARI_TRACK_FIXTURES) + "/" + name;
}

class ImportFlow : public AppTest
{
protected:
    void StartWithBook()
    {
        fake.timeZone.standardMinutes = 60;
        fake.timeZone.europeanSummerTime = true;
        UseLogbook({{1, "2024-05-01", "Gliwice", true}, {2, "2024-05-02", "Gliwice", true}});
        Start();
    }

    // Runs the review the action opens: waits for the reading to end, then the step.
    // reading, when given, runs first while the recordings are still being read.
    void Review(const std::function<void()>& action, const std::function<void(CDlgTrackImport&)>& step,
                const std::function<void(CDlgTrackImport&)>& reading = {})
    {
        bool ran = false;
        platform::QueueModalStep([&](QWidget& modal) {
            auto* dialog = qobject_cast<CDlgTrackImport*>(&modal);
            // A failed assertion returns early: the review is closed all the same, or the test would
            // wait for it for ever.
            const auto close = qScopeGuard([&modal] {
                if (auto* open = qobject_cast<CDlgTrackImport*>(&modal); open != nullptr && open->IsRunning()) {
                    open->EndModal(platform::IDCANCEL);
                }
            });
            ASSERT_NE(dialog, nullptr) << "the review opens";
            QElapsedTimer clock;
            clock.start();
            if (reading) {
                while (dialog->GetList()->topLevelItemCount() < 3 && dialog->IsReading()) {
                    Pump(1);
                }
                ASSERT_TRUE(dialog->IsReading()) << "the reading ended before it could be seen";
                reading(*dialog);
            }
            while (dialog->IsReading() && clock.elapsed() < 20000) {
                Pump(5);
            }
            ASSERT_FALSE(dialog->IsReading());
            ran = true;
            step(*dialog);
        });
        action();
        Pump();
        EXPECT_TRUE(ran);
        platform::ClearModalSteps();
    }

    // copies of one recording in a folder of the test, enough to take a while to read.
    std::string ManyCopies(const std::string& name, int copies)
    {
        const std::string folder = dir.filePath(QStringLiteral("many")).toStdString();
        std::filesystem::create_directories(folder);
        for (int i = 0; i < copies; ++i) {
            std::filesystem::copy_file(Track(name), folder + "/" + std::to_string(1000 + i) + ".CSV",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return folder;
    }

    static QString Summary(const CDlgTrackImport& dialog)
    {
        return static_cast<QLabel*>(dialog.GetDlgItem(CDlgTrackImport::SummaryId))->text();
    }

    void Save(const QString& name)
    {
        Pump();
        Frame().UpdateCommandUI();
        const QString orientation = Frame().IsLandscape() ? QStringLiteral("landscape") : QStringLiteral("portrait");
        const QString file = ScreenshotFolder() + QStringLiteral("/app-") + name + u'-' + orientation + ".png";
        EXPECT_TRUE(Frame().grab().toImage().save(file)) << file.toStdString();
    }
};

} // namespace importtest
