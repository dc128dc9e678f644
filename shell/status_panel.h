#pragma once

// The panels of the main window's status bar, left to right.
enum class StatusPanel {
    ServerHost,     // 连在: the host
    Registration,   // 启用: which of the six registrations
    Online,         // 在线: desks on line
    Operator,       // 操作: code and name
    Role,           // 职务:
    DatabaseKind,   // 采用: ...数据库
    ExecutionMode,  // 模式:
    Clock,          // the clock guard's date and time
    RecordCount,    // 记录: rows of the open grid
};

inline constexpr int kStatusPanelCount = 9;
