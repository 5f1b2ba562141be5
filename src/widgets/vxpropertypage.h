#pragma once

// A page of a full-screen property sheet, built from a dialog template. The sheet creates the
// page's controls the first time it shows the page; until then the members keep what the sheet
// filled in. On OK the sheet reads every page's controls into its members and asks the page to
// check them (ValidatePage) before anything is stored.

#include "platform/qt/templatewindow.h"

#include <string>

class CVxPropertySheet;

class CVxPropertyPage : public platform::CTemplateWindow
{
    Q_OBJECT

    friend class CVxPropertySheet;

public:
    explicit CVxPropertyPage(int templateId);

    // The owning sheet, set when the page is added (not owned).
    CVxPropertySheet* GetSheet() const { return m_sheet; }
    // The title on its tab, given when the page is added.
    const std::u16string& GetTitle() const { return m_title; }

    // Checks the members after the controls have been read into them. On refusal fills message
    // (the sheet shows it) and returns false. Default: accepts.
    virtual bool ValidatePage(std::u16string& message);

    // True when min <= value <= max. Otherwise puts the focus on the control, fills message with
    // "Please enter a value between <min> and <max>." and returns false; the sheet shows it.
    bool CheckRange(int controlId, int value, int min, int max, std::u16string& message);

    // Puts the focus on a control. A refused page is shown with the focus where the page put it
    // this way, even when the page was hidden while it was checked.
    void GotoDlgCtrl(int controlId);

protected:
    // The page became the active one (after its controls exist). Default: nothing.
    virtual void OnSetActive();
    // The page is about to be left for another. Default: reads the controls into the members;
    // false (the platform has shown its message) keeps the page.
    virtual bool OnKillActive();
    // The sheet is reset as a whole (Cancel): ends the sheet with Cancel. OnOK ends it with OK, for
    // a page that confirms the sheet by itself; the sheet's own OK goes through CommitChanges.
    virtual void OnOK();
    virtual void OnCancel();

private:
    CVxPropertySheet* m_sheet = nullptr;
    std::u16string m_title;
    int m_focusControl = 0; // the control the last check named, until the page is shown
};
