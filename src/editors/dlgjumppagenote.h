#pragma once

// The jump editor's Note page: the free-text note in an edit that fills the page and takes new
// lines. A note with formatting of its own (an imported jump's) is shown read-only in a display
// of formatted text instead, and is handed back untouched.

#include "platform/qt/htmlview.h"
#include "widgets/vxpropertypage.h"

#include <QPointer>
#include <string>

class CDlgJump;

class CDlgJumpPageNote : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int NoteId = 1224;
    static constexpr int HtmlViewId = 12321;

    CDlgJumpPageNote();

    bool ValidatePage(std::u16string& message) override;

    // The display of a formatted note; null for a plain one and before the page exists.
    platform::CHtmlView* GetHtmlView() const { return m_htmlView; }

    // The stored note does not read as plain text.
    bool noteFormatted = false;
    // The plain text, lines ended by "\r\n"; for a formatted note the stored markup itself.
    std::u16string noteText;

protected:
    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CDlgJump* GetJumpSheet() const;
    void ShowFormatted();
    void LayoutNote();

    QPointer<platform::CHtmlView> m_htmlView;
};
