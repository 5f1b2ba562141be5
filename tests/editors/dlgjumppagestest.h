#pragma once

// What the tests of the jump editor's Info, Note and Signature pages share: a log book of jumps
// written as file elements, the real jump sheet run on a new or stored jump, and the stylus.

#include "editors/dlgjump.h"
#include "editortest.h"
#include "model/preferences.h"

#include <QPoint>
#include <QString>
#include <ostream>
#include <string>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class CSignatureCtrl;
class QComboBox;

class JumpPagesTest : public EditorTest
{
protected:
    // A jump element: number, its date on the 1st of June 2008 plus number days, and children.
    static std::string JumpElement(int number, const std::string& children = {});
    // A note element holding markup as the jump stores it.
    static std::string NoteElement(std::u16string_view markup);
    // A signature element of a signer with id (may be empty) and one short line.
    static std::string SignatureElement(const std::string& name, const std::string& id);

    // The jump of that number in book; fails the test when there is none.
    static const CJump* Find(const CLogbook& book, int number);

    // Shows a page of the tabbed sheet by tapping its tab.
    static void ShowTab(CDlgJump& sheet, int index);
    // Walks a new jump's sheet forward to the page as the user does, with no time and no wind.
    void Forward(CDlgJump& sheet, int index);

    static QStringList Entries(const QComboBox* combo);
    static bool HasFocus(const QWidget* control);

    // A stroke through points (the ink's own pixels, its frame included), as the stylus reports it.
    static void Stroke(CSignatureCtrl& ink, const std::vector<QPoint>& points);

    CPreferences preferences;
    CLogbook book;
};
