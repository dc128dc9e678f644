/*
 * Presents a dataset's visible rows to Qt views by reading them through rowAt and fields on each
 * request, without keeping a copy. The dataset's aboutToReset and reset drive beginResetModel and
 * endResetModel, and rowChanged becomes dataChanged for one whole row. cursorMoved is passed on as
 * cursorRowChanged so a grid can follow the cursor; moveCursorTo goes the other way through
 * setRecNo.
 */
#include "server_access/dataset_model.h"

#include "server_access/client_dataset.h"

DataSetModel::DataSetModel(ClientDataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet) {
    // The model's reset spans the dataset's rebuild of its visible rows, so views query row count
    // and cells again afterwards.
    connect(&dataSet_, &ClientDataSet::aboutToReset, this, &DataSetModel::beginResetModel);
    connect(&dataSet_, &ClientDataSet::reset, this, &DataSetModel::endResetModel);
    connect(&dataSet_, &ClientDataSet::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    connect(&dataSet_, &ClientDataSet::cursorMoved, this, &DataSetModel::cursorRowChanged);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataSet_.recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(dataSet_.fields().size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // IndexIsValid also checks row and column against rowCount and columnCount, so the field
    // lookup and rowAt below stay in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const wire::Field& field = dataSet_.fields()[index.column()];
    switch (role) {
        case Qt::DisplayRole: {
            const QVariant cell = dataSet_.rowAt(index.row()).value(field.name);
            // With the option off, a money cell goes through cellText in its shortest form; a null
            // money cell is empty text either way.
            if (moneyInTwoDecimals_ && field.type == wire::FieldType::Money && !cell.isNull())
                return RecordView::cellMoney(field.type, cell).toCentText();
            return RecordView::cellText(field.type, cell);
        }
        case Qt::TextAlignmentRole: {
            const bool numeric = field.type == wire::FieldType::Money ||
                                 field.type == wire::FieldType::Integer ||
                                 field.type == wire::FieldType::Real;
            return static_cast<int>(Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft));
        }
        default:
            return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return QVariant();
    return dataSet_.fields()[section].name;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Never editable; changes go through the dataset's own editing calls.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int DataSetModel::cursorRow() const {
    // recNo is 0 on an empty set, giving -1.
    return dataSet_.recNo() - 1;
}

void DataSetModel::moveCursorTo(const QModelIndex& index) {
    if (index.isValid())
        dataSet_.setRecNo(index.row() + 1);
}
