/*
 * Reads and sets the speaker volume as a percentage through the ALSA mixer. Each call opens the
 * default mixer afresh, picks one playback element and converts between percent and the card's own
 * range, so no state is kept between calls. Elements belong to the mixer, so their pointers are
 * valid only while the handle that opened it is alive.
 */
#include "util/SystemVolume.h"

#include <QDebug>
#include <QtGlobal>

#include <alsa/asoundlib.h>

#include <memory>

namespace {

struct MixerCloser
{
    void operator()(snd_mixer_t *mixer) const { snd_mixer_close(mixer); }
};
using MixerHandle = std::unique_ptr<snd_mixer_t, MixerCloser>;

MixerHandle openMixer()
{
    snd_mixer_t *raw = nullptr;
    if (snd_mixer_open(&raw, 0) < 0)
        return nullptr;
    // Owned from here on, so the failure return below also closes the mixer.
    MixerHandle mixer(raw);
    if (snd_mixer_attach(raw, "default") < 0 || snd_mixer_selem_register(raw, nullptr, nullptr) < 0
        || snd_mixer_load(raw) < 0)
        return nullptr;
    return mixer;
}

// The speakers' control: "Master" where the card names one, else the first element
// with a playback volume.
snd_mixer_elem_t *speakerElement(snd_mixer_t *mixer)
{
    snd_mixer_elem_t *fallback = nullptr;
    for (snd_mixer_elem_t *elem = snd_mixer_first_elem(mixer); elem; elem = snd_mixer_elem_next(elem)) {
        if (!snd_mixer_selem_is_active(elem) || !snd_mixer_selem_has_playback_volume(elem))
            continue;
        if (qstrcmp(snd_mixer_selem_get_name(elem), "Master") == 0)
            return elem;
        if (!fallback)
            fallback = elem;
    }
    return fallback;
}

} // namespace

int CSystemVolume::toPercent(long value, long minimum, long maximum)
{
    // An empty range would mean a division by zero below, so it is reported as -1, the same value
    // as for an unavailable volume.
    if (maximum <= minimum)
        return -1;
    return int((value - minimum) * 100 / (maximum - minimum));
}

long CSystemVolume::fromPercent(int percent, long minimum, long maximum)
{
    // Clamping comes first, so 150 counts as 100 and gives the maximum. The division drops the
    // fraction: 57 percent of 0 to 87 is 49.
    return minimum + long(qBound(0, percent, 100)) * (maximum - minimum) / 100;
}

int CSystemVolume::volumePercent()
{
    const MixerHandle mixer = openMixer();
    snd_mixer_elem_t *elem = mixer ? speakerElement(mixer.get()) : nullptr;
    if (!elem) {
        qDebug() << "speaker volume not available: no mixer with a playback volume";
        return -1;
    }
    long minimum = 0;
    long maximum = 0;
    long value = 0;
    // The front left channel alone stands for the volume when reading, whereas setting writes all
    // channels.
    if (snd_mixer_selem_get_playback_volume_range(elem, &minimum, &maximum) < 0
        || snd_mixer_selem_get_playback_volume(elem, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0)
        return -1;
    return toPercent(value, minimum, maximum);
}

bool CSystemVolume::setVolumePercent(int percent)
{
    const MixerHandle mixer = openMixer();
    snd_mixer_elem_t *elem = mixer ? speakerElement(mixer.get()) : nullptr;
    if (!elem) {
        qDebug() << "speaker volume not available: no mixer with a playback volume";
        return false;
    }
    long minimum = 0;
    long maximum = 0;
    if (snd_mixer_selem_get_playback_volume_range(elem, &minimum, &maximum) < 0 || maximum <= minimum)
        return false;
    return snd_mixer_selem_set_playback_volume_all(elem, fromPercent(percent, minimum, maximum)) >= 0;
}
