#pragma once

#include <QString>

class ClientDataSet;

// The bus a trip is checked with, as the gate clerk gives it.
struct CheckingBus {
    QString code;          // 承运客车
    int seats = 0;         // 座位数
    QString organisation;  // 车属单位

    bool operator==(const CheckingBus&) const = default;
};

// The bus typed into the lookup, as the bus register (客车) knows it: its code as stored, its seats
// and its organisation. A code the register does not know keeps its text, with no seats and the
// organisation of a guest bus.
CheckingBus BusFromRegister(const ClientDataSet& buses, const QString& typed);

// What checking can start with: the code trimmed, more than 60 seats count as none, and a bus
// without seats is no bus, so the trip stays out of checking.
CheckingBus SettledBus(CheckingBus bus);
