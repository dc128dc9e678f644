#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

// One line of a print job file is one ticket: fields F(0) … F(25), each followed by "|".
inline constexpr int kTicketRecordFields = 26;

// What each field holds, as the design window's field list names them.
extern const std::array<QString, kTicketRecordFields> kTicketFieldLabels;

// The ticket the design window shows when the job file holds no usable ticket: F(0) … F(21),
// each followed by "|".
QString SampleTicketLine();

// The fields of a ticket line, split at "|"; a missing final "|" is assumed.
QStringList TicketRecordFields(QStringView line);

// "各列表示内容:" and one line per field, label, F(n) and its value in the record.
QString TicketFieldListText(const QStringList& fields);
