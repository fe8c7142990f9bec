#pragma once

#include <QMap>
#include <QString>

// An engine's sound: the volume, which media it set playing, and the music
// tempo in beats per minute (60 at first, held to 20..500; no number leaves it).
struct CBlockSoundState
{
    int volume = 100;
    QMap<QString, bool> playing;
    double tempo = 60;

    void setTempo(double beats)
    {
        if (beats == beats)
            tempo = beats < 20 ? 20 : (beats > 500 ? 500 : beats);
    }
};
