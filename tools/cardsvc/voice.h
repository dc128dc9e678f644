#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <optional>

// Reads texts aloud in Mandarin, one after the other, through espeak-ng or speech-dispatcher
// (spd-say), while the program goes on reading cards. Every text is logged, so a station without a
// voice still sees what would have been said. A voice program that fails (no sound device, say) is
// logged once until it works again.
class Voice : public QObject {
    Q_OBJECT
  public:
    enum class Engine { EspeakNg, SpdSay, None };

    // "espeak-ng", "spd-say" or "none"; "" picks the first installed of espeak-ng and spd-say.
    static std::optional<Engine> engineNamed(const QString& name);
    static QString nameOf(Engine engine);

    // An engine whose program is not installed falls back to logging only, which is logged once.
    explicit Voice(std::optional<Engine> engine, QObject* parent = nullptr);

    void speak(const QString& text);
    Engine engine() const { return engine_; }

  private:
    void speakNext();
    void spoken(int exitCode, QProcess::ExitStatus status);
    void failed();

    Engine engine_ = Engine::None;
    QString program_;
    QProcess process_;
    QStringList queue_;
    bool failureLogged_ = false;
};
