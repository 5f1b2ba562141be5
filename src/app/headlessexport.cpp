/*
 * Draws a book's log pages as a PDF without showing a window. The arguments are parsed first, then
 * a Qt application is set up on the offscreen platform, the book is opened, its pages are built
 * and drawn into memory, and the finished bytes are written to the target. Each stage that fails
 * ends the run with its own report and exit status, so nothing is written unless the drawing
 * succeeded.
 */
#include "app/headlessexport.h"

#include "exchange/exportfile.h"
#include "exchange/exportoptions.h"
#include "exchange/logpages.h"
#include "exchange/shownstream.h"
#include "logprint/logpagepainter.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"

#include <QGuiApplication>
#include <cstdio>
#include <iostream>

int RunHeadlessExport(const std::vector<std::string>& args)
{
    CShownTextStream out(std::cout);
    CShownTextStream err(std::cerr);
    CCliIo io{out, err, std::cout};
    CExportOptions options;
    std::string problem;
    // Arguments that parse well but name no PDF leave problem empty, and the message then falls
    // back to the fixed text.
    if (!ParseExportOptions(args, options, problem) || !options.pdf) {
        return UsageError(io,
                          "export: " + (problem.empty() ? std::string("the program draws --pdf FILE only") : problem));
    }

    // Fonts and the PDF writer need an application object, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about the missing desktop (no runtime folder, no screen) are no news here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::fprintf(stderr, "ventari: %s\n", message.toLocal8Bit().constData());
        }
    });
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are static
    // rather than temporaries.
    static int argc = 1;
    static char name[] = "ventari";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    CPreferences preferences;
    CLogbook book;
    CBookFile file(book);
    std::size_t count = 0;
    // The target is checked before the book is opened, so a refused target costs no reading.
    if (!CheckExportOptionsTarget(options, io) || !OpenExportBook(options, file, preferences, io, count)) {
        return kCliRefused;
    }
    const LogPages pages =
        BuildLogPages(book, preferences, {.range = ExportRange(options), .name = platform::Utf8ToUtf16(options.name)});
    // No paper option follows the locale, "letter" gives Letter, and any other value gives A4.
    const LogPaper paper = options.paper.empty()       ? GetLocalePaper()
                           : options.paper == "letter" ? LogPaper::Letter
                                                       : LogPaper::A4;
    const QString title = options.name.empty() ? QString::fromStdU16String(LoadString(strings::PageTitle))
                                               : QString::fromStdString(options.name);
    LogPrintResult result = LogPrintResult::Failed;
    const QByteArray pdf = MakeLogPdf(pages, paper, title, {}, result);
    // Starts out as a failure, so a drawing that does not end in Done skips the write and is
    // reported below like a failed write.
    ExportResult written{ExportProblem::System, 0};
    if (result == LogPrintResult::Done) {
        written =
            WriteExportFile(platform::Utf8ToUtf16(*options.pdf),
                            std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())), file.GetPath());
    }
    if (!written) {
        ReportExportProblem(io, written, *options.pdf);
        return kCliRefused;
    }
    io.out << DescribeExport(count, pages.pages.size(), *options.pdf) << "\n";
    return kCliOk;
}
