#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs `inside` on the modal dialog of type Dialog once `open` has brought it up. `open` returns
// only when the dialog has closed, so `inside` closes it. False when no such dialog came up.
template <typename Dialog>
bool WithDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& inside) {
    bool seen = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        watch.stop();
        seen = true;
        inside(*dialog);
    });
    watch.start();
    open();
    return seen;
}
