#pragma once

#include <QDialog>

class OperatorEditor;
class Prompter;
class QComboBox;
class QLineEdit;
class QPushButton;

// The operator editor, captioned "新增操作员" or "修改操作员资料". Passwords are typed only by the
// administrator and are never shown: the box starts empty, and empty keeps the stored one.
class OperatorEditDialog : public QDialog {
    Q_OBJECT
  public:
    OperatorEditDialog(OperatorEditor& editor, Prompter& prompter, bool adding, QWidget* parent = nullptr);

    QLineEdit* codeEdit;
    QLineEdit* nameEdit;
    QComboBox* roleChoice;
    QLineEdit* passwordEdit;
    QPushButton* okButton;
    QPushButton* backButton;
    QPushButton* copyRightsButton;

    // Adds or saves the operator; the window closes when it was stored.
    void save();
    // Gives the operator the rights of the first other operator with the chosen role.
    void copyRights();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    OperatorEditor& editor_;
    Prompter& prompter_;
    bool adding_;
};
