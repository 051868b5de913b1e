#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The texts of a string grid. Grid row 0 is the fixed row, served as the
// horizontal header; grid row n > 0 is model row n - 1.
class TStringGridModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY(TStringGridModel)

public:
    explicit TStringGridModel(QObject* Parent = nullptr);

    // Counts include the fixed row.
    void SetSize(int ColCount, int RowCount);
    int ColCount() const { return FColCount; }
    int GridRowCount() const { return FRowCount; }

    QString Cell(int ACol, int ARow) const;
    // What screen readers hear for a cell that shows Shown: a sign read
    // aloud says little, a word says what it means.
    void SetSpokenText(const QString& Shown, const QString& Spoken);
    // Out-of-range cells are ignored. Only a text that changes is reported,
    // and only for its own cell: a fixed-row cell by HeaderCellChanged.
    void SetCell(int ACol, int ARow, const QString& Text);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

signals:
    // Not headerDataChanged: an item view lays out all its rows again on that.
    void HeaderCellChanged(int ACol);

private:
    qsizetype Offset(int ACol, int ARow) const { return qsizetype{ARow} * FColCount + ACol; }

    int FColCount = 0;
    int FRowCount = 0;
    QList<QString> FCells;
    QString FShownSign;
    QString FSpokenWord;
};
