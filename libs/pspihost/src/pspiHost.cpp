/*
 * Keeps one module's state, one picture and one callback in a single static record and passes
 * loading and running on to an installed driver. A run needs the driver first, then a successful
 * load and a picture, these two in either order. Loading and changing the driver both clear the
 * module's state but leave the picture and the callback in place for later runs.
 */
#include "pspihost/pspiHost.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstring>

namespace {

// The host's state: one loaded module, one picture, one callback. Plug-ins
// run on the GUI thread only, so nothing here is locked.
struct HostState
{
    IKvPluginCallback *callback = nullptr;
    IPspiHostDriver *driver = nullptr;
    bool loaded = false;
    QByteArray category;
    QByteArray name;
    QByteArray parameter;
    PspiImage image;
    int resultWidth = 0;
    int resultHeight = 0;
};

HostState &host()
{
    static HostState state;
    return state;
}

void unload(HostState &state)
{
    state.loaded = false;
    state.category.clear();
    state.name.clear();
    state.parameter.clear();
}

// Cuts by bytes and keeps room for the zero: with size 4, "Blur" gives n = 3 and arrives as "Blu".
void copyText(char *out, const QByteArray &text, int size)
{
    if (!out || size <= 0)
        return;
    const int n = qMin(text.size(), size - 1);
    std::memcpy(out, text.constData(), size_t(n));
    out[n] = '\0';
}

int execute(bool exportRun, quintptr window)
{
    HostState &state = host();
    // Cleared before the checks, so a refused run reports 0 x 0 and not the size of the run
    // before.
    state.resultWidth = 0;
    state.resultHeight = 0;
    if (!state.loaded)
        return PSPI_ERR_NOT_LOADED;
    if (!state.image.bits || state.image.width <= 0 || state.image.height <= 0)
        return PSPI_ERR_NO_IMAGE;
    if (!state.driver)
        return PSPI_ERR_MODULE_UNSUPPORTED;
    int width = 0;
    int height = 0;
    const int result = state.driver->execute(exportRun, window, state.image, width, height);
    state.resultWidth = width;
    state.resultHeight = height;
    return result;
}

} // namespace

int pspiPlugInSetCallback(IKvPluginCallback *callback)
{
    host().callback = callback;
    return PSPI_OK;
}

IKvPluginCallback *pspiPlugInCallback()
{
    return host().callback;
}

int pspiPlugInLoad(const char16_t *path)
{
    HostState &state = host();
    unload(state);
    if (!path || !*path)
        return PSPI_ERR_BAD_ARGUMENT;
    const QString file = QString::fromUtf16(path);
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return PSPI_ERR_FILE_NOT_FOUND;
    // The modules are Windows libraries: without a driver nothing can load them here.
    if (!state.driver)
        return PSPI_ERR_MODULE_UNSUPPORTED;
    const int result = state.driver->load(file);
    if (result != PSPI_OK)
        return result;
    // Set only once the driver has accepted the file; a refused load leaves no module and empty
    // texts.
    state.loaded = true;
    state.driver->infos(state.category, state.name, state.parameter);
    return PSPI_OK;
}

int pspiPlugInGetInfos(char *category, char *name, char *parameter, int size)
{
    if (size <= 0)
        return PSPI_ERR_BAD_ARGUMENT;
    const HostState &state = host();
    copyText(category, state.category, size);
    copyText(name, state.name, size);
    copyText(parameter, state.parameter, size);
    return state.loaded ? PSPI_OK : PSPI_ERR_NOT_LOADED;
}

int pspiSetImage(int type, int width, int height, void *bits, int stride, void *, int)
{
    HostState &state = host();
    // Dropped before the check, so a refused call leaves no picture and a later run cannot work on
    // the old buffer.
    state.image = PspiImage();
    if (type != PSPI_IMAGE_BGRA32 || width <= 0 || height <= 0 || !bits || stride < width * 4)
        return PSPI_ERR_BAD_ARGUMENT;
    // Only the pointer is stored: the caller's buffer must stay valid for as long as runs may use
    // it.
    state.image = PspiImage{type, width, height, bits, stride};
    return PSPI_OK;
}

int pspiPlugInGetResultSize(int *width, int *height)
{
    if (!width || !height)
        return PSPI_ERR_BAD_ARGUMENT;
    *width = host().resultWidth;
    *height = host().resultHeight;
    return PSPI_OK;
}

int pspiPlugInExecute(quintptr window)
{
    return execute(false, window);
}

int pspiPlugInExportExecute(quintptr window)
{
    return execute(true, window);
}

void pspiSetHostDriver(IPspiHostDriver *driver)
{
    HostState &state = host();
    // The loaded state belongs to the old driver; kept, it would let the new one be asked to run a
    // module it never loaded.
    unload(state);
    state.driver = driver;
}
