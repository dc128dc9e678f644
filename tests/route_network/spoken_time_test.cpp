/*
 * Checks SpokenTime over a table of hh:mm texts: whole hours end in 整, single-digit minutes take
 * 零, hour 2 reads 两, and an out-of-range or non-digit part drops out.
 */
#include "route_network/spoken_time.h"

#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

namespace {

TEST(SpokenTime, ADepartureTimeReadAloud) {
    const std::pair<const char*, const char*> cases[] = {
        {"07:30", "七点三十分"},
        {"14:05", "十四点零五分"},
        {"08:00", "八点整"},
        {"21:15", "二十一点十五分"},
        {"10:01", "十点零一分"},
        {"00:10", "零点十分"},
        {"01:20", "一点二十分"},
        {"02:40", "两点四十分"},
        {"20:50", "二十点五十分"},
        {"24:59", "二十四点五十九分"},
        {"11:11", "十一点十一分"},
        {"19:33", "十九点三十三分"},
        {"25:00", "整"},
        {"06:60", "六点"},
        {"ab:cd", ""},
    };
    for (const auto& [time, spoken] : cases)
        EXPECT_EQ(SpokenTime(QString::fromUtf8(time)), QString::fromUtf8(spoken)) << time;
}

}  // namespace
