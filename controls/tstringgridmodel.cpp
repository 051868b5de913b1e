#include "tstringgridmodel.h"

TStringGridModel::TStringGridModel(QObject* Parent) : QAbstractTableModel(Parent) {}

void TStringGridModel::SetSize(int ColCount, int RowCount)
{
    beginResetModel();
    QList<QString> Cells(qsizetype{ColCount} * RowCount);
    for (int Row = 0; Row < qMin(RowCount, FRowCount); ++Row)
        for (int Col = 0; Col < qMin(ColCount, FColCount); ++Col)
            Cells[qsizetype{Row} * ColCount + Col] = FCells[Offset(Col, Row)];
    FColCount = ColCount;
    FRowCount = RowCount;
    FCells = std::move(Cells);
    endResetModel();
}

QString TStringGridModel::Cell(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        return {};
    return FCells[Offset(ACol, ARow)];
}

void TStringGridModel::SetCell(int ACol, int ARow, const QString& Text)
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        return;
    QString& Stored = FCells[Offset(ACol, ARow)];
    if (Stored == Text)
        return;
    Stored = Text;
    if (ARow == 0) {
        emit HeaderCellChanged(ACol);
    } else {
        const QModelIndex Changed = index(ARow - 1, ACol);
        emit dataChanged(Changed, Changed, {Qt::DisplayRole});
    }
}

int TStringGridModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : qMax(FRowCount - 1, 0);
}

int TStringGridModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FColCount;
}

void TStringGridModel::SetSpokenText(const QString& Shown, const QString& Spoken)
{
    FShownSign = Shown;
    FSpokenWord = Spoken;
}

QVariant TStringGridModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole))
        return {};
    const QString Text = Cell(Index.column(), Index.row() + 1);
    if (Role == Qt::AccessibleTextRole && !FShownSign.isEmpty() && Text == FShownSign)
        return FSpokenWord;
    return Text;
}

QVariant TStringGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole)
        return {};
    if (Orientation == Qt::Horizontal)
        return Cell(Section, 0);
    // The vertical header is never shown; screen readers take it as the row's
    // header, and the first column says more about a row than its number.
    return Cell(0, Section + 1);
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& Index) const
{
    return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
