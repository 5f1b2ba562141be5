/*
 * Takes in a number key by key and can add up several of them. m_value holds the digits typed so
 * far, and m_decimals says how many stand after the separator: -1 before the separator is typed, 0
 * right after it. OnCommand sends a key to its handler, then refreshes the display and the key
 * states. m_sum and m_lastAddend are held in units of the last allowed decimal, so they are
 * combined with GetScaledValue(), not with m_value.
 */
#include "widgets/dlgnumberpad.h"

#include "resources/dialogtemplates.h"
#include "values/numbers.h"
#include "widgets/vxbutton.h"

#include <algorithm>
#include <climits>

namespace
{

// Scaled values stay within +-INT_MAX, so that the sign key can always turn them round.
constexpr long long kLimit = INT_MAX;
// 10^9 still fits 32 bits; more decimals could never hold a digit.
constexpr int kMostDecimals = 9;

bool Fits(long long value)
{
    return value >= -kLimit && value <= kLimit;
}

long long Power10(int exponent)
{
    long long power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

// Missing decimals are filled up with zeros: 12 typed as "1.2" with two decimals allowed becomes
// 120. A count of -1 is taken as 0, so a plain 12 becomes 1200.
long long Scale(long long value, int decimals, int maxDecimals)
{
    const int typed = std::max(decimals, 0);
    return typed < maxDecimals ? value * Power10(maxDecimals - typed) : value;
}

std::vector<CDlgKeypad::Key> NumberKeys()
{
    std::vector<CDlgKeypad::Key> keys;
    // The grid's first key ("7") leads, as it gives every key its size.
    for (int digit : {7, 8, 9, 4, 5, 6, 1, 2, 3, 0}) {
        keys.push_back({CDlgNumberPad::FirstDigitId + digit, CDlgKeypad::LightBlue()});
    }
    keys.push_back({CDlgNumberPad::SignId, CDlgKeypad::LightBlue()});
    keys.push_back({CDlgNumberPad::SeparatorId, CDlgKeypad::LightBlue()});
    keys.push_back({CDlgNumberPad::BackId, CDlgKeypad::PaleYellow()});
    keys.push_back({CDlgNumberPad::ClearId, CDlgKeypad::PaleYellow()});
    keys.push_back({CDlgNumberPad::AddId, CDlgKeypad::GreyBlue()});
    keys.push_back({CDlgNumberPad::EqualsId, CDlgKeypad::GreyBlue()});
    return keys;
}

} // namespace

// The leading :: picks the free function; without it, GetDecimalSeparator would name the member,
// which reads the very field being set here.
CDlgNumberPad::CDlgNumberPad(QWidget* parent, std::u16string_view title, int value, int maxDecimals, bool allowNegative)
    : CDlgKeypad(resources::dialogs::NumberPad, DisplayId, title, 4, NumberKeys(), {}, parent), m_value(value),
      m_maxDecimals(std::clamp(maxDecimals, 0, kMostDecimals)), m_allowNegative(allowNegative),
      m_decimalSeparator(::GetDecimalSeparator()), m_groupSeparator(::GetThousandSeparator())
{
    // Set in the body because m_decimals is declared before m_maxDecimals: an initialiser would
    // read the limit before it has its value.
    m_decimals = m_maxDecimals;
}

int CDlgNumberPad::GetScaledValue() const
{
    return static_cast<int>(std::clamp(Scale(m_value, m_decimals, m_maxDecimals), -kLimit, kLimit));
}

void CDlgNumberPad::OnCreateKeys()
{
    if (CVxButton* separator = GetKey(SeparatorId)) {
        separator->setText(QString(QChar(m_decimalSeparator)));
    }
}

std::u16string CDlgNumberPad::FormatDisplay() const
{
    const long long magnitude = m_value < 0 ? -static_cast<long long>(m_value) : m_value;
    std::u16string text;
    size_t integerDigits = 0;
    if (m_decimals >= 0 && m_maxDecimals != 0) {
        const long long power = Power10(m_decimals);
        const long long whole = magnitude / power;
        const long long rest = magnitude - whole * power;
        for (char c : std::to_string(whole)) {
            text += static_cast<char16_t>(c);
        }
        integerDigits = text.size();
        text += m_decimalSeparator;
        if (m_decimals >= 1) {
            std::string fraction = std::to_string(rest);
            // Puts back the leading zeros that the number lacks: a value of 5 with two decimals
            // has the rest "5", gets one zero and shows as 0.05.
            fraction.insert(0, static_cast<size_t>(m_decimals) - std::min(fraction.size(), size_t(m_decimals)), '0');
            for (char c : fraction) {
                text += static_cast<char16_t>(c);
            }
        }
    } else {
        for (char c : std::to_string(magnitude)) {
            text += static_cast<char16_t>(c);
        }
        integerDigits = text.size();
    }
    if (!m_groupSeparator.empty()) {
        // Working from the right keeps the positions still to come valid: for 1234567 the
        // separator goes in at 4, then at 1. The sign is added afterwards, so it is not counted as
        // a digit.
        for (size_t at = integerDigits; at > 3;) {
            at -= 3;
            text.insert(at, m_groupSeparator);
        }
    }
    if (m_value < 0) {
        text.insert(text.begin(), u'-');
    }
    return text;
}

bool CDlgNumberPad::DigitFits(int digit) const
{
    // A fresh pad is tested as if no separator had been typed, just as OnDigit will start it.
    // Otherwise its full count of decimals would refuse the first digit.
    int decimals = IsFresh() ? -1 : m_decimals;
    if (decimals >= 0) {
        if (decimals >= m_maxDecimals) {
            return false;
        }
        ++decimals;
    }
    // A digit joins a negative number on its own side of zero.
    const long long value = static_cast<long long>(m_value) * 10 + (m_value < 0 ? -digit : digit);
    return Fits(Scale(value, decimals, m_maxDecimals));
}

void CDlgNumberPad::OnDigit(int digit)
{
    // The digit limit keeps the scaled value (and so the result) inside 32 bits.
    if (!DigitFits(digit)) {
        return;
    }
    if (IsFresh()) {
        m_decimals = -1;
    }
    if (m_decimals >= 0) {
        ++m_decimals;
    }
    // This cannot overflow an int: DigitFits has tested the scaled value, which is never smaller
    // in size than the unscaled one.
    m_value = m_value * 10 + (m_value < 0 ? -digit : digit);
}

void CDlgNumberPad::OnSeparator()
{
    if (IsFresh() || m_decimals < 0) {
        m_decimals = 0;
    }
}

void CDlgNumberPad::OnBack()
{
    // The separator takes a step of its own: "1.2" goes to "1.", then to "1", and only then is the
    // 1 removed.
    if (m_decimals == 0) {
        m_decimals = -1;
        return;
    }
    m_value /= 10;
    if (m_decimals > 0) {
        --m_decimals;
    }
}

void CDlgNumberPad::OnAdd()
{
    const long long sum = static_cast<long long>(m_sum) + GetScaledValue();
    if (!Fits(sum)) {
        return;
    }
    m_sum = static_cast<int>(sum);
    m_value = 0;
    m_decimals = m_maxDecimals;
}

void CDlgNumberPad::OnEquals()
{
    // With 2 "+" 3, the first "=" finds no last addend, shows 5 and keeps the 3; the second shows
    // 8.
    if (m_lastAddend != 0) {
        // A further "=" adds the last addend once more.
        const long long result = static_cast<long long>(m_lastAddend) + GetScaledValue();
        if (!Fits(result)) {
            return;
        }
        m_value = static_cast<int>(result);
    } else {
        const int addend = GetScaledValue();
        const long long result = static_cast<long long>(m_sum) + addend;
        if (!Fits(result)) {
            return;
        }
        m_lastAddend = addend;
        m_value = static_cast<int>(result);
        m_sum = 0;
    }
    m_decimals = m_maxDecimals;
}

bool CDlgNumberPad::OnCommand(int id)
{
    const bool digit = id >= FirstDigitId && id <= FirstDigitId + 9;
    if (!digit && (id < SignId || id > EqualsId)) {
        return CDlgKeypad::OnCommand(id);
    }
    // Any other key ends the repetition, so the next "=" works with m_sum again.
    if (id != EqualsId) {
        m_lastAddend = 0;
    }
    if (digit) {
        OnDigit(id - FirstDigitId);
    } else {
        switch (id) {
        case SignId:
            // The range test stops only INT_MIN, which the constructor would accept but which has
            // no positive counterpart in an int.
            if (m_allowNegative && Fits(-static_cast<long long>(m_value))) {
                m_value = -m_value;
            }
            break;
        case SeparatorId:
            OnSeparator();
            break;
        case BackId:
            OnBack();
            break;
        case ClearId:
            m_value = 0;
            m_sum = 0;
            m_decimals = m_maxDecimals;
            break;
        case AddId:
            OnAdd();
            break;
        case EqualsId:
            OnEquals();
            break;
        default:
            break;
        }
    }
    UpdateDisplay();
    UpdateKeyStates();
    return true;
}

void CDlgNumberPad::UpdateKeyStates()
{
    const bool digitsOpen = IsFresh() || m_decimals < m_maxDecimals;
    for (int digit = 0; digit <= 9; ++digit) {
        EnableKey(FirstDigitId + digit, digitsOpen && DigitFits(digit));
    }
    EnableKey(SignId, m_allowNegative);
    EnableKey(SeparatorId, IsFresh() || m_decimals < 0);
    const long long scaled = GetScaledValue();
    EnableKey(AddId, scaled != 0 && Fits(m_sum + scaled));
    // The two cases mirror the branches of OnEquals: repeating the last addend, or closing a sum
    // that has been started.
    EnableKey(EqualsId, (m_lastAddend != 0 && Fits(m_lastAddend + scaled)) ||
                            (m_sum != 0 && scaled != 0 && Fits(m_sum + scaled)));
    EnableKey(BackId, true);
    EnableKey(ClearId, true);
}
