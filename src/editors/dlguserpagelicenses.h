#pragma once

// The user profile page of the licenses: at most 4.

#include "editors/dlguserpagelist.h"

class CDlgUserPageLicenses : public CDlgUserPageList
{
    Q_OBJECT

public:
    static constexpr int EditId = 1002;
    static constexpr int MaxEntries = 4;

    CDlgUserPageLicenses();
};
