#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "检验不合格原因": the reasons of a failed inspection, in one memo. It has no close button and
// ignores Esc: "确定" is the only way out, and whatever the memo holds then stands.
class ReasonDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ReasonDialog(QWidget* parent = nullptr);

    // Shows the dialog with `reasons` until "确定"; the reasons as written then.
    QString edit(const QString& reasons);

    QPlainTextEdit* memo = nullptr;
    QPushButton* okButton = nullptr;

  public slots:
    void reject() override;
};
