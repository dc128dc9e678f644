/*
 * Answers two questions about a provider name a desk gives, both matched without regard to letter
 * case: whether that provider runs the command text it is sent, and which fixed table it stands
 * for, together with a second column name that most entries leave empty.
 */
#include "appserver/providers.h"

#include <QHash>
#include <QSet>

namespace providers {

namespace {

// Lowering the name lets "QueryPv" and "querypv" find the same entry; every name in the sets below
// is written in lower case, so a name written with capitals there could never be found.
QString key(const QString& provider) {
    return provider.toLower();
}

}  // namespace

bool runsCommandText(const QString& provider) {
    static const QSet<QString> names{QStringLiteral("querypv"), QStringLiteral("query0pv"),
                                     QStringLiteral("query3pv"), QStringLiteral("workmonypv"),
                                     QStringLiteral("bustimepv")};
    return names.contains(key(provider));
}

std::optional<FixedProvider> fixedProvider(const QString& provider) {
    // Eleven providers each map to one table; only buspv, roadspv, stabuspv and tickpricepv carry
    // a column name, and {} gives the rest an empty one.
    static const QHash<QString, FixedProvider> tables{
        {QStringLiteral("operpv"), {QStringLiteral("操作员"), {}}},
        {QStringLiteral("deppv"), {QStringLiteral("部门信息"), {}}},
        {QStringLiteral("oprigthpv"), {QStringLiteral("操作权限"), {}}},
        {QStringLiteral("buspv"), {QStringLiteral("客车"), QStringLiteral("客车编号")}},
        {QStringLiteral("roadspv"), {QStringLiteral("行车线路表"), QStringLiteral("线路编号")}},
        {QStringLiteral("stationpv"), {QStringLiteral("站台"), {}}},
        {QStringLiteral("stabuspv"), {QStringLiteral("站台客车"), QStringLiteral("发车时间")}},
        {QStringLiteral("tickpricepv"), {QStringLiteral("票价表"), QStringLiteral("站点编号")}},
        {QStringLiteral("saledtickspv"), {QStringLiteral("已售车票"), {}}},
        {QStringLiteral("systemdatapv"), {QStringLiteral("系统参数表"), {}}},
        {QStringLiteral("costuserpv"), {QStringLiteral("应交费用表"), {}}},
    };
    const auto found = tables.constFind(key(provider));
    // A name missing from this table gives nullopt, even if runsCommandText accepts it.
    if (found == tables.constEnd())
        return std::nullopt;
    return *found;
}

}  // namespace providers
