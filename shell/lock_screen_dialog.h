#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

// "暂时离开-锁定": covers the desk while the operator is away. Only the operator's password, typed
// and confirmed with Enter, closes it; every other way of closing is refused.
class LockScreenDialog : public QDialog {
    Q_OBJECT
  public:
    // `accepts` tells whether a typed text is the operator's password.
    LockScreenDialog(std::function<bool(const QString&)> accepts, QWidget* parent = nullptr);

    QLineEdit* passwordEdit;
    // Says that the last password typed was wrong; empty until then.
    QLabel* refusalLabel;

    // Enter in the password box: the desk opens when the typed text is the password; a wrong one
    // is cleared and the window says so.
    void tryUnlock();

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::function<bool(const QString&)> accepts_;
    bool unlocked_ = false;
};
