/*
 * Keeps one fixed list of the places where rows of one table hold a master row's value, built on
 * first use, and filters it by master table so a delete can find the rows that still refer to the
 * master row.
 */
#include "appserver/schema/master_references.h"

namespace schema {

const QList<MasterReference>& MasterReferences() {
    // The route entry is the only one marked as listed: 沿途停靠站 holds several stop names in one
    // value, so a stop is found inside that list rather than by equality.
    static const QList<MasterReference> references{
        {"站台", "站台卡位", "卡位", "站台客车", {"停靠站台"}, "车次", "个班次"},
        {"票价表", "站点名称", "站点", "行车线路表", {"沿途停靠站"}, "线路编号", "条线路", true},
        {"票价表", "站点编号", "站点", "票价表节日", {"站点编号"}, "调价日期", "个节日票价"},
        {"客车", "客车编号", "客车", "站台客车", {"进站客车", "默认客车"}, "车次", "个班次"},
        {"行车线路表", "线路编号", "线路", "站台客车", {"行车线路"}, "车次", "个班次"},
        {"站台客车", "车次", "班次", "已售车票", {"车次"}, "票号", "张车票"},
        {"操作员", "操作员代号", "操作员", "已售车票", {"售票员"}, "票号", "张车票"},
        {"收费项目表", "收费项目", "收费项目", "应交费用表", {"收费项目"}, "交费人", "条应交费用"},
    };
    return references;
}

QList<MasterReference> ReferencesTo(QStringView masterTable) {
    QList<MasterReference> found;
    for (const MasterReference& reference : MasterReferences()) {
        // One master table can appear more than once, as 票价表 does by name and by code, so every
        // match is kept, not just the first.
        if (masterTable.compare(reference.masterTable, Qt::CaseInsensitive) == 0)
            found.append(reference);
    }
    return found;
}

}  // namespace schema
