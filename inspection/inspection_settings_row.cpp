/*
 * Maps InspectionSettings onto the columns of 客车检查设定表: read takes the first row's ajbt, xmN, xmyqN
 * and bzstr, save sends one update per item and one for title and footnote, and readOrStore
 * inserts a row when none exists and then reads it back.
 */
#include "inspection/inspection_settings_row.h"

#include "common/sql.h"
#include "server_access/app_server.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"

namespace {

// For n = 3 this yields "update 客车检查设定表 set xm3=…,xmyq3=…" with both texts passed through sqlText.
QString itemUpdate(int n, const QString& name, const QString& requirement) {
    const QString number = QString::number(n);
    return QStringLiteral("update 客车检查设定表 set xm") + number + QStringLiteral("=") + sqlText(name) +
           QStringLiteral(",xmyq") + number + QStringLiteral("=") + sqlText(requirement);
}

}  // namespace

std::optional<InspectionSettings> InspectionSettingsRow::read() {
    const wire::DataSet table =
        server_.open(provider::Query0, QStringLiteral("select * from 客车检查设定表"));
    // An empty table is the case that yields nothing; with several rows the first one is used.
    if (table.rows.isEmpty())
        return std::nullopt;
    const RecordView row(table.fields, table.rows.first());
    InspectionSettings settings;
    settings.title = row.text(QStringLiteral("ajbt"));
    for (int n = 1; n <= InspectionSettings::kItems; ++n) {
        settings.names[n - 1] = row.text(QStringLiteral("xm%1").arg(n));
        settings.requirements[n - 1] = row.text(QStringLiteral("xmyq%1").arg(n));
    }
    settings.footnote = row.text(QStringLiteral("bzstr"));
    return settings;
}

InspectionSettings InspectionSettingsRow::readOrStore(const InspectionSettings& startingTexts) {
    if (std::optional<InspectionSettings> stored = read())
        return *stored;
    // The title goes in with the row; the footnote and the items follow as updates of it.
    server_.execute(QStringLiteral("insert into 客车检查设定表 (ajbt) values(") +
                    sqlText(InspectionSettings::defaults().title) + QStringLiteral(")"));
    // The row was inserted with the defaults' title, not startingTexts.title; from here on only
    // startingTexts are written.
    server_.execute(QStringLiteral("update 客车检查设定表 set bzstr=") + sqlText(startingTexts.footnote));
    for (int n = 1; n <= InspectionSettings::kItems; ++n)
        server_.execute(itemUpdate(n, startingTexts.names[n - 1], startingTexts.requirements[n - 1]));
    // If the table still has no row after these statements, the starting texts are returned as
    // they are.
    return read().value_or(startingTexts);
}

void InspectionSettingsRow::save(const InspectionSettings& settings) {
    // If a statement throws, the earlier ones stay applied and the later ones are not sent.
    for (int n = 1; n <= InspectionSettings::kItems; ++n)
        server_.execute(itemUpdate(n, settings.names[n - 1], settings.requirements[n - 1]));
    server_.execute(QStringLiteral("update 客车检查设定表 set bzstr=") + sqlText(settings.footnote) +
                    QStringLiteral(",ajbt=") + sqlText(settings.title));
}
