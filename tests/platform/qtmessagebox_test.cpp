/*
 * Drives the Qt message box on a real device screen and checks its answers, layout, focus and
 * keyboard handling. Show and Ask block until the box is answered, so a test queues a step
 * beforehand; it receives the open box, inspects it and has to close it. The fixture supplies an
 * active screen with a focusable view beneath, since focus and key checks depend on both.
 */
#include "platform/qt/devicescreen.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/qtmessagebox.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace
{

// The texts come in the order the buttons are found among the children, and the tests compare that
// order as well.
QStringList ButtonTexts(const QWidget& box)
{
    QStringList texts;
    for (const QPushButton* button : box.findChildren<QPushButton*>()) {
        texts.append(button->text());
    }
    return texts;
}

// Finds a button by its exact text; the result is nullptr when no button carries it.
QPushButton* Button(const QWidget& box, const QString& text)
{
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

class QtMessageBox : public ::testing::Test
{
protected:
    // The message box works on the screen, so screen has to be declared before messages: members
    // are built in the order of their declaration.
    QtMessageBox() : messages(screen)
    {
        screen.SetZoom(1);
        screen.SetCaption(u"Ventari");
        view.setFocusPolicy(Qt::StrongFocus);
        screen.SetMainWindow(&view);
        screen.show();
        screen.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
    }
    // A step left over from a failed test would otherwise run in a later one, holding a pointer to
    // this fixture after its end.
    ~QtMessageBox() override { ClearModalSteps(); }

    // Inside the screen's graphics view the application's focus widget is the view itself.
    QWidget* Focus() const { return screen.GetSurface()->focusWidget(); }

    // A tap in the middle of a control as the desktop delivers it: through the screen's graphics view.
    void Tap(const QWidget& control) const
    {
        auto* graphics = screen.findChild<QGraphicsView*>();
        ASSERT_NE(graphics, nullptr);
        // The point goes from control to surface, from surface to scene and from scene to
        // viewport. Clicking the viewport lets the scene choose the receiver, so whatever lies on
        // top takes the tap; a click sent straight to the control would skip that.
        const QPoint onSurface = control.mapTo(screen.GetSurface(), control.rect().center());
        const QPointF inScene = screen.GetSurface()->graphicsProxyWidget()->mapToScene(QPointF(onSurface));
        QTest::mouseClick(graphics->viewport(), Qt::LeftButton, {}, graphics->mapFromScene(inScene));
    }

    CDeviceScreen screen;
    QLineEdit view; // something beneath that could take the focus
    CQtMessageBox messages;
};

} // namespace

TEST_F(QtMessageBox, QuestionIsAnsweredWithTheButtonPressed)
{
    for (const auto& [button, expected] :
         {std::pair{QStringLiteral("Yes"), MessageResult::Yes}, std::pair{QStringLiteral("No"), MessageResult::No}}) {
        QueueModalStep([this, button](QWidget& box) {
            EXPECT_EQ(ButtonTexts(box), (QStringList{"Yes", "No"}));
            EXPECT_EQ(box.findChild<QLabel*>("messageText")->text(), "Do you want to delete jump number 7?");
            EXPECT_EQ(box.findChild<QLabel*>("messageIcon")->property("messageIcon").toInt(),
                      static_cast<int>(MessageIcon::Question));
            // The overlay exists only while the box is open; the same question after the loop must
            // give false.
            EXPECT_TRUE(screen.HasOverlay());
            QTest::mouseClick(Button(box, button), Qt::LeftButton);
        });
        EXPECT_EQ(messages.Show(u"Do you want to delete jump number 7?", MessageIcon::Question, MessageButtons::YesNo),
                  expected);
    }
    EXPECT_FALSE(screen.HasOverlay());
}

TEST_F(QtMessageBox, BoxIsCentredOnTheScreenInBothOrientations)
{
    for (const bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        QueueModalStep([this](QWidget& box) {
            const QRect onScreen(box.mapTo(screen.GetSurface(), QPoint(0, 0)), box.size());
            const QRect whole(QPoint(0, 0), screen.GetScreenSize());
            EXPECT_TRUE(whole.contains(onScreen));
            // Centres are whole pixels, so an odd difference between screen and box size can shift
            // them by one.
            EXPECT_LE(std::abs(onScreen.center().x() - whole.center().x()), 1);
            EXPECT_LE(std::abs(onScreen.center().y() - whole.center().y()), 1);
            EXPECT_EQ(ButtonTexts(box), QStringList{"OK"});
            // No button was focused by the test: Return works because the box gives its OK button
            // the focus on opening.
            QTest::keyClick(Focus(), Qt::Key_Return);
        });
        EXPECT_EQ(messages.Show(u"Please enter a value for the open height that is less than the exit height.",
                                MessageIcon::Error, MessageButtons::Ok),
                  MessageResult::Ok);
    }
}

TEST_F(QtMessageBox, KeyboardStaysInsideTheBoxAndEscapeOnlyClosesAnOkBox)
{
    view.setFocus();
    QueueModalStep([this](QWidget& box) {
        EXPECT_EQ(Focus(), Button(box, "Yes"));
        std::vector<QWidget*> visited;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(Focus(), Qt::Key_Tab);
            visited.push_back(Focus());
        }
        // Starting from Yes, three Tabs go to No, back to Yes and to No again. The cycle never
        // reaches the line edit beneath, which would accept focus.
        EXPECT_EQ(visited, (std::vector<QWidget*>{Button(box, "No"), Button(box, "Yes"), Button(box, "No")}));
        QTest::keyClick(Focus(), Qt::Key_Escape); // a question needs an answer
        EXPECT_TRUE(box.isVisible());
        QTest::mouseClick(Button(box, "No"), Qt::LeftButton);
    });
    EXPECT_EQ(messages.Show(u"Delete?", MessageIcon::Question, MessageButtons::YesNo), MessageResult::No);
    EXPECT_TRUE(view.hasFocus()); // the focus goes back

    // A box with a single answer can be closed by Escape, which counts as Ok.
    QueueModalStep([this](QWidget&) { QTest::keyClick(Focus(), Qt::Key_Escape); });
    EXPECT_EQ(
        messages.Show(u"Your membership/license will expire 10/31/2008.", MessageIcon::Information, MessageButtons::Ok),
        MessageResult::Ok);
}

