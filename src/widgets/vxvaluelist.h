#pragma once

// Figures with their labels, a label on the left and its value on the right of each cell, in
// one or more columns, under an optional title line: the summaries beside the statistics tables.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <vector>

class CVxValueList : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QString label;
        QString value;
        bool alert = false; // drawn in red: something the jumper must see
    };

    explicit CVxValueList(QWidget* parent = nullptr);

    void SetTitle(const QString& title, bool alert = false);
    const QString& GetTitle() const { return m_title; }
    // The items fill the columns row by row.
    void SetItems(std::vector<Item> items, int columns = 1);
    const std::vector<Item>& GetItems() const { return m_items; }
    int GetColumns() const { return m_columns; }
    // The value of the first item with that label; empty when there is none.
    QString ValueOf(const QString& label) const;

    // The height all lines need.
    int GetContentHeight() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int LineHeight() const;

    QFont m_labelFont;
    QFont m_valueFont;
    QString m_title;
    bool m_titleAlert = false;
    std::vector<Item> m_items;
    int m_columns = 1;
};
