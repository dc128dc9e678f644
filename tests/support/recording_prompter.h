#pragma once

#include <QStringList>

#include "shell/prompter.h"

// Answers every question with `answer` and keeps what was said.
class RecordingPrompter : public Prompter {
  public:
    QStringList errors;
    QStringList informations;
    QStringList questions;
    bool answer = true;
    void error(const QString& text) override { errors << text; }
    void information(const QString& text) override { informations << text; }
    bool question(const QString& text) override {
        questions << text;
        return answer;
    }
};
