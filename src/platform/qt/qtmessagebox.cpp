#include "platform/qt/qtmessagebox.h"

#include "platform/qt/beep.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/fonts.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/qstrings.h"

#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

namespace platform
{

namespace
{

constexpr int kMargin = 10; // between the box and the screen's edges

// Covers the screen so that nothing beneath takes a tap, and keeps the box centred on it.
class CMessageOverlay final : public QWidget
{
public:
    CMessageOverlay(std::u16string_view caption, std::u16string_view text, MessageIcon icon, MessageButtons buttons)
    {
        setObjectName(QStringLiteral("messageBox"));
        m_box = new QFrame(this);
        m_box->setObjectName(QStringLiteral("messagePanel"));
        m_box->setFrameShape(QFrame::Box);
        m_box->setAutoFillBackground(true);
        QPalette palette = m_box->palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_box->setPalette(palette);

        auto* layout = new QVBoxLayout(m_box);
        layout->setContentsMargins(6, 4, 6, 6);
        layout->setSpacing(6);
        auto* title = new QLabel(platform::ToQString(caption), m_box);
        title->setFont(MakeFont(u"Tahoma", 11, true));
        layout->addWidget(title);

        auto* body = new QHBoxLayout;
        body->setSpacing(8);
        auto* iconLabel = new QLabel(m_box);
        iconLabel->setObjectName(QStringLiteral("messageIcon"));
        iconLabel->setPixmap(style()->standardIcon(StyleIcon(icon)).pixmap(24, 24));
        iconLabel->setProperty("messageIcon", static_cast<int>(icon));
        body->addWidget(iconLabel, 0, Qt::AlignTop);
        m_text = new QLabel(platform::ToQString(text), m_box);
        m_text->setObjectName(QStringLiteral("messageText"));
        m_text->setWordWrap(true);
        m_text->setTextFormat(Qt::PlainText);
        body->addWidget(m_text, 1);
        layout->addLayout(body);

        auto* row = new QHBoxLayout;
        row->addStretch(1);
        if (buttons == MessageButtons::YesNo) {
            AddButton(*row, QStringLiteral("Yes"), MessageResult::Yes);
            AddButton(*row, QStringLiteral("No"), MessageResult::No);
        } else {
            AddButton(*row, QStringLiteral("OK"), MessageResult::Ok);
        }
        row->addStretch(1);
        layout->addLayout(row);
        m_escape = buttons == MessageButtons::Ok ? std::optional(MessageResult::Ok) : std::nullopt;
    }

    MessageResult Run()
    {
        RunNextModalStep(*m_box);
        if (!m_result) {
            m_loop.exec();
        }
        return m_result.value_or(MessageResult::Ok);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int width = std::max(0, this->width() - 2 * kMargin);
        m_box->setFixedWidth(width);
        const int height = std::min(m_box->layout()->heightForWidth(width), this->height() - 2 * kMargin);
        m_box->setFixedHeight(std::max(height, m_box->layout()->minimumSize().height()));
        m_box->move((this->width() - m_box->width()) / 2, (this->height() - m_box->height()) / 2);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && m_escape) {
            Finish(*m_escape);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    static QStyle::StandardPixmap StyleIcon(MessageIcon icon)
    {
        switch (icon) {
        case MessageIcon::Error:
            return QStyle::SP_MessageBoxCritical;
        case MessageIcon::Information:
            return QStyle::SP_MessageBoxInformation;
        case MessageIcon::Question:
            return QStyle::SP_MessageBoxQuestion;
        }
        return QStyle::SP_MessageBoxInformation;
    }

    void AddButton(QHBoxLayout& row, const QString& text, MessageResult result)
    {
        auto* button = new QPushButton(text, m_box);
        button->setMinimumWidth(56);
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, result] { Finish(result); });
        row.addWidget(button);
    }

    void Finish(MessageResult result)
    {
        m_result = result;
        m_loop.quit();
    }

    QFrame* m_box = nullptr;
    QLabel* m_text = nullptr;
    QEventLoop m_loop;
    std::optional<MessageResult> m_result;
    std::optional<MessageResult> m_escape;
};

} // namespace

CQtMessageBox::CQtMessageBox(CDeviceScreen& screen) : m_screen(&screen) {}

MessageResult CQtMessageBox::Show(std::u16string_view text, MessageIcon icon, MessageButtons buttons)
{
    Beep(icon == MessageIcon::Error ? BeepSound::Error : BeepSound::Simple);
    const std::u16string caption = m_screen != nullptr ? m_screen->GetCaption() : std::u16string(u"Ventari");
    CMessageOverlay overlay(caption.empty() ? std::u16string(u"Ventari") : caption, text, icon, buttons);
    if (m_screen != nullptr) {
        m_screen->ShowOverlay(overlay);
    } else {
        overlay.resize(CDeviceScreen::ShortSide, CDeviceScreen::LongSide);
        overlay.setWindowModality(Qt::ApplicationModal);
        overlay.show();
    }
    const MessageResult result = overlay.Run();
    if (m_screen != nullptr) {
        m_screen->HideOverlay(overlay);
    }
    return result;
}

} // namespace platform
