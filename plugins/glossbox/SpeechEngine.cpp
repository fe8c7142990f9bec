/*
 * Passes stop and say on to a Qt speech object that the engine does not own and that must outlive
 * it; with a null one, texts are only logged.
 */
#include "plugins/glossbox/SpeechEngine.h"

#include <QDebug>
#include <QTextToSpeech>

ISpeechEngine::~ISpeechEngine() = default;

CTextToSpeechEngine::CTextToSpeechEngine(QTextToSpeech *speech) : m_speech(speech)
{
}

void CTextToSpeechEngine::stop()
{
    if (m_speech)
        m_speech->stop();
}

void CTextToSpeechEngine::say(const QString &text)
{
    // The note also appears for a backend in error, which is still given the text.
    qDebug().noquote() << QStringLiteral("Word card speaks:") << text
                       << (m_speech && m_speech->state() != QTextToSpeech::BackendError ? QString()
                                                                                       : QStringLiteral("(no speech engine)"));
    if (m_speech)
        m_speech->say(text);
}
