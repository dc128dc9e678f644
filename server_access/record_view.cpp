/*
 * Resolves a field name to a column with a case-insensitive linear search, then converts that cell
 * through one of four static converters. Each converter decides by the field's declared type and
 * the cell's runtime type. The instance methods only find the column and delegate, so sorting,
 * searching and grids can call the converters on a single cell directly.
 */
#include "server_access/record_view.h"

#include <stdexcept>

int RecordView::indexOf(const QList<wire::Field>& fields, const QString& name) {
    for (int i = 0; i < fields.size(); ++i) {
        // First match wins, so of two fields differing only in letter case the earlier one is
        // always used.
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int RecordView::requireIndex(const QList<wire::Field>& fields, const QString& name) {
    const int index = indexOf(fields, name);
    if (index < 0)
        throw std::out_of_range("no field named " + name.toStdString());
    return index;
}

QVariant RecordView::value(const QString& field) const {
    // QList::value returns a null cell when the row is shorter, as for the empty row of an empty
    // set.
    return cells_.value(requireIndex(fields_, field));
}

QString RecordView::text(const QString& field) const {
    const int i = requireIndex(fields_, field);
    return cellText(fields_[i].type, cells_.value(i));
}

Money RecordView::money(const QString& field) const {
    const int i = requireIndex(fields_, field);
    return cellMoney(fields_[i].type, cells_.value(i));
}

qint64 RecordView::integer(const QString& field) const {
    const int i = requireIndex(fields_, field);
    return cellInteger(fields_[i].type, cells_.value(i));
}

bool RecordView::boolean(const QString& field) const {
    const int i = requireIndex(fields_, field);
    return cellBoolean(fields_[i].type, cells_.value(i));
}

QString RecordView::cellText(wire::FieldType type, const QVariant& cell) {
    if (cell.isNull())
        return QString();
    switch (type) {
        case wire::FieldType::Money:
            return cellMoney(type, cell).toText();
        case wire::FieldType::Bool:
            // Booleans print as 1 or 0, and sorting and searching compare those texts.
            return cellBoolean(type, cell) ? QStringLiteral("1") : QStringLiteral("0");
        case wire::FieldType::Blob:
            // Blob bytes are decoded as UTF-8 text.
            return QString::fromUtf8(cell.toByteArray());
        default:
            return cell.toString();
    }
}

Money RecordView::cellMoney(wire::FieldType type, const QVariant& cell) {
    if (cell.isNull())
        return Money();
    switch (cell.typeId()) {
        // A whole number in a money column counts ten-thousandths; anywhere else it counts yuan.
        case QMetaType::LongLong:
        case QMetaType::Int:
            // An Integer cell of 3 read as money is three yuan, while 3 in a Money column is three
            // ten-thousandths.
            return type == wire::FieldType::Money ? Money::fromUnits(cell.toLongLong())
                                                  : Money::fromYuan(cell.toLongLong());
        // A real is read through its text with four decimals, so no arithmetic happens in floating point.
        case QMetaType::Double:
            return Money::parse(QString::number(cell.toDouble(), 'f', 4)).value_or(Money());
        default:
            // Text that does not parse reads as an empty Money rather than throwing.
            return Money::parse(cell.toString()).value_or(Money());
    }
}

qint64 RecordView::cellInteger(wire::FieldType type, const QVariant& cell) {
    if (cell.isNull())
        return 0;
    if (type == wire::FieldType::Money)
        return cellMoney(type, cell).truncToYuan().units() / Money::kUnitsPerYuan;
    if (cell.typeId() == QMetaType::QString)
        return cell.toString().trimmed().toLongLong();
    return cell.toLongLong();
}

bool RecordView::cellBoolean(wire::FieldType type, const QVariant& cell) {
    if (cell.isNull())
        return false;
    if (cell.typeId() == QMetaType::QString) {
        const QString text = cell.toString().trimmed();
        // Only "1" or "true" in any letter case count as true; "yes" reads as false.
        return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
    }
    if (type == wire::FieldType::Money)
        return cell.toLongLong() != 0;
    return cell.toBool();
}
