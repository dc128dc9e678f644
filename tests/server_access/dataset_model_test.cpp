/*
 * Checks that DataSetModel shows a ClientDataSet as a read-only table and keeps up with it.
 * Headers come from the field names and cells from the values formatted by field type. Filter
 * changes, posted edits, cursor moves and closing the set reach the model as modelReset,
 * dataChanged and cursorRowChanged. Each test assigns fares() to a fresh set before wrapping it in
 * a model, so the model starts with three columns and three rows.
 */
#include "server_access/dataset_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "server_access/client_dataset.h"
#include "tests/support/qt_print.h"

namespace {

using wire::FieldType;

wire::DataSet fares() {
    wire::DataSet data;
    data.fields = {{QStringLiteral("站点名称"), FieldType::Text},
                   {QStringLiteral("全票价"), FieldType::Money},
                   {QStringLiteral("里程"), FieldType::Integer}};
    // The money values show that one yuan is 10000 units: 125000 displays as "12.5", 800000 as
    // "80" and -1 as "-0.0001". The second row's empty mileage shows as empty text.
    data.rows = {{QStringLiteral("广州"), qint64(125000), qint64(160)},
                 {QStringLiteral("深圳"), qint64(800000), QVariant()},
                 {QStringLiteral("东莞"), qint64(-1), qint64(90)}};
    return data;
}

TEST(DataSetModel, ShowsFieldNamesAndCellTexts) {
    ClientDataSet set;
    set.assign(fares());
    DataSetModel model(set);
    ASSERT_EQ(model.columnCount(), 3);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"站点名称");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"全票价");
    // Vertical headers are numbered from one, so section 2 reads 3.
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toInt(), 3);

    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"12.5");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), u"80");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), u"-0.0001");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QString());
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), u"深圳");
    // The money column is right-aligned and the text column is left-aligned.
    EXPECT_TRUE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);

    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(DataSetModel, FollowsTheFilterEditsAndCursorOfItsDataSet) {
    ClientDataSet set;
    set.assign(fares());
    DataSetModel model(set);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy cursor(&model, &DataSetModel::cursorRowChanged);

    // Only 东莞, with its fare of -1, fails "above zero Money". The model must rebuild once, with a
    // single reset, and is left with two rows.
    set.setFilter([](const RecordView& row) { return row.money(QStringLiteral("全票价")) > Money(); });
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);

    // Moving the model's cursor to view row 1 also moves the set's current record, to 深圳, and the
    // signal carries that row.
    model.moveCursorTo(model.index(1, 0));
    EXPECT_EQ(set.text(QStringLiteral("站点名称")), u"深圳");
    EXPECT_EQ(model.cursorRow(), 1);
    ASSERT_FALSE(cursor.isEmpty());
    EXPECT_EQ(cursor.last().at(0).toInt(), 1);

    set.clearFilter();
    // With the filter cleared, record number 3 counts from one and is 东莞. In the model it is row
    // 2, which is the only row the single dataChanged must name after the post.
    set.setRecNo(3);
    set.edit();
    set.setMoney(QStringLiteral("全票价"), Money::fromYuan(30));
    set.post();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), u"30");

    // A closed set leaves the model empty in both directions, with no cursor row.
    set.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_EQ(model.cursorRow(), -1);
}

}  // namespace
