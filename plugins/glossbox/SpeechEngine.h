#pragma once

#include "plugins/glossbox/GlossboxGlobal.h"

#include <QString>

class QTextToSpeech;

// What the word card asks of speech: stop what is being read, read a text.
class GLOSSBOX_EXPORT ISpeechEngine
{
public:
    virtual ~ISpeechEngine();
    virtual void stop() = 0;
    virtual void say(const QString &text) = 0;
};

// Speech through Qt's text to speech (the system's default engine). Speaks
// asynchronously; the log shows every text handed over.
class GLOSSBOX_EXPORT CTextToSpeechEngine : public ISpeechEngine
{
public:
    explicit CTextToSpeechEngine(QTextToSpeech *speech);
    void stop() override;
    void say(const QString &text) override;

private:
    QTextToSpeech *m_speech;
};
