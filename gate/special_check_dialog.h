#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

// Sets or clears the trip that a trip's passengers board instead. The target edit opens only with
// the radio button ("-" checks it, "+" or "*" clears it); Enter or Esc closes. Closing with the
// button unchecked changes nothing.
class SpecialCheckDialog : public QDialog {
    Q_OBJECT
  public:
    SpecialCheckDialog(const QString& tripText, const QString& target, QWidget* parent = nullptr);

    // True when the clerk chose to set the target; target() then holds it (empty clears it).
    bool changesTarget() const;
    QString target() const;

    QLabel* tripLine = nullptr;
    QLineEdit* targetEdit = nullptr;
    QRadioButton* boardElsewhereButton = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void openTarget(bool open);
};
