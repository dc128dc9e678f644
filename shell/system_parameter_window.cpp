/*
 * Builds the settings dialog: a group box with the two style buttons and a hint, and a Close
 * button that rejects the dialog. Each style button opens a modal design window on one of the
 * DeskPrinting kits. The handlers capture the printing object by reference, so it must outlive
 * this dialog. Each kit is fetched when the button is clicked, not when the dialog is built.
 */
#include "shell/system_parameter_window.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "printing/print_kit.h"
#include "printing/print_kit_design_window.h"
#include "shell/desk_printing.h"

SystemParameterWindow::SystemParameterWindow(DeskPrinting& printing, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("系统参数"));
    setObjectName(QStringLiteral("systemParameterWindow"));
    auto* styles = new QGroupBox(QStringLiteral("车票与保险单样式"), this);
    ticketStyleButton_ = new QPushButton(QStringLiteral("设置车票样式..."), styles);
    insuranceStyleButton_ = new QPushButton(QStringLiteral("设置保险单样式..."), styles);
    auto* hint = new QLabel(
        QStringLiteral("样式保存在本工作站的程序目录中，只影响本工作站打印的车票和保险单。"), styles);
    hint->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ticketStyleButton_);
    buttons->addWidget(insuranceStyleButton_);
    buttons->addStretch();
    auto* stylesLayout = new QVBoxLayout(styles);
    stylesLayout->addLayout(buttons);
    stylesLayout->addWidget(hint);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Relabels the standard Close button; its rejected signal ends the dialog through reject(),
    // the same path that Escape takes in a QDialog.
    close->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(styles);
    layout->addStretch();
    layout->addWidget(close);
    resize(460, 200);

    // Shared by both buttons; the design window is built on the stack and exec() blocks until it
    // closes, so each click opens a fresh window on the kit passed in.
    const auto design = [this](PrintKit& kit) { PrintKitDesignWindow(kit, this).exec(); };
    connect(ticketStyleButton_, &QPushButton::clicked, this,
            [&printing, design] { design(printing.ticketKit()); });
    connect(insuranceStyleButton_, &QPushButton::clicked, this,
            [&printing, design] { design(printing.insuranceKit()); });
}
