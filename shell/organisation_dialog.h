#pragma once

#include <QDialog>
#include <array>

class OrganisationRecord;
class QLineEdit;
class QPushButton;

// "使用单位基本信息": the ten boxes of the organisation record. Saved on "确  定" when a box changed.
class OrganisationDialog : public QDialog {
    Q_OBJECT
  public:
    OrganisationDialog(OrganisationRecord& record, bool editable, QWidget* parent = nullptr);

    std::array<QLineEdit*, 10> fieldEdits{};
    QPushButton* okButton;
    QPushButton* backButton;

    // Saves the record when a box changed, then closes.
    void saveAndClose();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    OrganisationRecord& record_;
    bool changed_ = false;
};
