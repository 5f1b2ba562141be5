#pragma once

// The read-only display of formatted text: the source is handed over in pieces and shown once
// its end is announced.

#include <QTextBrowser>
#include <string>
#include <string_view>

namespace platform
{

class CHtmlView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CHtmlView(QWidget* parent = nullptr);

    // Empties the display and the source.
    void Clear();
    void AddText(std::u16string_view source);
    // Shows the source added since the last Clear.
    void EndOfSource();

    const std::u16string& GetSource() const { return m_source; }

private:
    std::u16string m_source;
};

} // namespace platform
