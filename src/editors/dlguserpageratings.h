#pragma once

// The user profile page of the ratings: at most 4.

#include "editors/dlguserpagelist.h"

class CDlgUserPageRatings : public CDlgUserPageList
{
    Q_OBJECT

public:
    static constexpr int EditId = 1005;
    static constexpr int MaxEntries = 4;

    CDlgUserPageRatings();
};
