/*
 * Moves jumps between the log book and files or the printer, each command running from its checks
 * through its dialogs to the result. The exports ask for a path first and let its ending choose
 * the format. Tables and tracks are written straight away, while PDF and print pages are laid out
 * first and then drawn as a job under RunPages, which reports a failure once the job is over. A
 * table import reads the whole file into memory, parses it and leaves the decision to a review
 * dialog. Cancelling a dialog returns false without a message.
 */
#include "app/exchangecommands.h"

#include "app/appcontext.h"
#include "app/bookfiles.h"
#include "app/dlgcsvimport.h"
#include "app/dlgexport.h"
#include "app/dlgprogress.h"
#include "exchange/csvexport.h"
#include "exchange/exportfile.h"
#include "exchange/logpages.h"
#include "model/bookfile.h"
#include "model/preferences.h"
#include "platform/core/services.h"
#include "platform/core/textconv.h"
#include "platform/core/uiservices.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/qstrings.h"
#include "resources/stringtable.h"
#include "track/trackexport.h"
#include "values/numbers.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

using platform::ToQString;

namespace
{

// 256 MiB, kept in 64 bits to compare directly with QFile::size(); shifted right by 20 it gives
// the 256 shown in the message.
constexpr qint64 kMaxTableBytes = 256LL * 1024 * 1024;

void ShowError(const std::u16string& text)
{
    platform::MessageBox().Show(text, platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

// Only the last suffix is dropped, so a book at "club.2024.abc" gives "club.2024". A path without
// a base name, such as an empty one, falls back to "Jumps", so a suggested file name never starts
// with the dot.
std::u16string BookStem(const CBookFile& file)
{
    const QString stem = QFileInfo(ToQString(file.GetPath())).completeBaseName();
    return stem.isEmpty() ? u"Jumps" : stem.toStdU16String();
}

// The format follows the ending of the returned path in either case: "a.PDF" is a PDF, while any
// other ending makes ExportJumps write a table.
bool IsPdfPath(const std::u16string& path)
{
    return ToQString(path).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// ExportJumps and PrintJumps end silently when this is false. The book needs a path as well as
// jumps, since the suggested name and the check of the export target are based on it.
bool CanExport(CAppContext& frame)
{
    return frame.GetBookFile().HasPath() && !frame.GetLogbook().GetJumps().empty();
}

// A name entered in the options wins over the book's file name; with neither, the page title
// stands alone. The result names both the PDF and the print job.
std::u16string DocumentTitle(const CDlgExport& options, const CBookFile& file)
{
    std::u16string title = LoadString(strings::PageTitle);
    if (!options.GetName().empty()) {
        title += u" \u2013 " + options.GetName();
    } else if (file.HasPath()) {
        title += u" \u2013 " + BookStem(file);
    }
    return title;
}

// Draws the pages on the worker of a progress window; false when the user stopped it or it failed.
bool RunPages(CAppContext& frame, unsigned caption, const CDlgProgress::Job& job,
              const std::function<std::u16string()>& failure)
{
    CDlgProgress progress(&frame.GetWindow(), LoadString(caption), job);
    progress.RunModal();
    // The text is fetched only now because the job may have set the reason while it ran. A run the
    // user stopped returns false without a message.
    if (progress.GetResult() == LogPrintResult::Failed) {
        ShowError(failure());
    }
    return progress.GetResult() == LogPrintResult::Done;
}

// The file an export goes to, beside the book, where the book's own dialogs start too.
bool AskExportPath(CAppContext& frame, std::u16string filter, std::u16string extension, const std::u16string& stem,
                   std::u16string& path)
{
    platform::FileDialogRequest request;
    request.filter = std::move(filter);
    // Must come before the next line, which moves extension away; the other way round the
    // suggested name could lose its ending.
    request.initialName = stem + u"." + extension;
    request.defaultExtension = std::move(extension);
    request.options = platform::FileDialogOption::OverwritePrompt | platform::FileDialogOption::HideReadOnly |
                      platform::FileDialogOption::PathMustExist;
    request.initialFolder = frame.GetFiles().DialogRequest().initialFolder;
    return platform::FileDialogs().GetSaveFileName(request, path);
}

} // namespace

bool ExportJumpTrack(CAppContext& frame, const CJump& jump)
{
    const CTrackExport track = MakeTrackExport(jump);
    // A jump without a track ends here before any dialog, and without a message.
    if (!track.HasTrack()) {
        return false;
    }
    std::u16string path;
    if (!AskExportPath(frame, u"Google Earth (*.kml)|*.kml|GPS exchange format (*.gpx)|*.gpx|", u"kml",
                       BookStem(frame.GetBookFile()) + u" " + platform::Utf8ToUtf16(track.name), path)) {
        return false;
    }
    // Only a last suffix of gpx, in either case, selects GPX; anything else, including no suffix,
    // is written as KML.
    const bool gpx = QFileInfo(ToQString(path)).suffix().compare(QStringLiteral("gpx"), Qt::CaseInsensitive) == 0;
    const std::string bytes = gpx ? WriteTrackGpx({track}) : WriteTrackKml({track});
    const ExportResult written = WriteExportFile(path, bytes, frame.GetBookFile().GetPath());
    if (!written) {
        ShowError(DescribeExportProblem(written, ToQString(path).toStdU16String()));
        return false;
    }
    return true;
}

bool ExportJumps(CAppContext& frame)
{
    CLogbook& book = frame.GetLogbook();
    if (!CanExport(frame)) {
        return false;
    }
    std::u16string path;
    if (!AskExportPath(frame, u"Table for spreadsheets (*.csv)|*.csv|PDF log pages (*.pdf)|*.pdf|", u"csv",
                       BookStem(frame.GetBookFile()), path)) {
        return false;
    }

    const bool pdf = IsPdfPath(path);
    CDlgExport options(&frame.GetWindow(), book, pdf ? CDlgExport::Target::Pdf : CDlgExport::Target::Table);
    if (options.RunModal() != platform::IDOK) {
        return false;
    }
    const std::u16string shownPath = ToQString(path).toStdU16String();
    if (!pdf) {
        // The table is made and written on the calling thread, with a wait cursor instead of the
        // progress window.
        platform::CWaitCursor wait;
        const std::string bytes =
            ExportCsv(book, frame.GetPreferences(), {.range = options.GetRange(), .forExcel = options.IsForExcel()});
        const ExportResult written = WriteExportFile(path, bytes, frame.GetBookFile().GetPath());
        if (!written) {
            ShowError(DescribeExportProblem(written, shownPath));
            return false;
        }
        return true;
    }
    // Refused before the pages are drawn; the write checks again.
    if (const ExportResult checked = CheckExportTarget(path, frame.GetBookFile().GetPath()); !checked) {
        ShowError(DescribeExportProblem(checked, shownPath));
        return false;
    }

    LogPages pages;
    {
        // The inner block ends the wait cursor before the progress window opens. The pages are
        // laid out from the book here, so the drawing job works on finished pages and does not
        // read the book.
        platform::CWaitCursor wait;
        pages = BuildLogPages(book, frame.GetPreferences(), {.range = options.GetRange(), .name = options.GetName()});
    }
    const QString title = ToQString(DocumentTitle(options, frame.GetBookFile()));
    const LogPaper paper = options.GetPaper();
    const std::u16string bookPath = frame.GetBookFile().GetPath();
    // Starts as a failure so that DescribeExportProblem has a problem to describe when drawing
    // fails before anything was written.
    ExportResult written{ExportProblem::System, 0};
    return RunPages(
        frame, strings::ExportCaption,
        [&](const std::function<bool(int, int)>& onPage) {
            // MakeLogPdf reports through result. The lambda captures locals by reference, so the
            // job must be over before this function returns.
            LogPrintResult result = LogPrintResult::Failed;
            const QByteArray bytes = MakeLogPdf(pages, paper, title, onPage, result);
            // The file is written only after all pages are drawn, so stopping or failing during
            // the drawing leaves the target untouched.
            if (result == LogPrintResult::Done) {
                written = WriteExportFile(
                    path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), bookPath);
                // A failed write becomes a failed job, which makes RunPages show the reason held
                // in written.
                result = written ? LogPrintResult::Done : LogPrintResult::Failed;
            }
            return result;
        },
        [&] { return DescribeExportProblem(written, shownPath); });
}

bool PrintJumps(CAppContext& frame)
{
    CLogbook& book = frame.GetLogbook();
    if (!CanExport(frame)) {
        return false;
    }
    CDlgExport options(&frame.GetWindow(), book, CDlgExport::Target::Printer);
    if (options.RunModal() != platform::IDOK) {
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Letter or A4 by locale is just the starting choice; the print dialog works on this same
    // printer and can change it.
    printer.setPageSize(QPageSize(GetLocalePaper() == LogPaper::Letter ? QPageSize::Letter : QPageSize::A4));
    // Puts the painting origin at the corner of the paper instead of the printable area, so the
    // page layout has to provide the margins itself.
    printer.setFullPage(true);
    printer.setDocName(ToQString(DocumentTitle(options, frame.GetBookFile())));
    QPrintDialog dialog(&printer, &frame.GetWindow());
    // The range was chosen already; the pages go out whole.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    platform::RunNextModalStep(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Laid out only after the print dialog was accepted, so cancelling costs no work.
    LogPages pages;
    {
        platform::CWaitCursor wait;
        pages = BuildLogPages(book, frame.GetPreferences(), {.range = options.GetRange(), .name = options.GetName()});
    }
    return RunPages(
        frame, strings::PrintCaption,
        [&](const std::function<bool(int, int)>& onPage) { return PaintLogPages(printer, pages, onPage); },
        [] { return LoadString(strings::PrintError); });
}

bool ImportTableFile(CAppContext& frame, const std::u16string& path)
{
    CLogbook& book = frame.GetLogbook();
    // Unlike the exports this needs only a path: a book without jumps can take an import.
    if (!frame.GetBookFile().HasPath()) {
        return false;
    }
    // Declared outside the block because the review uses it after the file, its bytes and the wait
    // cursor are gone.
    CCsvImport import;
    {
        platform::CWaitCursor wait;
        QFile file(ToQString(path));
        if (!file.open(QIODevice::ReadOnly)) {
            ShowError(LoadString(strings::CsvUnreadable));
            return false;
        }
        // Checked before readAll so that an oversized file is not loaded into memory. A file of
        // exactly 256 MiB still passes.
        if (file.size() > kMaxTableBytes) {
            ShowError(FormatString(strings::ImportTooLarge, IntToText(static_cast<int>(kMaxTableBytes >> 20), true)));
            return false;
        }
        const QByteArray bytes = file.readAll();
        std::u16string message;
        // readAll returns whatever it got and has no failure result of its own; without this check
        // a table cut short by a read error would go on to the review as if whole.
        if (file.error() != QFileDevice::NoError) {
            ShowError(LoadString(strings::CsvUnreadable));
            return false;
        }
        if (!import.Read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), message)) {
            ShowError(message);
            return false;
        }
    }
    // The review is given the bare file name without its folder, and its OK decides the return
    // value.
    CDlgCsvImport review(&frame.GetWindow(), book, import, QFileInfo(ToQString(path)).fileName().toStdU16String());
    return review.RunModal() == platform::IDOK;
}
