/*
 * Gives play an empty body, so a call returns at once without effect.
 */
#include "media/Sound.h"

void CSound::play() {}
