#pragma once

// The wait cursor as the application's override cursor; nested Begin/End pairs show it once.

#include "platform/core/services.h"

namespace platform
{

class CQtWaitCursor final : public IWaitCursor
{
public:
    ~CQtWaitCursor() override;

    void Begin() override;
    void End() override;

private:
    int m_depth = 0;
};

} // namespace platform
