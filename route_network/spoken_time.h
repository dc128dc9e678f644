#pragma once

#include <QString>
#include <QStringView>

// A departure time "hh:mm" as the card service reads it aloud: 07:30 七点三十分, 14:05 十四点零五分,
// 08:00 八点整. Hours above 24 and minutes above 59 are left unsaid.
QString SpokenTime(QStringView time);
