#pragma once

// Message boxes drawn inside the device screen, centred on it: icon, text and the buttons "OK" or
// "Yes" and "No". Show returns once a button is pressed.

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

private:
    QPointer<CDeviceScreen> m_screen;
};

} // namespace platform
