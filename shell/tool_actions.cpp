/*
 * Maps the eight tool actions to their default hints, to a refusal drawn from a module's rights,
 * and to each button's enabled state under a toolbar mode. The hints array and every enabled array
 * are indexed in ToolAction's declaration order: add, edit, delete, find, filter, print, chart,
 * close. Entries must stay in that order.
 */
#include "shell/tool_actions.h"

#include "shell/session.h"

QString DefaultToolHint(ToolAction action) {
    // Built once, on the first call; indexed by the enum's underlying value, so Add reads element
    // 0 and Close element 7.
    static const std::array<QString, kToolActionCount> hints = {
        QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("查找"),
        QStringLiteral("筛选"), QStringLiteral("打印"), QStringLiteral("图示"), QStringLiteral("关闭")};
    return hints[static_cast<size_t>(action)];
}

QString ToolRefusal(ToolAction action, const ModuleRights& rights) {
    switch (action) {
        case ToolAction::Add:
            return rights.canAdd ? QString() : QStringLiteral("对不起，您无“新增”操作权限!!");
        case ToolAction::Edit:
            return rights.canEdit ? QString() : QStringLiteral("对不起，您无“修改”操作权限!!");
        case ToolAction::Delete:
            return rights.canDelete ? QString() : QStringLiteral("对不起，您无“删除”操作权限!!");
        case ToolAction::Find:
        // Find and filter share the find right, and both refusals name 查询.
        case ToolAction::Filter:
            return rights.canFind ? QString() : QStringLiteral("对不起，您无“查询”操作权限!!");
        case ToolAction::Print:
            return rights.canPrint ? QString() : QStringLiteral("对不起，您无“打印”操作权限!!");
        case ToolAction::Chart:
        case ToolAction::Close:
            return QString();
    }
    // Reached only for a value outside the enumerators, such as one cast from an int; such a value
    // is refused nothing.
    return QString();
}

std::array<bool, kToolActionCount> ToolButtonsEnabled(ToolbarMode mode) {
    //                     add    edit   delete find  filter print  chart  close
    switch (mode) {
        case ToolbarMode::Full:
            return {true, true, true, true, true, true, false, true};
        case ToolbarMode::ReadOnly:
            return {false, false, false, true, true, true, false, true};
        case ToolbarMode::NoDelete:
            return {true, true, false, true, true, true, false, true};
        case ToolbarMode::Closed:
            // Value-initialised, so all eight entries are false.
            return {};
    }
    return {};
}
