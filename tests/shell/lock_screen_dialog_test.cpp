#include <gtest/gtest.h>

#include <QLineEdit>

#include "shell/lock_screen_dialog.h"

namespace {

TEST(LockScreen, OnlyTheOperatorsPasswordClosesIt) {
    QStringList tried;
    LockScreenDialog lock([&](const QString& typed) {
        tried << typed;
        return typed == u"1234";
    });
    lock.show();
    lock.reject();
    EXPECT_FALSE(lock.close());
    EXPECT_TRUE(lock.isVisible());

    lock.passwordEdit->setText(QStringLiteral("4321"));
    lock.tryUnlock();
    EXPECT_TRUE(lock.isVisible());
    EXPECT_TRUE(lock.passwordEdit->text().isEmpty());

    lock.passwordEdit->setText(QStringLiteral("1234"));
    lock.tryUnlock();
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(lock.result(), QDialog::Accepted);
    EXPECT_EQ(tried, (QStringList{QStringLiteral("4321"), QStringLiteral("1234")}));
}

}  // namespace
