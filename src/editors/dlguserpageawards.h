#pragma once

// The user profile page of the awards: at most 10.

#include "editors/dlguserpagelist.h"

class CDlgUserPageAwards : public CDlgUserPageList
{
    Q_OBJECT

public:
    static constexpr int EditId = 1006;
    static constexpr int MaxEntries = 10;

    CDlgUserPageAwards();
};
