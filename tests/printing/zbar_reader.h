#pragma once

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "printing/page_image.h"

// Reads the bar codes of a picture with zbarimg, the way a gate scanner reads a printed ticket.
// The picture is set on white paper first: the symbologies without quiet zones need it. Returns
// what was read, or a text in <> saying why nothing could be.
inline QString ReadBarcodeWithZbar(const QImage& picture, int paperMargin = 40) {
    QImage paper(picture.width() + 2 * paperMargin, picture.height() + 2 * paperMargin, QImage::Format_RGB32);
    paper.fill(kPaperColour);
    QPainter(&paper).drawImage(paperMargin, paperMargin, picture);
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("symbol.png"));
    if (!paper.save(png))
        return QStringLiteral("<cannot write %1>").arg(png);
    QProcess zbar;
    zbar.start(QStringLiteral(ZBARIMG_PROGRAM), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    if (!zbar.waitForFinished(30000))
        return QStringLiteral("<zbarimg did not run: %1>").arg(zbar.errorString());
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}
