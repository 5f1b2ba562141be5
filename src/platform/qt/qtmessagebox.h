#pragma once

// Message boxes drawn inside the device screen, centred on it: icon, text and the buttons "OK",
// "Yes" and "No", or "Yes", "No" and "Cancel" (a question's Yes and No may carry words of their
// own). Show returns once a button is pressed.

#include "platform/core/services.h"

#include <QPointer>

namespace platform
{

class CDeviceScreen;

class CQtMessageBox final : public IMessageBox
{
public:
    explicit CQtMessageBox(CDeviceScreen& screen);

    MessageResult Show(std::u16string_view text, MessageIcon icon, MessageButtons buttons) override;
    MessageResult Ask(std::u16string_view text, MessageButtons buttons, const MessageLabels& labels) override;

private:
    MessageResult Run(std::u16string_view text, MessageIcon icon, MessageButtons buttons, const MessageLabels& labels);

    QPointer<CDeviceScreen> m_screen;
};

} // namespace platform
