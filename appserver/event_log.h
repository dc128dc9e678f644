#pragma once

#include <QString>

#include <mutex>

// The server's log on stderr: connections opened and closed, failed statements. Silent with --quiet.
// Lines carry what desks sent (operator codes, statements, orders): each is written as one line of
// bounded length whatever those values hold.
class EventLog {
  public:
    static constexpr qsizetype kMaxLineCharacters = 400;

    explicit EventLog(bool quiet) : quiet_(quiet) {}
    void write(const QString& line);

    // The line as written: control characters, line and paragraph separators and format
    // characters shown escaped (a newline as \n, others as \u{hex}, a backslash doubled), cut
    // after kMaxLineCharacters with "…".
    static QString printable(const QString& line);

  private:
    const bool quiet_;
    std::mutex mutex_;
};
