#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

// Asks for a seat number: digits only, Enter takes it, Esc drops it. The last number stays for the
// next time.
class SeatNumberDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SeatNumberDialog(QWidget* parent = nullptr);

    // Shows the dialog with this caption; the number typed, nothing when it was dropped or empty.
    std::optional<int> ask(const QString& caption);

    QLineEdit* seatEdit = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};
