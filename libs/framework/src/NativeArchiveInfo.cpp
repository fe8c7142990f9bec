// Quick reads of native document archives without opening the document.

#include "framework/IFramework.h"

bool getBrumellePreviewImage(QImage &out, const QString &nativePath)
{
    // Stage 3 defines the native archive; until then no file counts as one.
    out = QImage();
    return false;
}

QString getGuidFromDocument(QByteArray &identity, const QString &path)
{
    // Stage 3, as above.
    identity.clear();
    return QString();
}