TEST_F(QtMessageBox, ControlBeneathTakesNoTapWhileTheBoxItsTapOpenedIsShown)
{
    // A sheet's forward button: its tap refuses the page and shows why.
    QPushButton forward(QStringLiteral("Forward"), &view);
    forward.setGeometry(10, 10, 80, 24);
    forward.show();
    int refusals = 0;
    // The box opens inside the click handler, so the first tap is still being handled while the
    // box waits for its answer.
    QObject::connect(&forward, &QPushButton::clicked, [&] {
        ++refusals;
        messages.Show(u"Please enter a time.", MessageIcon::Error, MessageButtons::Ok);
    });
    QueueModalStep([&](QWidget& box) {
        // A safety net: if the second tap did get through, it would open another box, and this
        // step would close it. The test then fails on the count instead of hanging.
        QueueModalStep([](QWidget& second) { Button(second, "OK")->click(); });
        Tap(forward); // impatient: the box covers the button
        // The tap was swallowed, so the extra step is still queued and has to go before it can
        // meet another box.
        ClearModalSteps();
        Tap(*Button(box, "OK"));
    });
    Tap(forward);
    // Only the first tap reached the button; a second refusal would mean that the overlay let the
    // tap through.
    EXPECT_EQ(refusals, 1);
    EXPECT_FALSE(screen.HasOverlay());
}

