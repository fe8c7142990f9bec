// The "eps" image-format plug-in: EPS pictures through CEpsReader (Ghostscript
// under -dSAFER), for every reader of pictures in the program (the recent
// files' thumbnails, picture replacement, the viewer). It reads the scaled
// size it is asked for (the resolution is chosen so that the box fits it);
// without one the box is rendered at 72 dpi, one pixel per point. Colours are
// RGB with alpha, edges anti-aliased.
//
// The image viewer sends its settings as scaled sizes of width 3 to 5: (3, dpi)
// the resolution, (4, model) the colour model (only RGB is rendered here), each
// with a read that renders nothing, then (5, anti-aliasing) with the read that
// renders the page at that resolution.

#include "formats/EpsReader.h"

#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

bool looksLikeEps(QIODevice *device)
{
    const QByteArray head = device->peek(64);
    if (head.startsWith(QByteArray::fromHex("C5D0D3C6")))
        return true;
    return head.startsWith("%!") && head.left(head.indexOf('\n')).contains("EPSF");
}

class EpsHandler : public QImageIOHandler
{
public:
    bool canRead() const override
    {
        if (!device() || !looksLikeEps(device()))
            return false;
        setFormat("eps");
        return true;
    }

    bool read(QImage *image) override
    {
        // Ghostscript reads a file: a device that is none is copied into one of ours.
        QString path;
        QTemporaryDir folder;
        if (auto *file = qobject_cast<QFile *>(device()); file && file->fileName().endsWith(QLatin1String(".eps"), Qt::CaseInsensitive)) {
            path = file->fileName();
        } else {
            if (!folder.isValid())
                return false;
            path = folder.filePath(QStringLiteral("picture.eps"));
            QFile copy(path);
            if (!copy.open(QIODevice::WriteOnly) || copy.write(device()->readAll()) < 0)
                return false;
        }
        const int setting = m_scaledSize.width();
        if (setting == 3 || setting == 4)
            return false;
        const QSizeF box = boxOf(path);
        if (box.width() <= 0 || box.height() <= 0)
            return false;
        if (setting == 5) {
            CEpsReader reader;
            QImageEx picture;
            if (!reader.open(path, m_resolution, 1, m_scaledSize.height() == 0 ? 0 : 1) || !reader.read(&picture))
                return false;
            *image = picture;
            return !image->isNull();
        }
        int dpi = 72;
        if (m_scaledSize.isValid() && !m_scaledSize.isEmpty()) {
            const double scale = std::max(m_scaledSize.width() / box.width(), m_scaledSize.height() / box.height());
            dpi = std::max(1, int(std::ceil(72.0 * scale)));
        }
        CEpsReader reader;
        if (!reader.open(path, dpi, 1, 1))
            return false;
        QImageEx picture;
        if (!reader.read(&picture))
            return false;
        if (m_scaledSize.isValid() && !m_scaledSize.isEmpty() && picture.size() != m_scaledSize)
            *image = picture.scaled(m_scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        else
            *image = picture;
        return !image->isNull();
    }

    bool supportsOption(ImageOption option) const override { return option == Size || option == ScaledSize; }

    QVariant option(ImageOption option) const override
    {
        if (option != Size || !device())
            return QVariant();
        QFile *file = qobject_cast<QFile *>(device());
        if (!file)
            return QVariant();
        const QSizeF box = boxOf(file->fileName());
        return box.width() > 0 && box.height() > 0 ? QVariant(box.toSize()) : QVariant();
    }

    void setOption(ImageOption option, const QVariant &value) override
    {
        if (option != ScaledSize)
            return;
        m_scaledSize = value.toSize();
        if (m_scaledSize.width() == 3 && m_scaledSize.height() > 0)
            m_resolution = std::min(m_scaledSize.height(), 1200);
    }

private:
    static QSizeF boxOf(const QString &path)
    {
        CEpsReader reader;
        return reader.open(path, 0, -1, -1) ? reader.boundingBoxSize() : QSizeF();
    }

    QSize m_scaledSize;
    int m_resolution = 72;
};

} // namespace

class CEpsImagePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "eps.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        if (format == "eps" || format == "epsf")
            return CanRead;
        if (!format.isEmpty() || !device || !device->isOpen())
            return {};
        return looksLikeEps(device) ? CanRead : Capabilities();
    }

    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new EpsHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArray("eps") : format);
        return handler;
    }
};

#include "EpsImagePlugin.moc"
