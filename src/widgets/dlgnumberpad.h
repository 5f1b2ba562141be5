#pragma once

// The number pad: digits, the decimal separator, the sign and a running sum, for a number held as
// a scaled integer (units of 10^-maxDecimals).

#include "widgets/dlgkeypad.h"

#include <string>

class CDlgNumberPad : public CDlgKeypad
{
    Q_OBJECT

public:
    static constexpr int DisplayId = 1060;
    static constexpr int FirstDigitId = 1061; // "0"; "1" to "9" follow
    static constexpr int SignId = 1071;
    static constexpr int SeparatorId = 1072;
    static constexpr int BackId = 1073;
    static constexpr int ClearId = 1074;
    static constexpr int AddId = 1075;
    static constexpr int EqualsId = 1076;

    // value is scaled by 10^maxDecimals and shown with all its decimals. An empty title keeps
    // the template's caption.
    CDlgNumberPad(QWidget* parent, std::u16string_view title, int value, int maxDecimals, bool allowNegative);

    // The entered number in units of 10^-maxDecimals: the result on OK.
    int GetScaledValue() const;

    int GetValue() const { return m_value; }
    int GetSum() const { return m_sum; }
    // Nothing typed since the pad opened or since "C", "+" or "=": the next digit starts anew.
    bool IsFresh() const { return m_value == 0 && m_decimals == m_maxDecimals; }
    char16_t GetDecimalSeparator() const { return m_decimalSeparator; }

    bool OnCommand(int id) override;

protected:
    void OnCreateKeys() override;
    std::u16string FormatDisplay() const override;
    void UpdateKeyStates() override;

private:
    bool DigitFits(int digit) const;
    void OnDigit(int digit);
    void OnSeparator();
    void OnBack();
    void OnAdd();
    void OnEquals();

    int m_value;
    int m_decimals;
    int m_maxDecimals;
    bool m_allowNegative;
    int m_sum = 0;
    int m_lastAddend = 0;
    char16_t m_decimalSeparator;
    std::u16string m_groupSeparator;
};
