/*
 * Reads and writes the single organisation row of 部门信息 through the server, matching the ten
 * columns to the dialog's boxes by position. load opens the data set, inserts a placeholder row
 * when the table is empty and reopens it, then returns each column's trimmed text in column order.
 * save builds one update statement that assigns every column from the value at the same index.
 * columns() and labels() share that order, so index i of one belongs to index i of the other.
 */
#include "shell/organisation_record.h"

#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "shell/product.h"

const QStringList& OrganisationRecord::columns() {
    static const QStringList names = {QStringLiteral("部门名称"),   QStringLiteral("所在省份"),
                                      QStringLiteral("所在地市"),   QStringLiteral("所在县区"),
                                      QStringLiteral("所在街道"),   QStringLiteral("邮政编码"),
                                      QStringLiteral("部门电话1"),  QStringLiteral("部门电话2"),
                                      QStringLiteral("负责人姓名"), QStringLiteral("负责人电话")};
    return names;
}

const QStringList& OrganisationRecord::labels() {
    static const QStringList captions = {QStringLiteral("单位(组织、公司)名称："),
                                         QStringLiteral("省"),
                                         QStringLiteral("市"),
                                         QStringLiteral("县(区)"),
                                         QStringLiteral("路(街)"),
                                         QStringLiteral("邮政编码："),
                                         QStringLiteral("联系电话1："),
                                         QStringLiteral("联系电话2："),
                                         QStringLiteral("单位负责人："),
                                         QStringLiteral("负责人电话：")};
    return captions;
}

QString OrganisationRecord::windowTitle(const QString& stationName) {
    // Example: "青禾汽车站" gives "青禾汽车站售票系统"; an empty name gives kProductTitle.
    return stationName.isEmpty() ? kProductTitle : stationName + QStringLiteral("售票系统");
}

OrganisationRecord::OrganisationRecord(AppServer& server, ClientDataSet& rows)
    : server_(server), rows_(rows) {}

QStringList OrganisationRecord::load() {
    rows_.open(server_);
    if (rows_.isEmpty()) {
        server_.execute(QStringLiteral("insert into 部门信息 (部门名称) values('**汽车站')"));
        // Reopening after the insert is what lets text() read the new row.
        rows_.open(server_);
    }
    QStringList values;
    for (const QString& column : columns())
        values << rows_.text(column).trimmed();
    return values;
}

void OrganisationRecord::save(const QStringList& values) {
    QStringList assignments;
    // The statement names no row, so it sets these columns on every row of the table;
    // values.value(i) supplies an empty string for any missing value.
    for (int i = 0; i < columns().size(); ++i)
        assignments << columns()[i] + u'=' + sqlText(values.value(i));
    server_.execute(QStringLiteral("update 部门信息 set ") + assignments.join(u','));
}
