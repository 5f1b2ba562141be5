/*
 * Puts a message on a widget that covers the device screen and holds the caller in a nested event
 * loop until there is an answer. Show and Ask both lead to CQtMessageBox::Run, which beeps, builds
 * the overlay on the stack, hands it to the screen and enters the overlay's own Run. A click on a
 * button or the Escape key ends in Finish, which stores the answer and stops the loop. The overlay
 * is taken off the screen before it goes out of scope.
 */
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
    CMessageOverlay(std::u16string_view caption, std::u16string_view text, MessageIcon icon, MessageButtons buttons,
                    const MessageLabels& labels)
    {
        setObjectName(QStringLiteral("messageBox"));
        m_box = new QFrame(this);
        m_box->setObjectName(QStringLiteral("messagePanel"));
        m_box->setFrameShape(QFrame::Box);
        // A child widget paints no background of its own unless asked to; without this the white
        // set below would not fill the panel.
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
        // Keeps a "<" or "&" in the message as written; by default a label decides for itself
        // whether its text is rich text.
        m_text->setTextFormat(Qt::PlainText);
        body->addWidget(m_text, 1);
        layout->addLayout(body);

        auto* row = new QBoxLayout(QBoxLayout::LeftToRight);
        m_row = row;
        row->addStretch(1);
        // An empty label means that the caller has no word of its own for this answer, so the
        // usual one stands.
        const auto word = [](const std::u16string& label, const QString& usual) {
            return label.empty() ? usual : QString::fromStdU16String(label);
        };
        if (buttons == MessageButtons::Ok) {
            AddButton(*row, QStringLiteral("OK"), MessageResult::Ok);
        } else {
            AddButton(*row, word(labels.yes, QStringLiteral("Yes")), MessageResult::Yes);
            QPushButton* no = AddButton(*row, word(labels.no, QStringLiteral("No")), MessageResult::No);
            if (labels.noIsSafe) {
                m_focus = no;
            }
            if (buttons == MessageButtons::YesNoCancel) {
                AddButton(*row, QStringLiteral("Cancel"), MessageResult::Cancel);
            }
        }
        row->addStretch(1);
        layout->addLayout(row);
        // Escape stands for OK on a plain message and for Cancel where there is one, whatever
        // noIsSafe says. A Yes/No question gives No only when labels.noIsSafe is set; otherwise
        // this stays empty and Escape does not close the box.
        m_escape = buttons == MessageButtons::Ok            ? std::optional(MessageResult::Ok)
                   : buttons == MessageButtons::YesNoCancel ? std::optional(MessageResult::Cancel)
                   : labels.noIsSafe                        ? std::optional(MessageResult::No)
                                                            : std::nullopt;
    }

    MessageResult Run()
    {
        // After the screen gave the first button the focus: Enter must not take what loses work.
        if (m_focus != nullptr) {
            m_focus->setFocus(Qt::OtherFocusReason);
        }
        RunNextModalStep(*m_box);
        // The modal step may have answered already. A quit before exec has no effect on a loop
        // started later, so exec would then wait for an answer that had already come.
        if (!m_result) {
            m_loop.exec();
        }
        return m_result.value_or(MessageResult::Ok);
    }

protected:
    void resizeEvent(QResizeEvent*) override { Place(); }

    void Place()
    {
        // An overlay 240 wide leaves 220 for the box; the lower bound keeps a tiny overlay from
        // giving a negative width.
        const int width = std::max(0, this->width() - 2 * kMargin);
        // Answers that do not fit side by side stand one above the other, each wide enough for its words.
        int row = 0;
        for (const QPushButton* button : m_box->findChildren<QPushButton*>()) {
            row += button->sizeHint().width() + m_row->spacing();
        }
        const QMargins margins = m_box->layout()->contentsMargins();
        // The sum holds one spacing more than there are gaps, so one is taken off. A box of 220
        // with side margins of 6 has room for 208: three answers of 80 with gaps of 6 need 252 and
        // are stacked, two need 166 and stay in a row. This comes before the height is measured,
        // because stacking makes the box taller.
        m_row->setDirection(row - m_row->spacing() > width - margins.left() - margins.right()
                                ? QBoxLayout::TopToBottom
                                : QBoxLayout::LeftToRight);
        m_box->setFixedWidth(width);
        // The whole box: its layout and the frame around it, which takes from the width as well.
        const int height = std::min(m_box->layout()->totalHeightForWidth(width), this->height() - 2 * kMargin);
        // The layout's minimum wins over the limit set by the screen, so the contents are not
        // squeezed below it.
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

    QPushButton* AddButton(QBoxLayout& row, const QString& text, MessageResult result)
    {
        auto* button = new QPushButton(text, m_box);
        button->setMinimumWidth(56);
        // Outside a QDialog a push button ignores Enter unless it is auto-default; with this,
        // Enter presses the button that has the focus.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, result] { Finish(result); });
        row.addWidget(button);
        return button;
    }

    void Finish(MessageResult result)
    {
        m_result = result;
        m_loop.quit();
    }

    QFrame* m_box = nullptr;
    QLabel* m_text = nullptr;
    QBoxLayout* m_row = nullptr;
    QEventLoop m_loop;
    std::optional<MessageResult> m_result;
    std::optional<MessageResult> m_escape;
    // Set only when No is the safe answer; while null, Run leaves the focus where it is. The
    // button belongs to m_box.
    QPushButton* m_focus = nullptr;
};

} // namespace

CQtMessageBox::CQtMessageBox(CDeviceScreen& screen) : m_screen(&screen) {}

MessageResult CQtMessageBox::Show(std::u16string_view text, MessageIcon icon, MessageButtons buttons)
{
    return Run(text, icon, buttons, {});
}

MessageResult CQtMessageBox::Ask(std::u16string_view text, MessageButtons buttons, const MessageLabels& labels)
{
    return Run(text, MessageIcon::Question, buttons, labels);
}

MessageResult CQtMessageBox::Run(std::u16string_view text, MessageIcon icon, MessageButtons buttons,
                                 const MessageLabels& labels)
{
    Beep(icon == MessageIcon::Error ? BeepSound::Error : BeepSound::Simple);
    const std::u16string caption = m_screen != nullptr ? m_screen->GetCaption() : std::u16string(u"Ventari");
    CMessageOverlay overlay(caption.empty() ? std::u16string(u"Ventari") : caption, text, icon, buttons, labels);
    if (m_screen != nullptr) {
        m_screen->ShowOverlay(overlay);
    } else {
        // With the screen gone the overlay is a window of its own, so it needs a size and its own
        // modality.
        overlay.resize(CDeviceScreen::ShortSide, CDeviceScreen::LongSide);
        overlay.setWindowModality(Qt::ApplicationModal);
        overlay.show();
    }
    const MessageResult result = overlay.Run();
    // Tested again, because the screen may have been destroyed while the nested loop ran.
    if (m_screen != nullptr) {
        m_screen->HideOverlay(overlay);
    }
    return result;
}

} // namespace platform
