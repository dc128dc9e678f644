#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;

// A number to confirm within a range, with "确定" and "取消": the void tickets to add, the new
// serial of a reprint. Enter in the number moves on to "确定".
class NumberConfirmDialog : public QDialog {
    Q_OBJECT
  public:
    explicit NumberConfirmDialog(QWidget* parent = nullptr);

    // The number confirmed; nothing when cancelled.
    std::optional<qint64> ask(const QString& caption, const QString& label, qint64 value, qint64 lowest,
                              qint64 highest);

    QLabel* label = nullptr;
    QSpinBox* numberSpin = nullptr;
    QPushButton* confirmButton = nullptr;
    QPushButton* cancelButton = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
