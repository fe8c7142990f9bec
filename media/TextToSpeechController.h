#pragma once

#include <QObject>

// Text to speech ("textToSpeechController" in QML). Nothing is spoken yet.
//
// Seam `CTextToSpeechController`, for Media II: nothing is spoken.
class CTextToSpeechController : public QObject
{
    Q_OBJECT

public:
    explicit CTextToSpeechController(QObject *parent = nullptr);
};
