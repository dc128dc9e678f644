#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "server_access/card_link.h"
#include "server_access/registered_cards.h"

class CardServiceProgram;
class Prompter;
class Settings;

// The desk's card reporting. start() runs the card service with the registered-card file and
// connects to it; each swipe of a registered card then goes to the check gate while that is shown,
// otherwise to the timetable while it is open. One swipe is handled at a time: cards swiped
// meanwhile are dropped. F5 pauses the reporting; a paused swipe only finds the card's trip.
//
// The service's port is the workstation setting "CardService/Port" (19760 unless set).
class CardReporting : public QObject {
    Q_OBJECT
  public:
    using GateHandler = std::function<void(const QString& card)>;
    using TimetableHandler = std::function<void(const QString& card, bool paused)>;

    static inline const QString kPortSetting = QStringLiteral("CardService/Port");
    static inline const QString kLoadingText = QStringLiteral("正在装入刷卡功能......");
    static inline const QString kLoadedText = QStringLiteral("刷卡功能已经装入.");
    static inline const QString kStartedWords = QStringLiteral("刷卡功能已启动！");
    // Tries to connect to a service just started, this far apart.
    static constexpr int kConnectTries = 7;
    static constexpr int kConnectPauseMs = 300;

    CardReporting(Settings& settings, QString programFolder, Prompter& prompter, QObject* parent = nullptr);
    ~CardReporting() override;

    // The service program to run: the installed one unless another is given (the caller keeps it).
    void setServiceProgram(CardServiceProgram& program);

    // Starts the service when its program and the registered-card file are both there; otherwise
    // does nothing and says nothing. It has started when loaded() is emitted; a start while it runs
    // or is starting does nothing (isLoaded() tells which). The main window stops it whenever its
    // workspace closes, so each module that wants it starts it.
    void start();
    // Ends the service; the registered cards are forgotten.
    void stop();
    bool isLoaded() const { return stage_ == Stage::Loaded; }

    // Sends words for the service to speak (lost, and logged, while it is not connected).
    void speak(const QString& words);
    // Where swipes go while the check gate is shown, instead of the timetable; an empty function
    // gives them back.
    void setGateHandler(GateHandler handler) { gateHandler_ = std::move(handler); }
    // Where swipes go while the timetable is open; an empty function when it closes.
    void setTimetableHandler(TimetableHandler handler) { timetableHandler_ = std::move(handler); }

    // F5: pauses or resumes the reporting; nothing while card reporting is not loaded.
    void togglePause();
    bool isPaused() const { return paused_; }
    bool isBusy() const { return busy_; }
    // What the information strip says about card reporting; "" while there is none.
    QString statusText() const { return status_; }

    // A card number arrived from the service.
    void handleSwipe(const QString& card);

    CardLink& link() { return link_; }

  signals:
    void loaded();
    void statusChanged(const QString& text);

  private:
    enum class Stage { Stopped, Connecting, Loaded };

    quint16 port() const;
    void tryToConnect();
    void connectFailed();
    void linkConnected();
    void showStatus(const QString& text);
    void showPauseState();

    Settings& settings_;
    const QString programFolder_;
    Prompter& prompter_;
    std::unique_ptr<CardServiceProgram> installedProgram_;
    CardServiceProgram* program_ = nullptr;
    CardLink link_;
    RegisteredCards cards_;
    QTimer retryTimer_;
    Stage stage_ = Stage::Stopped;
    int triesLeft_ = 0;
    bool paused_ = false;
    bool busy_ = false;
    QString status_;
    GateHandler gateHandler_;
    TimetableHandler timetableHandler_;
};
