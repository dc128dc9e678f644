/*
 * Takes the screenshots: a main window with the visible top-level windows in front of it drawn
 * over it, a dialog alone, or any image, each saved under its name in one folder. Before a main
 * window is grabbed, it waits until every visible notice has finished sliding in. Failures are not
 * thrown but recorded through fail, so one failed picture does not stop the rest.
 */
#include "tools/screenshots/camera.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <QWidget>
#include <algorithm>

#include "shell/notice_window.h"
#include "tests/support/wait_until.h"

namespace {

QList<NoticeWindow*> visibleNotices() {
    QList<NoticeWindow*> notices;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* notice = qobject_cast<NoticeWindow*>(widget);
        if (notice != nullptr && notice->isVisible())
            notices.append(notice);
    }
    return notices;
}

// Lets pending layouts happen and the notices finish sliding in.
bool settle() {
    QCoreApplication::processEvents();
    // Holds at once when no notice is visible, because all_of is true on an empty list. It gives
    // false if the notices never all reach Showing.
    return WaitUntil([] {
        const QList<NoticeWindow*> notices = visibleNotices();
        return std::all_of(notices.begin(), notices.end(), [](const NoticeWindow* notice) {
            return notice->phase() == NoticeWindow::Phase::Showing;
        });
    });
}

// The other top-level windows on the screen, from the back to the front: notices, then dialogs (the
// modal one last), then an open menu.
QList<QWidget*> windowsInFront(const QWidget& window) {
    // Ranks that set the drawing order: notices 0, other windows 1, the modal dialog 2, the open
    // popup 3. The popup is checked before modality, so a popup that is also the modal widget
    // ranks 3.
    const auto rank = [](QWidget* widget) {
        if (qobject_cast<NoticeWindow*>(widget) != nullptr)
            return 0;
        if (widget == QApplication::activePopupWidget())
            return 3;
        return widget == QApplication::activeModalWidget() ? 2 : 1;
    };
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &window && widget->isVisible())
            windows.append(widget);
    }
    // stable_sort keeps the order of topLevelWidgets among windows of the same rank.
    std::stable_sort(windows.begin(), windows.end(),
                     [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
    return windows;
}

}  // namespace

Camera::Camera(QString folder) : folder_(std::move(folder)) {}

void Camera::window(QWidget& mainWindow, const QString& name) {
    // A notice that does not come to rest is recorded, and the picture is still taken.
    if (!settle())
        fail(name + QStringLiteral(": a notice did not come to rest"));
    QImage picture = mainWindow.grab().toImage();
    QPainter painter(&picture);
    const QPoint origin = mainWindow.mapToGlobal(QPoint(0, 0));
    for (QWidget* front : windowsInFront(mainWindow))
        painter.drawPixmap(front->mapToGlobal(QPoint(0, 0)) - origin, front->grab());
    painter.end();
    save(picture, name);
}

void Camera::dialog(QWidget& dialog, const QString& name) {
    QCoreApplication::processEvents();  // the pending layout
    save(dialog.grab().toImage(), name);
}

void Camera::save(const QImage& picture, const QString& name) {
    // The name is used as a file name in the folder, and QImage::save picks the format from its
    // extension, such as .png.
    const QString path = QDir(folder_).filePath(name);
    if (!picture.save(path)) {
        fail(QStringLiteral("cannot write ") + path);
        return;
    }
    QTextStream(stdout) << "saved " << path << Qt::endl;
}

void CloseNotices() {
    for (NoticeWindow* notice : visibleNotices())
        notice->close();
}
