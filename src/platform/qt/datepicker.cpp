/*
 * Adapts the toolkit's date picker to the device: its pattern, its calendar's place and its
 * reaction to a tap. SetDatePickerPattern translates a Windows-style date pattern through
 * ToQtDateFormat, which collects literal text and flushes it in Qt's quoting before each field.
 * The other two functions install event filters that act on an event and then let it through, so
 * the toolkit's own handling still runs.
 */
#include "platform/qt/datepicker.h"

#include "platform/core/services.h"
#include "platform/qt/devicescreen.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

namespace platform
{

namespace
{
// Literal text for Qt: letters in quotes, which Qt would read as fields, and a quote as ''.
void FlushLiteral(QString& format, QString& literal)
{
    // Quotes open before a run of letters and close after it: the literal " de " becomes " 'de' ",
    // while dots, blanks and slashes stay bare.
    bool quoted = false;
    for (const QChar c : literal) {
        const bool letter = c.isLetter();
        if (quoted && !letter) {
            format += u'\'';
            quoted = false;
        }
        if (c == u'\'') {
            format += QStringLiteral("''");
            continue;
        }
        if (letter && !quoted) {
            format += u'\'';
            quoted = true;
        }
        format += c;
    }
    if (quoted) {
        format += u'\'';
    }
    // The caller goes on collecting in the same string, so it has to be empty for the next
    // stretch.
    literal.clear();
}

// The toolkit places the calendar below the picker within the desktop's screen; the device
// screen ends long before that, so the calendar is moved in once it shows.
class CCalendarPlacer final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            MoveOnScreen(*static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    static void MoveOnScreen(QWidget& popup)
    {
        CDeviceScreen* screen = CDeviceScreen::Current();
        QGraphicsProxyWidget* shown = popup.graphicsProxyWidget();
        QGraphicsProxyWidget* surface = screen != nullptr ? screen->GetSurface()->graphicsProxyWidget() : nullptr;
        // Both must be embedded in a graphics scene for their rectangles to be comparable;
        // otherwise the calendar stays where the toolkit put it.
        if (shown == nullptr || surface == nullptr) {
            return;
        }
        const QRectF bounds = surface->sceneBoundingRect();
        const QRectF at = shown->sceneBoundingRect();
        // The inner min pulls back an overhang on the right, the outer max keeps the left edge
        // inside and wins when both cannot fit. With bounds 0 to 240, a calendar at 200 to 300
        // moves by -60, and one at 0 to 300 stays.
        const qreal dx = std::max(bounds.left() - at.left(), std::min(0.0, bounds.right() - at.right()));
        const qreal dy = std::max(bounds.top() - at.top(), std::min(0.0, bounds.bottom() - at.bottom()));
        if (dx != 0 || dy != 0) {
            shown->moveBy(dx, dy);
        }
    }
};

// The device's date picker selects the field that is tapped, so that digits typed then replace it;
// the toolkit's only puts the caret there and refuses digits typed into a full field.
class CFieldSelector final : public QObject
{
public:
    // The picker owns the filter as its child, so the reference held here does not outlive it.
    explicit CFieldSelector(QDateTimeEdit& picker) : QObject(&picker), m_picker(picker) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The press has already put the caret into the tapped field, so the current section is
            // the one to select.
            m_picker.setSelectedSection(m_picker.currentSection());
        }
        return false;
    }

private:
    QDateTimeEdit& m_picker;
};
} // namespace

QString ToQtDateFormat(std::u16string_view pattern)
{
    QString format;
    QString literal;
    size_t i = 0;
    while (i < pattern.size()) {
        const char16_t c = pattern[i];
        if (c == u'\'') {
            // 'text' is literal, '' a quote.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                literal += u'\'';
                i += 2;
                continue;
            }
            // Inside quotes a doubled quote stands for one quote and does not end the text. If the
            // closing quote is missing, the rest of the pattern is literal and i ends up past the
            // end, which stops the outer loop.
            size_t j = i + 1;
            for (; j < pattern.size(); ++j) {
                if (pattern[j] == u'\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
                        literal += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                literal += QChar(pattern[j]);
            }
            i = j + 1;
            continue;
        }
        if (c != u'd' && c != u'M' && c != u'y') {
            literal += QChar(c);
            ++i;
            continue;
        }
        // A run of the same letter is one field, and its length chooses the form.
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        i += run;
        FlushLiteral(format, literal);
        if (c == u'y') {
            // One or two y give the two-digit year, three or more the four-digit one. Runs of d
            // and M are cut at four, the longest form Qt knows; a fifth letter would start another
            // field.
            format += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else {
            format += QString(static_cast<qsizetype>(std::min<size_t>(run, 4)), QChar(c));
        }
    }
    FlushLiteral(format, literal);
    return format;
}

void SetDatePickerPattern(QDateTimeEdit& picker, std::u16string_view pattern)
{
    std::u16string shown(pattern);
    // An empty pattern means the locale's short date, and the fixed fallback when the locale has
    // none.
    if (shown.empty()) {
        shown = Locale().ShortDatePattern().value_or(std::u16string(kFallbackDatePattern));
    }
    picker.setDisplayFormat(ToQtDateFormat(shown));
}

void KeepCalendarOnScreen(QDateTimeEdit& picker)
{
    // The placer keeps no state, so one object serves every picker. Installing it again on the
    // same calendar does not make it run twice.
    static CCalendarPlacer placer;
    // Qt gives no calendar unless the picker has its calendar popup switched on and shows a date
    // field, so this has to be called after both are set up.
    if (QCalendarWidget* calendar = picker.calendarWidget()) {
        calendar->window()->installEventFilter(&placer);
    }
}

void SelectFieldOnTap(QDateTimeEdit& picker)
{
    // Mouse events in the text go to the inner line edit and not to the picker, so the filter has
    // to sit there.
    if (auto* line = picker.findChild<QLineEdit*>()) {
        line->installEventFilter(new CFieldSelector(picker));
    }
}

} // namespace platform