TEST_F(QtMessageBox, AnOverlongTextStillLeavesTheButtonOnTheScreen)
{
    // A refused element's message quotes its attributes, which a damaged file can make huge.
    const std::u16string words = [] {
        std::u16string text = u"Parser error: Open Tag: jump, ";
        for (int i = 0; i < 400; ++i) {
            text += u"a" + std::u16string(1, char16_t(u'0' + i % 10)) + u"=\"1\" ";
        }
        return text;
    }();
    // 3000 digits without a space offer no ordinary place to break a line, which tests the width
    // of the box as the other text tests its height.
    const std::u16string unbroken = u"Parser error: Open Tag: jump, n=\"" + std::u16string(3000, u'9') + u"\"";
    for (const auto& text : {words, unbroken}) {
        QueueModalStep([this](QWidget& box) {
            const QRect whole(QPoint(0, 0), screen.GetScreenSize());
            EXPECT_TRUE(whole.contains(QRect(box.mapTo(screen.GetSurface(), QPoint(0, 0)), box.size())));
            QPushButton* ok = Button(box, QStringLiteral("OK"));
            ASSERT_NE(ok, nullptr);
            const QRect button(ok->mapTo(screen.GetSurface(), QPoint(0, 0)), ok->size());
            EXPECT_TRUE(whole.contains(button));
            // Being on the screen is not enough: a layout short of room could squeeze the button
            // flat and still pass the check before.
            EXPECT_GE(ok->height(), 16);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        EXPECT_EQ(messages.Show(text, MessageIcon::Error, MessageButtons::Ok), MessageResult::Ok);
    }
}

TEST_F(QtMessageBox, AQuestionOfThreeAnswersCarriesItsOwnWordsAndEscapeCancels)
{
    // The labels replace the words for Yes and No in that order; the results stay Yes and No, and
    // Cancel keeps its own word.
    const MessageLabels labels{u"Read-only", u"Open anyway"};
    for (const auto& [button, expected] : {std::pair{QStringLiteral("Read-only"), MessageResult::Yes},
                                           std::pair{QStringLiteral("Open anyway"), MessageResult::No},
                                           std::pair{QStringLiteral("Cancel"), MessageResult::Cancel}}) {
        QueueModalStep([this, button](QWidget& box) {
            EXPECT_EQ(ButtonTexts(box), (QStringList{"Read-only", "Open anyway", "Cancel"}));
            EXPECT_EQ(box.findChild<QLabel*>("messageIcon")->property("messageIcon").toInt(),
                      static_cast<int>(MessageIcon::Question));
            // All three fit side by side on the screen.
            const QRect whole(QPoint(0, 0), screen.GetScreenSize());
            for (QPushButton* answer : box.findChildren<QPushButton*>()) {
                EXPECT_TRUE(whole.contains(QRect(answer->mapTo(screen.GetSurface(), QPoint(0, 0)), answer->size())));
                // A button narrower than its size hint would cut off its text, even though it lies
                // on the screen.
                EXPECT_GE(answer->width(), answer->sizeHint().width()) << answer->text().toStdString();
            }
            QTest::mouseClick(Button(box, button), Qt::LeftButton);
        });
        EXPECT_EQ(messages.Ask(u"The log book is open in another Ventari.", MessageButtons::YesNoCancel, labels),
                  expected);
    }
    QueueModalStep([this](QWidget&) { QTest::keyClick(Focus(), Qt::Key_Escape); });
    EXPECT_EQ(messages.Ask(u"Replace?", MessageButtons::YesNoCancel, {}), MessageResult::Cancel);
}

TEST_F(QtMessageBox, EveryLineOfTheTextIsShownInBothOrientations)
{
    // Texts whose last line only just fits: a box one frame too narrow in its reckoning lost it.
    const std::u16string texts[] = {
        u"The log book /home/jumper/Documents/Skydiving/Jumps.vtz is open in another Ventari (process 4711 on "
        u"jumper-laptop, since 10/5/2008 14:03).",
        u"The log book /home/jumper/Documents/Skydiving/Jumps.vtz was changed by another program. Replace that "
        u"version with your changes?",
        u"Please enter a value for the open height that is less than the exit height.",
    };
    for (const bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        for (const std::u16string& text : texts) {
            QueueModalStep([landscape](QWidget& box) {
                auto* label = box.findChild<QLabel*>("messageText");
                // heightForWidth() is the height the wrapped text needs at the label's actual
                // width; a smaller label would cut off the last line.
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << landscape;
                // The last button is Cancel, but any answer would do: the result is ignored, and
                // the box only has to close.
                QTest::mouseClick(box.findChildren<QPushButton*>().last(), Qt::LeftButton);
            });
            messages.Ask(text, MessageButtons::YesNoCancel, {u"Read-only", u"Open anyway"});
        }
    }
}

// A question whose No loses nothing gives No the focus, so that Enter keeps what would be lost,
// and takes Escape for No as well.
TEST_F(QtMessageBox, AQuestionWithASafeNoGivesItTheFocusAndEscape)
{
    // The third field marks No as the harmless answer. Without it a question starts with the focus
    // on Yes and ignores Escape, as the keyboard test shows.
    const MessageLabels labels{u"Discard", u"Keep editing", true};
    QueueModalStep([this](QWidget&) {
        ASSERT_NE(Focus(), nullptr);
        EXPECT_EQ(qobject_cast<QPushButton*>(Focus())->text(), "Keep editing");
        QTest::keyClick(Focus(), Qt::Key_Return);
    });
    EXPECT_EQ(messages.Ask(u"Discard the changes?", MessageButtons::YesNo, labels), MessageResult::No);
    QueueModalStep([this](QWidget&) { QTest::keyClick(Focus(), Qt::Key_Escape); });
    EXPECT_EQ(messages.Ask(u"Discard the changes?", MessageButtons::YesNo, labels), MessageResult::No);
    // The losing answer stays within reach, but it takes a deliberate click and still returns Yes.
    QueueModalStep([](QWidget& box) { QTest::mouseClick(Button(box, "Discard"), Qt::LeftButton); });
    EXPECT_EQ(messages.Ask(u"Discard the changes?", MessageButtons::YesNo, labels), MessageResult::Yes);
}
