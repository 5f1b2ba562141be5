#pragma once

// Dialog data exchange between a window's controls (found by id) and its members, in one
// direction per run: loading shows the members, saving reads and checks the controls. A text
// that is no number is refused with the platform's own message, the control gets the focus and
// the exchange stops there: later members keep their values, and the run reports failure.

#include "platform/core/services.h"

#include <string>
#include <string_view>

class QWidget;

namespace platform
{

class CDataExchange
{
public:
    CDataExchange(QWidget& window, bool saveAndValidate) : m_window(window), m_save(saveAndValidate) {}

    bool IsSaving() const { return m_save; }
    bool HasFailed() const { return m_failed; }

    // The control to exchange with; null once the exchange has failed or when there is none.
    QWidget* PrepareControl(int id);
    // Shows message (unless empty) with the error icon, focuses the control and stops the exchange.
    void Fail(int id, std::u16string_view message);

private:
    QWidget& m_window;
    bool m_save;
    bool m_failed = false;
};

void DDX_Text(CDataExchange& dx, int id, int& value);
void DDX_Text(CDataExchange& dx, int id, double& value);
// A multi-line edit shows the "\r\n" line breaks of the text as new lines.
void DDX_Text(CDataExchange& dx, int id, std::u16string& value);
void DDX_Check(CDataExchange& dx, int id, bool& value);
void DDX_Check(CDataExchange& dx, int id, int& value);   // 0 unchecked, 1 checked, 2 indeterminate
void DDX_CBIndex(CDataExchange& dx, int id, int& index); // -1: no entry selected
void DDX_LBIndex(CDataExchange& dx, int id, int& index);
// Loading an invalid date leaves the picker as it is.
void DDX_DateTime(CDataExchange& dx, int id, ClockTime& value);

// The texts DDX_Text understands: optional blanks, an optional sign, digits (and for doubles a
// '.' fraction and exponent), optional blanks. Out-of-range values are refused.
bool ParseIntText(std::u16string_view text, int& value);
bool ParseDoubleText(std::u16string_view text, double& value);
std::u16string FormatDoubleText(double value);

} // namespace platform
