#pragma once

#include "kvpainter/IBrushPreviewCallback.h"
#include "kvpainter/IKvControllerApi.h"
#include "kvpainter/IKvPaintTarget.h"
#include "kvpainter/KvColorSpaceFactory.h"
#include "kvpainter/kvpainter_export.h"

// A new controller bound to the calling thread. `painterFolder` is the user's
// writable brush folder, `appFolder` the application folder; "file:///" URLs are
// accepted. Touches no file.
KVPAINTER_EXPORT IKvControllerApi *create_kvcontroller_ex(const QString &painterFolder,
                                                         const QString &appFolder);

// The process-wide colour-space factory; every call answers the same pointer.
KVPAINTER_EXPORT IKvColorSpaceFactory *create_colorspace_factory();
