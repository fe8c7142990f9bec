#include "formats/EpsReader.h"

#include "util/KVLog.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex s_epsFactoryMutex;
CEpsReader::Factory s_epsFactory;

} // namespace

CEpsReader::~CEpsReader() = default;

std::unique_ptr<CEpsReader> CEpsReader::create()
{
    Factory factory;
    {
        QMutexLocker lock(&s_epsFactoryMutex);
        factory = s_epsFactory;
    }
    if (factory) {
        if (std::unique_ptr<CEpsReader> reader = factory())
            return reader;
    }
    return std::make_unique<CEpsReader>();
}

void CEpsReader::setFactory(Factory factory)
{
    QMutexLocker lock(&s_epsFactoryMutex);
    s_epsFactory = std::move(factory);
}

bool CEpsReader::isAvailable() const
{
    return false;
}

bool CEpsReader::open(const QString &path, int, int, int)
{
    writeLog(QStringLiteral("EPS file ") + path + QStringLiteral(" cannot be read yet"));
    return false;
}

QSizeF CEpsReader::boundingBoxSize() const
{
    return QSizeF();
}

QImageEx CEpsReader::readImage(int, int)
{
    return QImageEx();
}
