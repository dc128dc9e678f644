#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

// The texts a desk sends to be spoken: each is "PLAY-TEXT-" followed by the words in GBK, with no
// terminator. A text ends where the next one starts, or where the desk stops sending for a moment.
class SpeechStream : public QObject {
    Q_OBJECT
  public:
    static inline const QByteArray kMarker = QByteArrayLiteral("PLAY-TEXT-");
    // How long the desk is silent before the text in hand counts as complete.
    static constexpr int kQuietMs = 50;

    explicit SpeechStream(QObject* parent = nullptr);

    void append(const QByteArray& bytes);
    // The text in hand is complete.
    void flush();

  signals:
    void textReceived(const QString& words);

  private:
    void emitText(const QByteArray& text);

    QByteArray pending_;
    QTimer quiet_;
};
