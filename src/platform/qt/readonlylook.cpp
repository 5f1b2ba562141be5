/*
 * Colours read-only edits through a single event filter on the application, so no edit has to be
 * registered. The filter picks out line edits and both kinds of text edit and sets their Base
 * colour from their current read-only state.
 */
#include "platform/qt/readonlylook.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform
{

namespace
{

class CReadOnlyLook final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polish comes before a widget is first shown and catches edits whose state never changes
        // afterwards; ReadOnlyChange covers later switches.
        if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::Polish) {
            if (auto* line = qobject_cast<QLineEdit*>(watched)) {
                Apply(*line, line->isReadOnly());
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(watched)) {
                // A text edit paints its background in the viewport, so the palette is set there.
                Apply(*plain->viewport(), plain->isReadOnly());
            } else if (auto* rich = qobject_cast<QTextEdit*>(watched)) {
                Apply(*rich->viewport(), rich->isReadOnly());
            }
        }
        return false;
    }

private:
    // Only the enabled groups change: a disabled field keeps the platform's disabled look, so it
    // never looks like one that takes input.
    static void Apply(QWidget& widget, bool readOnly)
    {
        QPalette palette = widget.palette();
        const QPalette defaults = QApplication::palette(&widget);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const bool face = readOnly && group != QPalette::Disabled;
            // Taken from the application's palette, not the widget's own, so an edit made writable
            // again gets its normal background back.
            palette.setColor(group, QPalette::Base, defaults.color(group, face ? QPalette::Button : QPalette::Base));
        }
        widget.setPalette(palette);
    }
};

} // namespace

void InstallReadOnlyLook()
{
    static CReadOnlyLook* look = nullptr;
    // Without an application nothing is remembered, and a later call can still install the filter.
    if (look == nullptr && qApp != nullptr) {
        look = new CReadOnlyLook(qApp);
        qApp->installEventFilter(look);
    }
}

} // namespace platform
