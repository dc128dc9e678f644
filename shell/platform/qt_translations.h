#pragma once

class QCoreApplication;

// Puts Qt's own texts (the buttons of message boxes and standard dialogs: 确定, 取消, 是, 否 ...) into
// Chinese, from the translations installed with Qt. False when they are not installed; the texts
// then stay as Qt has them.
bool InstallQtChineseTexts(QCoreApplication& application);
