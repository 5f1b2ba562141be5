#pragma once

// The shell's "open" verb: the desktop opens the file with the program it chose for its type.

#include "platform/core/uiservices.h"

namespace platform
{

class CQtShell final : public IShell
{
public:
    bool OpenDocument(std::u16string_view path) override;
};

} // namespace platform
