/*
 * Lets one thread stop the statements of requests whose desk has hung up, or of every running
 * request when the server stops. Desks put their socket into an epoll set, keyed by a desk id,
 * next to an eventfd used for waking. Requests mark their desk as running while they exist. The
 * watching thread calls interrupt() on every running connection that has a reason, again every 100
 * ms, until each such request ends. All shared state sits behind mutex_, which the thread lets go
 * only while it waits. A Request must be made and destroyed while its Desk lives.
 */
#include "appserver/statement_watch.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace {

// How often an interrupted request's connection is interrupted again: a statement that had not yet
// begun when it was first interrupted is caught by the next one.
constexpr int kInterruptAgainMs = 100;

// The eventfd's mark in the epoll set; desks are numbered from 1.
constexpr quint64 kWakeMark = 0;

}  // namespace

// The eventfd and the epoll set must both exist before the thread starts, because watch() waits on
// epollFd_ at once; on failure whatever was made is closed and no thread is started.
StatementWatch::StatementWatch() {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event wakeEvent{};
    wakeEvent.events = EPOLLIN;
    wakeEvent.data.u64 = kWakeMark;
    if (wakeFd_ < 0 || epollFd_ < 0 || epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wakeEvent) != 0) {
        if (wakeFd_ >= 0)
            close(wakeFd_);
        if (epollFd_ >= 0)
            close(epollFd_);
        throw std::runtime_error("cannot create the statement watch's eventfd and epoll set");
    }
    thread_ = std::thread([this] { watch(); });
}

// quitting_ is set under the mutex so the loop's check sees it, and wake() breaks the epoll_wait
// that would otherwise block for good; the fds are closed only after join(), because the thread
// still uses them until then.
StatementWatch::~StatementWatch() {
    {
        std::lock_guard guard(mutex_);
        quitting_ = true;
    }
    wake();
    thread_.join();
    close(epollFd_);
    close(wakeFd_);
}

StatementWatch::Desk::Desk(StatementWatch& watch, qintptr socket, engine::Connection& db) : watch_(watch) {
    {
        std::lock_guard guard(watch_.mutex_);
        // The pre-increment numbers desks from 1, so no desk id can equal kWakeMark (0).
        id_ = ++watch_.nextId_;
        watch_.desks_.insert(id_, Watched{&db});
    }
    // Reported once: EPOLLRDHUP when the desk closed its side; EPOLLHUP and EPOLLERR come without
    // asking. A socket leaves the set by itself when it is closed.
    epoll_event hangUp{};
    hangUp.events = EPOLLRDHUP | EPOLLONESHOT;
    hangUp.data.u64 = id_;
    // The event carries the desk id, not the fd, so watch() finds the desk in desks_; an event for
    // a desk already removed is skipped there.
    epoll_ctl(watch_.epollFd_, EPOLL_CTL_ADD, static_cast<int>(socket), &hangUp);
}

StatementWatch::Desk::~Desk() {
    std::lock_guard guard(watch_.mutex_);
    watch_.desks_.remove(id_);
}

StatementWatch::Request::Request(Desk& desk) : watch_(desk.watch_), id_(desk.id_) {
    bool interrupted = false;
    {
        std::lock_guard guard(watch_.mutex_);
        // Stopping takes precedence over HungUp; hungUp is never cleared, so once a desk has hung
        // up, each later request of it starts interrupted.
        Watched& watched = watch_.desks_[id_];
        watched.running = true;
        watched.interruption = watch_.stopping_ ? Reason::Stopping
                               : watched.hungUp ? Reason::HungUp
                                                : Reason::None;
        interrupted = watched.interruption != Reason::None;
    }
    // The one-shot hang-up has already been reported, so nothing else would wake the thread to
    // interrupt this request.
    if (interrupted)
        watch_.wake();
}

StatementWatch::Request::~Request() {
    std::lock_guard guard(watch_.mutex_);
    // find() rather than operator[], so a desk already removed is not created again; clearing
    // running ends the thread's repeated interrupts of this connection.
    const auto found = watch_.desks_.find(id_);
    if (found != watch_.desks_.end()) {
        found->running = false;
        found->interruption = Reason::None;
    }
}

StatementWatch::Reason StatementWatch::Request::interruption() const {
    std::lock_guard guard(watch_.mutex_);
    // value() gives a default Watched, Reason::None, for an id no longer present.
    return watch_.desks_.value(id_).interruption;
}

void StatementWatch::stopAll() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
        // Only running requests with no reason yet are marked, so a HungUp reason is kept;
        // stopping_ makes requests that start later Stopping.
        for (Watched& watched : desks_) {
            if (watched.running && watched.interruption == Reason::None)
                watched.interruption = Reason::Stopping;
        }
    }
    wake();
}

void StatementWatch::wake() {
    const quint64 one = 1;
    // Several wakes before the thread reads add to one counter and cause one wake-up.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void StatementWatch::watch() {
    std::array<epoll_event, 32> events;
    std::unique_lock lock(mutex_);
    while (!quitting_) {
        bool interrupting = false;
        // Every pass interrupts these connections again, which catches a statement that began
        // after the previous interrupt.
        for (Watched& watched : desks_) {
            if (watched.running && watched.interruption != Reason::None) {
                watched.db->interrupt();
                interrupting = true;
            }
        }
        lock.unlock();
        // The 100 ms timeout applies only while some interruption is pending; otherwise the wait
        // lasts until a hang-up or a wake().
        const int ready = epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()),
                                     interrupting ? kInterruptAgainMs : -1);
        lock.lock();
        for (int i = 0; i < ready; ++i) {
            if (events[i].data.u64 == kWakeMark) {
                quint64 drained = 0;
                // Reading resets the counter to zero, so the level-triggered eventfd stops being
                // ready and the next wait can block.
                [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &drained, sizeof drained);
                continue;
            }
            const auto found = desks_.find(events[i].data.u64);
            if (found == desks_.end())
                continue;
            // The mark stays, and interruption is set only when none is set yet, so Stopping is
            // not replaced by HungUp.
            found->hungUp = true;
            if (found->running && found->interruption == Reason::None)
                found->interruption = Reason::HungUp;
        }
    }
}
