#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "gate/sheet_row.h"

// The rows of a settlement sheet for its grid, read only: every column of the sheet, those that
// the sheet does not show flagged by isHiddenColumn. The sheet changes its rows itself and then
// calls reload().
class SheetRowsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        Stop,
        Distance,
        SoldCount,
        SoldAmount,
        Boarded,
        FullCount,
        FullPrice,
        HalfCount,
        HalfPrice,
        Amount,
        FullBase,
        HalfBase,
        ColumnCount
    };

    explicit SheetRowsModel(const QList<SheetRow>& rows, QObject* parent = nullptr);

    static bool isHiddenColumn(int column);
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    const QList<SheetRow>& rows_;
};
