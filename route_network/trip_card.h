#pragma once

#include <QString>
#include <QStringView>

// Taking a reporting card away from a trip: the question and the statement.
inline const QString kCancelTripCardQuestion = QStringLiteral("确实要取消本IC卡号吗？");

QString CancelTripCard(QStringView tripCode);
