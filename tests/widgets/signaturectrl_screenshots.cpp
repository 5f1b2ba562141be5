#include "platform/core/fakeservices.h"
#include "platform/qt/devicescreen.h"
#include "resources/bitmaps.h"
#include "screenshots.h"
#include "widgets/signaturectrl.h"
#include "widgets/vxautocompletecombo.h"
#include "widgets/vxbutton.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace
{

void Send(CSignatureCtrl& ink, QEvent::Type type, QPoint pos)
{
    QMouseEvent event(type, QPointF(pos), QPointF(ink.mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ink, &event);
}

// A stroke along f(t) for t in [0, 1], sampled as a stylus reports it: a point every few pixels.
template <typename F> void Write(CSignatureCtrl& ink, F f, int samples)
{
    const auto at = [&](int i) {
        const QPointF p = f(static_cast<double>(i) / samples);
        return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
    };
    Send(ink, QEvent::MouseButtonPress, at(0));
    for (int i = 1; i <= samples; ++i) {
        Send(ink, QEvent::MouseMove, at(i));
    }
    Send(ink, QEvent::MouseButtonRelease, at(samples));
}

void Sign(CSignatureCtrl& ink)
{
    // A capital with a loop, then a run of cursive arches, an underline flourish and a dot.
    Write(
        ink,
        [](double t) {
            return QPointF(14 + 10 * std::sin(t * 3.6) + 18 * t, 14 + 48 * t - 14 * std::sin(t * 6.2) * (1 - t));
        },
        36);
    Write(
        ink,
        [](double t) {
            const double x = 30 + 100 * t;
            return QPointF(x + 5 * std::cos(t * 31), 44 - 12 * std::fabs(std::sin(t * 15.5)) + 4 * std::sin(t * 31));
        },
        90);
    Write(
        ink, [](double t) { return QPointF(18 + 126 * t, 63 - 5 * std::sin(t * 3.1) + 2 * t); }, 30);
    Send(ink, QEvent::MouseButtonPress, QPoint(120, 24));
    Send(ink, QEvent::MouseButtonRelease, QPoint(120, 24));
}

} // namespace

TEST(Screenshots, SignatureInkControl)
{
    CFakePlatform fake;
    CDeviceScreen screen;
    screen.SetZoom(1);
    screen.SetCaption(u"Jump - Signature");
    QWidget page;

    // The Signature page as the jump sheet lays it out: the signer over the ink, both 160 wide.
    page.setAutoFillBackground(true);
    auto* signerLabel = new QLabel(QStringLiteral("Signer"), &page);
    signerLabel->setGeometry(6, 11, 60, 14);
    auto* signer = new CVxAutoCompleteCombo(&page);
    signer->setGeometry(74, 8, 160, 18);
    signer->setEditText(QStringLiteral("Anna Berger, D-12345"));
    auto* inkLabel = new QLabel(QStringLiteral("Signature"), &page);
    inkLabel->setGeometry(6, 36, 60, 14);
    auto* ink = new CSignatureCtrl(&page);
    ink->SetBorder(true);
    ink->setGeometry(74, 34, 160, 80);
    auto* erase = new CVxButton(&page);
    erase->SetIcons(resources::IDI_ERASE, resources::IDI_ERASE_DISABLED, 16, 16);
    erase->SetFocusFrame(false);
    erase->setGeometry(44, 114 - 22, 22, 22);
    QObject::connect(erase, &QAbstractButton::clicked, ink, &CSignatureCtrl::RemoveLastLine);
    ink->SetLinkedButton(erase);
    screen.SetMainWindow(&page);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    Sign(*ink);
    ASSERT_EQ(ink->GetLines().size(), 4u);
    EXPECT_TRUE(erase->isEnabled());

    const QString folder = ScreenshotFolder();
    QApplication::processEvents();
    ASSERT_TRUE(screen.GetSurface()->grab().save(folder + QStringLiteral("/signature-editable.png")));

    // A signed jump: the ink is only shown, on the button face, and there is nothing to erase.
    ink->SetReadOnly(true);
    signer->setEnabled(false);
    erase->hide();
    QApplication::processEvents();
    ASSERT_TRUE(screen.GetSurface()->grab().save(folder + QStringLiteral("/signature-signed.png")));
}
