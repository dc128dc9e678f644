#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QSpinBox;

// "留位": the holder (the operator, read-only) and how many seats to hold. Enter holds, Esc drops
// the holder; the number chosen counts either way.
class HoldDialog : public QDialog {
    Q_OBJECT
  public:
    explicit HoldDialog(QWidget* parent = nullptr);

    // Shows the dialog for the holder starting at `count`; the number chosen, and whether the hold
    // goes ahead (closed with Enter).
    struct Answer {
        int count = 1;
        bool hold = false;
    };
    Answer ask(const QString& holder, int count);

    QLineEdit* holderEdit = nullptr;
    QSpinBox* countSpin = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};
