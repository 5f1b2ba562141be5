#pragma once

// A user profile page holding one list (licenses, ratings or awards) as the lines of a
// multi-line edit, one entry per line, with the most entries the list may have.

#include "widgets/vxpropertypage.h"

#include <string>
#include <vector>

class CDlgUserPageList : public CVxPropertyPage
{
    Q_OBJECT

public:
    bool ValidatePage(std::u16string& message) override;

    // The edit's text, lines ended by "\r\n".
    std::u16string listText;
    // The trimmed, non-empty lines of listText, once the page has passed its check.
    std::vector<std::u16string> entries;

    // The sheet's text of a stored list: one more line break puts the caret on a fresh line.
    void SetList(const std::u16string& joined);

protected:
    CDlgUserPageList(int templateId, int editId, int maxEntries, unsigned tooManyMessageId);

    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_editId;
    int m_maxEntries;
    unsigned m_tooManyMessageId;
};
