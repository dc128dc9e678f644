/*
 * Wires the board's parts together: the page loaded from the resources, the feed, the watch thread
 * that fills the feed and the HTTP server that streams it.
 */
#include "appserver/board/departure_board.h"

#include <QFile>

namespace {

QByteArray boardPage() {
    QFile page(QStringLiteral(":/board/departure_board.html"));
    if (!page.open(QIODevice::ReadOnly))
        throw std::logic_error("the departure board's page is missing from the resources");
    return page.readAll();
}

}  // namespace

DepartureBoard::DepartureBoard(engine::Engine& engine, EventLog& log)
    : page_(boardPage()), watch_(engine, feed_, log), http_(page_, feed_, clock_, log) {}

DepartureBoard::~DepartureBoard() {
    stop();
}

bool DepartureBoard::start(const QHostAddress& address, quint16 port) {
    if (!http_.listen(address, port))
        return false;
    watch_.start();
    return true;
}

void DepartureBoard::stop() {
    // The feed is closed first so that every event stream ends and stopping the server does not
    // wait on their threads; the watch stops last.
    feed_.close();
    http_.stop();
    watch_.stop();
}
