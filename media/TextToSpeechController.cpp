#include "media/TextToSpeechController.h"

CTextToSpeechController::CTextToSpeechController(QObject *parent)
    : QObject(parent)
{
}
