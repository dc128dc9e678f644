/*
 * Checks that InstallQtChineseTexts loads Qt's own Chinese translations, so standard message box
 * buttons show Chinese text. The test is skipped where those translations are not installed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "shell/platform/qt_translations.h"

namespace {

// Message boxes and dialogs that show Qt's standard buttons speak the desk's language.
TEST(QtChineseTexts, StandardButtonsReadInChinese) {
    if (!InstallQtChineseTexts(*QApplication::instance()))
        GTEST_SKIP() << "Qt's Chinese translations are not installed";
    QMessageBox box(QMessageBox::Question, QStringLiteral("确认"), QStringLiteral("保存吗？"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), u"确定");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), u"取消");
    // The ampersand that marks the shortcut letter is removed before comparing, so its position
    // does not matter.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), u"是(Y)");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), u"否(N)");
}

}  // namespace
