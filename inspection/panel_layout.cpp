/*
 * Keeps a list of widgets with their places and type sizes at screen scale, then sets each
 * widget's geometry and font at a chosen percent of those values. Edges and type sizes pass
 * through the same rounding, so neighbouring elements still touch after scaling.
 */
#include "inspection/panel_layout.h"

#include <QFont>
#include <QWidget>
#include <algorithm>

#include "printing/song_font.h"

namespace {

// Rounds half up for non-negative values: 7 pixels at 150 percent gives (1050 + 50) / 100 = 11.
int scaled(int pixels, int percent) {
    return (pixels * percent + 50) / 100;
}

}  // namespace

void PanelLayout::add(QWidget* widget, const QRect& place, int fontPixels, bool bold) {
    elements_.append(Element{widget, place, fontPixels, bold});
}

void PanelLayout::apply(QWidget& panel, const QSize& size, int percent) const {
    InstallSongFaceMapping();
    panel.setFixedSize(scaled(size.width(), percent), scaled(size.height(), percent));
    for (const Element& element : elements_) {
        const QRect& place = element.place;
        const int left = scaled(place.left(), percent);
        const int top = scaled(place.top(), percent);
        // The extent is the difference of the two scaled edges, held at one pixel or more: left 1
        // and width 1 at 50 percent give 1 - 1 = 0, which becomes 1.
        element.widget->setGeometry(left, top,
                                    std::max(scaled(place.left() + place.width(), percent) - left, 1),
                                    std::max(scaled(place.top() + place.height(), percent) - top, 1));
        if (element.fontPixels > 0) {
            QFont font(QStringLiteral("宋体"));
            font.setPixelSize(scaled(element.fontPixels, percent));
            font.setBold(element.bold);
            element.widget->setFont(font);
        }
    }
}
