/*
 * Serves a list of SheetRow owned elsewhere as a flat read-only table with one column per Column
 * value. rows_ is a reference, so the list must outlive the model, and changes to it reach views
 * only through reload. Money cells are formatted by SheetMoneyText. The stop column is
 * left-aligned and every other column right-aligned. Header titles follow the enum order.
 */
#include "gate/sheet_rows_model.h"

#include "gate/sheet_prices.h"

// Only a reference is kept; the caller's list is read directly every time.
SheetRowsModel::SheetRowsModel(const QList<SheetRow>& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows) {}

// Hidden columns still answer data(); only views act on this flag.
bool SheetRowsModel::isHiddenColumn(int column) {
    return column == SoldCount || column == SoldAmount || column == FullBase || column == HalfBase;
}

// The empty reset tells every view to read the row count and all cells again after the owner
// changed rows_.
void SheetRowsModel::reload() {
    beginResetModel();
    endResetModel();
}

int SheetRowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a child level, which this flat table does not have.
    return parent.isValid() ? 0 : int(rows_.size());
}

int SheetRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SheetRowsModel::data(const QModelIndex& index, int role) const {
    // Rows past the end answer nothing, for a view that asks before reload has run.
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    // Alignment is answered for every column, including those past the enum.
    if (role == Qt::TextAlignmentRole) {
        return index.column() == Stop ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    const SheetRow& row = rows_.at(index.row());
    switch (index.column()) {
        case Stop:
            return row.stop;
        case Distance:
            return row.distance;
        case SoldCount:
            return row.soldCount;
        case SoldAmount:
            return SheetMoneyText(row.soldAmount);
        case Boarded:
            return row.boarded;
        case FullCount:
            return row.fullCount;
        case FullPrice:
            return SheetMoneyText(row.fullPrice);
        case HalfCount:
            return row.halfCount;
        case HalfPrice:
            return SheetMoneyText(row.halfPrice);
        case Amount:
            return SheetMoneyText(row.amount);
        case FullBase:
            return SheetMoneyText(row.fullBase);
        case HalfBase:
            return SheetMoneyText(row.halfBase);
        default:
            return {};
    }
}

QVariant SheetRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The twelve titles match Stop through HalfBase in order, so a section number indexes them
    // directly.
    static const QStringList kTitles{
        QStringLiteral("到站"),   QStringLiteral("公里"),  QStringLiteral("售出票数"), QStringLiteral("金额"),
        QStringLiteral("人数"),   QStringLiteral("全票"),  QStringLiteral("全票价"),   QStringLiteral("半票"),
        QStringLiteral("半票价"), QStringLiteral("金 额"), QStringLiteral("qpj"),      QStringLiteral("bpj")};
    // Vertical headers, other roles and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kTitles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return kTitles.at(section);
}
