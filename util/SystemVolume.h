#pragma once

// The speaker volume of the sound card's mixer. Without a card or a playback
// volume control the answers are -1 and false.
class CSystemVolume
{
public:
    // Percent 0..100, -1 when it cannot be read.
    static int volumePercent();
    // Sets the volume of every playback channel; false when it could not be set.
    static bool setVolumePercent(int percent);

    // Conversions between a control's raw range and percent.
    static int toPercent(long value, long minimum, long maximum);
    static long fromPercent(int percent, long minimum, long maximum);
};
