#pragma once

#include <QString>
#include <array>

// The station's texts of the inspection record sheet, kept in the one row of 客车检查设定表: the
// sheet's title, the name and the technical requirement of each of the ten items, and the footnote.
struct InspectionSettings {
    static constexpr int kItems = 10;

    QString title;                             // ajbt
    std::array<QString, kItems> names;         // xm1 .. xm10
    std::array<QString, kItems> requirements;  // xmyq1 .. xmyq10
    QString footnote;                          // bzstr

    // The texts a new station starts with: the provincial record sheet of pre-departure checks.
    static InspectionSettings defaults();

    bool operator==(const InspectionSettings&) const = default;
};
