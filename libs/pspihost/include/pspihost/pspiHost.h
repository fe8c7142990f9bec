#pragma once

#include <QString>
#include <QtGlobal>

#if defined(PSPIHOST_LIBRARY)
#define PSPIHOST_EXPORT Q_DECL_EXPORT
#else
#define PSPIHOST_EXPORT Q_DECL_IMPORT
#endif

// The plug-in host: loads one Photoshop-format plug-in module at a time, hands
// it one picture and runs it. Every call answers a result code; 0 is success.
//
// The modules (8bf filters, 8be export plug-ins) are Windows libraries. This
// host runs on systems that cannot load them: `pspiPlugInLoad` answers
// PSPI_ERR_MODULE_UNSUPPORTED for a readable file and nothing ever runs.
// A driver (`pspiSetHostDriver`) may take over loading and running; the test
// suites install one whose "plug-ins" are small functions of their own.

enum PspiResult : int {
    PSPI_OK = 0,
    PSPI_ERR_FILE_NOT_FOUND = 1,   // no readable file at the path
    PSPI_ERR_NOT_LOADED = 2,       // no module is loaded
    PSPI_ERR_NO_IMAGE = 3,         // no picture was handed over
    PSPI_ERR_PLUGIN_FAILED = 4,    // the plug-in reported an error
    PSPI_ERR_CANCELLED = 5,        // the user cancelled the plug-in's dialog: the plug-in was used
    PSPI_ERR_MODULE_UNSUPPORTED = 6, // a plug-in module this system cannot load
    PSPI_ERR_BAD_ARGUMENT = 7,
};

// The image type of `pspiSetImage`: 8-bit BGRA rows (QImage::Format_ARGB32 in memory).
constexpr int PSPI_IMAGE_BGRA32 = 1;

// What a plug-in may ask of the program about the document it works on.
struct KvPluginDocumentInfo
{
    QString path;
    bool modified = false;
};

class IKvPluginCallback
{
public:
    // Fills the record from the current document; false without one.
    virtual bool getDocumentInfo(KvPluginDocumentInfo &info) = 0;

protected:
    ~IKvPluginCallback() = default;
};

// One callback at a time; null unregisters it.
PSPIHOST_EXPORT int pspiPlugInSetCallback(IKvPluginCallback *callback);
PSPIHOST_EXPORT IKvPluginCallback *pspiPlugInCallback();

// Loads the module at `path` (a zero-terminated UTF-16 path) in place of the
// one loaded before; that one is unloaded whatever the answer.
PSPIHOST_EXPORT int pspiPlugInLoad(const char16_t *path);

// The loaded module's three info texts (its category, its name, its
// parameter text), each zero-terminated in the local 8-bit code page and cut
// to `size` bytes; all three empty without a loaded module.
PSPIHOST_EXPORT int pspiPlugInGetInfos(char *category, char *name, char *parameter, int size);

// The picture the next run works on: `bits` holds `height` rows of `stride`
// bytes; a filter writes its result into the same buffer. The mask is
// optional (null and 0).
PSPIHOST_EXPORT int pspiSetImage(int type, int width, int height, void *bits, int stride, void *mask,
                                 int maskStride);

// The size of the picture the plug-in answered with its last run; 0 x 0
// before any run.
PSPIHOST_EXPORT int pspiPlugInGetResultSize(int *width, int *height);

// Runs the loaded filter or export plug-in; it may show its own dialog,
// parented to `window` (a native window id), and returns when it is done.
PSPIHOST_EXPORT int pspiPlugInExecute(quintptr window);
PSPIHOST_EXPORT int pspiPlugInExportExecute(quintptr window);

// The picture handed over with pspiSetImage, as a driver sees it.
struct PspiImage
{
    int type = 0;
    int width = 0;
    int height = 0;
    void *bits = nullptr;
    int stride = 0;
};

// Takes over loading and running modules. The host keeps the callback and
// the picture; the driver answers for the module.
class IPspiHostDriver
{
public:
    virtual int load(const QString &path) = 0;
    // Category, name and parameter text of the module `load` accepted last.
    virtual void infos(QByteArray &category, QByteArray &name, QByteArray &parameter) = 0;
    // Runs the loaded module on the picture; `width` and `height` answer the
    // size of the picture it gives back.
    virtual int execute(bool exportRun, quintptr window, PspiImage &image, int &width, int &height) = 0;

protected:
    ~IPspiHostDriver() = default;
};

// Null restores the host's own behaviour (nothing loads). Not owned.
PSPIHOST_EXPORT void pspiSetHostDriver(IPspiHostDriver *driver);
