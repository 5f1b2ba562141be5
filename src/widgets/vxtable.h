#pragma once

// A read-only table in the device style: a report list with headings, whole-row selection and
// nothing to edit, filled with finished texts row by row. The statistics and the winds of a
// profile show their figures in it.

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QTreeView>
#include <vector>

class CVxTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Row
    {
        std::vector<QString> cells;
        bool emphasised = false; // a total: bold
        bool dimmed = false;     // something no longer in use: grey
    };

    // One alignment per heading; the first column is left aligned unless told otherwise.
    CVxTableModel(std::vector<QString> headings, std::vector<Qt::Alignment> alignments, QObject* parent = nullptr);

    // The font of the view the rows are shown in; totals are shown in its bold face.
    void SetFont(const QFont& font) { m_font = font; }
    void SetRows(std::vector<Row> rows);
    const std::vector<Row>& GetRows() const { return m_rows; }
    // The text of a cell; empty outside the table.
    QString GetText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<QString> m_headings;
    std::vector<Qt::Alignment> m_alignments;
    std::vector<Row> m_rows;
    QFont m_font;
};

class CVxTableView : public QTreeView
{
    Q_OBJECT

public:
    explicit CVxTableView(QWidget* parent = nullptr);

    // What the stretched column does when the others leave it less than its widest text.
    enum class Shortfall
    {
        Elide,    // it is cut short ("Javelin Ody..."), so the rows never scroll sideways
        ScrollAll // it keeps its width and the rows scroll sideways: a key such as a year
    };
    // Every column except `stretch` as wide as its widest text; `stretch` takes what is left of
    // the width.
    void FitColumns(int stretch, Shortfall shortfall = Shortfall::Elide);
    // The selected row; -1 when none.
    int SelectedRow() const;
    void SelectRow(int row);

    void setModel(QAbstractItemModel* model) override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_stretch = 0;
    Shortfall m_shortfall = Shortfall::Elide;
};
