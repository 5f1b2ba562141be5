#pragma once

// The read-only display of formatted text: the source is handed over in pieces and shown once
// its end is announced. It shows the source alone: nothing it names (pictures, style sheets,
// other documents) is read from files, resources or the network, and links are not followed.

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

protected:
    // An empty stand-in for whatever the source names. It must not be a null value: the
    // document would then read the file itself.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::u16string m_source;
};

} // namespace platform
