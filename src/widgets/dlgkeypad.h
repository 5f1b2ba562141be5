#pragma once

// What the three keypads share: a modal pad in the top-left corner of the device screen with a
// large display line over a grid of flat coloured keys, the title line's Done button as its OK,
// and the template's grid laid out again with every key at the size of the first one.

#include "platform/qt/dialogbase.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <string>
#include <string_view>
#include <vector>

class CVxButton;
class QLabel;

class CDlgKeypad : public platform::CDialogBase
{
    Q_OBJECT

public:
    // The key faces.
    static QColor LightBlue() { return QColor(188, 204, 239); }
    static QColor GreyBlue() { return QColor(153, 170, 204); }
    static QColor PaleYellow() { return QColor(240, 234, 134); }
    static QColor Yellow() { return QColor(246, 236, 82); }

    static constexpr int KeyGap = 2;
    // The row of texts over a group of keys is this much lower than a row of keys.
    static constexpr int LabelRowShrink = 4;

    struct Key
    {
        int id;
        QColor face;
    };
    // A static text standing over columns [firstColumn, firstColumn + columnCount) of the grid,
    // in a row of its own between two rows of keys.
    struct GroupLabel
    {
        int id;
        int firstColumn;
        int columnCount;
    };

    const QFont& GetDisplayFont() const { return m_displayFont; }
    // The text of the display line as it is shown.
    std::u16string GetDisplayText() const;
    // The pad's own rectangle on the client area: the display and the grid with their margin.
    // What lies outside it is the window beneath, shown as it was when the pad opened.
    QRect GetPadRect() const { return m_padRect; }
    // The key with that id once the pad has been initialised; null otherwise.
    CVxButton* GetKey(int id) const;

protected:
    CDlgKeypad(int templateId, int displayId, std::u16string_view title, int columns, std::vector<Key> keys,
               std::vector<GroupLabel> labels, QWidget* parent);

    // Builds the keys, shows the Done button, the caption and the display font, updates the
    // display and the keys' states, then lays the grid out again.
    void OnInitDialog() override;

    // Before the display and the states are first shown (the number pad names its separator).
    virtual void OnCreateKeys() {}
    virtual std::u16string FormatDisplay() const = 0;
    virtual void UpdateKeyStates() {}

    void UpdateDisplay();
    void EnableKey(int id, bool enable);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout(QSize available);

    int m_displayId;
    std::u16string m_title;
    int m_columns;
    std::vector<Key> m_keys;
    std::vector<GroupLabel> m_labels;
    QFont m_displayFont;
    QRect m_padRect;
    QPixmap m_beneath;
    bool m_keysBuilt = false;
};
