#include "appserver/statement_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace {

// How often an interrupted request's connection is interrupted again: a statement that had not yet
// begun when it was first interrupted is caught by the next one.
constexpr int kInterruptAgainMs = 100;

}  // namespace

StatementWatch::StatementWatch() {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0)
        throw std::runtime_error("cannot create the statement watch's eventfd");
    thread_ = std::thread([this] { watch(); });
}

StatementWatch::~StatementWatch() {
    {
        std::lock_guard guard(mutex_);
        quitting_ = true;
    }
    wake();
    thread_.join();
    close(wakeFd_);
}

StatementWatch::Request::Request(StatementWatch& watch, qintptr socket, engine::Connection& db)
    : watch_(watch) {
    {
        std::lock_guard guard(watch_.mutex_);
        id_ = ++watch_.nextId_;
        watch_.running_.insert(id_, Running{socket, &db, watch_.stopping_ ? Reason::Stopping : Reason::None});
    }
    watch_.wake();
}

StatementWatch::Request::~Request() {
    {
        std::lock_guard guard(watch_.mutex_);
        watch_.running_.remove(id_);
    }
    // The watching thread lets go of the socket: a poll holds on to what it polls, so a socket
    // closed meanwhile would stay open underneath.
    watch_.wake();
}

StatementWatch::Reason StatementWatch::Request::interruption() const {
    std::lock_guard guard(watch_.mutex_);
    return watch_.running_.value(id_).interruption;
}

void StatementWatch::stopAll() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
        for (Running& running : running_) {
            if (running.interruption == Reason::None)
                running.interruption = Reason::Stopping;
        }
    }
    wake();
}

void StatementWatch::wake() {
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void StatementWatch::watch() {
    std::vector<pollfd> sockets;
    std::vector<quint64> ids;
    std::unique_lock lock(mutex_);
    while (!quitting_) {
        sockets.assign(1, pollfd{wakeFd_, POLLIN, 0});
        ids.assign(1, 0);
        bool anyInterrupted = false;
        for (auto it = running_.begin(); it != running_.end(); ++it) {
            if (it->interruption != Reason::None) {
                it->db->interrupt();
                anyInterrupted = true;
                continue;
            }
            // POLLRDHUP: the desk closed its side; POLLHUP and POLLERR come without asking.
            sockets.push_back(pollfd{static_cast<int>(it->socket), POLLRDHUP, 0});
            ids.push_back(it.key());
        }
        lock.unlock();
        poll(sockets.data(), sockets.size(), anyInterrupted ? kInterruptAgainMs : -1);
        quint64 drained = 0;
        [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &drained, sizeof drained);
        lock.lock();
        for (size_t i = 1; i < sockets.size(); ++i) {
            const auto found = running_.find(ids[i]);
            if (found != running_.end() && found->interruption == Reason::None &&
                (sockets[i].revents & (POLLRDHUP | POLLHUP | POLLERR))) {
                found->interruption = Reason::HungUp;
            }
        }
    }
}
