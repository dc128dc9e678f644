/*
 * Checks that the lock screen ignores reject and close, and that the callback passed to the dialog
 * alone decides unlocking. A wrong password clears the field and shows the refusal. The right one
 * hides the dialog and accepts it. The recorded list shows that each attempt reached the callback
 * once, in order.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "shell/lock_screen_dialog.h"

namespace {

TEST(LockScreen, OnlyTheOperatorsPasswordClosesItAndAWrongOneIsSaidToBe) {
    QStringList tried;
    LockScreenDialog lock([&](const QString& typed) {
        tried << typed;
        return typed == u"1234";
    });
    lock.show();
    EXPECT_TRUE(lock.refusalLabel->text().isEmpty());
    lock.reject();
    EXPECT_FALSE(lock.close());
    EXPECT_TRUE(lock.isVisible());

    lock.passwordEdit->setText(QStringLiteral("4321"));
    lock.tryUnlock();
    EXPECT_TRUE(lock.isVisible());
    EXPECT_TRUE(lock.passwordEdit->text().isEmpty());
    EXPECT_EQ(lock.refusalLabel->text(), u"密码不正确，请重新输入！");

    lock.passwordEdit->setText(QStringLiteral("1234"));
    lock.tryUnlock();
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(lock.result(), QDialog::Accepted);
    EXPECT_EQ(tried, (QStringList{QStringLiteral("4321"), QStringLiteral("1234")}));
}

}  // namespace
