#pragma once

#include <QString>
#include <array>

struct ModuleRights;

// The eight generic actions of the main window's tool buttons "1" to "8", in button order.
enum class ToolAction { Add, Edit, Delete, Find, Filter, Print, Chart, Close };

inline constexpr int kToolActionCount = 8;

// Which tool buttons a grid module offers.
enum class ToolbarMode {
    Closed,    // no module: every button off
    Full,      // all but chart
    ReadOnly,  // find, filter, print and close
    NoDelete,  // all but delete and chart
};

// The hint a button shows when no module changed it: 新增, 修改, ... 关闭.
QString DefaultToolHint(ToolAction action);

// Why the open module's rights do not allow the action, or "" when they do. Chart and close need
// no right.
QString ToolRefusal(ToolAction action, const ModuleRights& rights);

// Which buttons a toolbar mode enables. A module may enable the chart button on top.
std::array<bool, kToolActionCount> ToolButtonsEnabled(ToolbarMode mode);
