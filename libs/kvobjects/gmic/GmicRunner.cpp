// The G'MIC plug-in library: the two functions the picture's filters call,
// over the interpreter. Only this library links it.

#include "GmicRunner.h"

#include <gmic.h>

#include <cstring>

extern "C" {

// Hands out a pointer into the library's own text, not a copy, so the caller must not free it.
__attribute__((visibility("default"))) int kvgmic_stdlib(const char **text, size_t *size)
{
    if (!text || !size)
        return 0;
    // No exception may leave through the plain C interface; any becomes a 0.
    try {
        const gmic_image<char> &lib = gmic::decompress_stdlib();
        *text = lib._data;
        *size = size_t(lib._width) * lib._height * lib._depth * lib._spectrum;
        return lib._data ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"))) int kvgmic_run(const char *commands, const float *planes, unsigned width,
                                                      unsigned height, unsigned channels, bool *abort,
                                                      KvGmicTake take, void *context)
{
    if (!commands || !planes || !take || width == 0 || height == 0 || channels == 0)
        return 0;
    try {
        gmic_list<float> images;
        gmic_list<char> names;
        images.assign(1);
        gmic_image<float> &pixels = images(0);
        pixels.assign(width, height, 1, channels);
        // The interpreter also stores its pixels channel after channel, so one copy is enough. The
        // cast comes first so that the product is not computed in 32 bits.
        std::memcpy(pixels._data, planes, size_t(width) * height * channels * sizeof(float));
        float progress = 0;
        bool noAbort = false;
        gmic interpreter;
        // A null abort is replaced by a local flag that stays false.
        interpreter.run(commands, images, names, &progress, abort ? abort : &noAbort);
        if (images._width < 1)
            return 0;
        const gmic_image<float> &result = images(0);
        // The commands may have changed the size and the number of channels. The planes are freed
        // when this function returns, so take must copy what it wants to keep.
        take(context, result._data, result._width, result._height, result._depth, result._spectrum);
        return 1;
    } catch (...) {
        return 0;
    }
}
}
