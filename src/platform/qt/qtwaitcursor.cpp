#include "platform/qt/qtwaitcursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform
{

CQtWaitCursor::~CQtWaitCursor()
{
    if (m_depth > 0) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void CQtWaitCursor::Begin()
{
    if (m_depth++ == 0) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

void CQtWaitCursor::End()
{
    // An End without its Begin must not take away a cursor someone else set.
    if (m_depth > 0 && --m_depth == 0) {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace platform
