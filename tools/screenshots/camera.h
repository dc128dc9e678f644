#pragma once

#include <QString>
#include <QStringList>

class QImage;
class QWidget;

// Takes the pictures into one folder and keeps what went wrong on the way.
class Camera {
  public:
    explicit Camera(QString folder);

    // A main window as it looks on the screen: with the windows in front of it (corner notices,
    // dialogs, an open menu), cut to the main window.
    void window(QWidget& mainWindow, const QString& name);
    // One dialog alone.
    void dialog(QWidget& dialog, const QString& name);

    // A picture that is not on the screen, such as a printed page.
    void image(const QImage& picture, const QString& name) { save(picture, name); }

    // Notes a step that did not reach the state its picture should show.
    void fail(const QString& what) { failures_.append(what); }
    const QStringList& failures() const { return failures_; }

  private:
    void save(const QImage& picture, const QString& name);

    QString folder_;
    QStringList failures_;
};

// Closes every corner notice on the screen.
void CloseNotices();
