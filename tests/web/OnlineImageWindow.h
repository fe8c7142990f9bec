/*
 * Stands in for the application window in tests of online image code: public fields set by the
 * test answer its questions, and what it is asked to send, show or open is appended to lists for
 * comparison. The pictures belong to page, while selected and findObjectByKey give out plain
 * pointers into it that are valid only as long as the window keeps them. Files are written to a
 * temporary folder that is removed with the window.
 */
#pragma once

// The window as the online image commands and smart beauty see it: a page of
// pictures, the selected one, and a record of everything sent and shown.

#include "web/OnlineImageHost.h"

#include <framework/BaseObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace onlineimagetest {

// A picture that hands out its pixels and keeps the effect commands set on it.
class Picture : public CBaseObject
{
public:
    Picture(const QImage &image, qint64 id)
        : pixels(image)
    {
        setObjectType(OT_IMAGE);
        setObjId(id);
    }
    // Lets a test turn the picture into another kind of object while keeping its pixels.
    void setType(int type) { setObjectType(type); }
    QImage getImageByName(const QString &name, void *, int) override
    {
        // Any name but "original" gives a null image.
        return name == QLatin1String("original") ? pixels : QImage();
    }
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        if (id != 202)
            return CBaseObject::SetSpecialProperty(id, stream, flag);
        // readAll takes the bytes from the stream's current position and leaves it at the end, so
        // commands holds the raw serialized form. flags grows in step, so equal indexes belong to
        // the same call. Other ids go to the base class unrecorded.
        commands << stream.device()->readAll();
        flags << flag;
        return true;
    }
    QImage pixels;
    QList<QByteArray> commands;
    QList<bool> flags;
};

class Window : public IOnlineImageHost
{
public:
    CKVRootObject *selectedObject() override { return selected; }
    CKVRootObject *findObjectByKey(const QString &key) override
    {
        for (auto &p : page)
            if (p->getObjectKey() == key)
                return p.get();
        return nullptr;
    }
    QString dataPath() override { return folder.path() + QLatin1Char('/'); }
    // The low 16 bits of the cache key in hex, then the width in decimal: key 0x1234a and width
    // 640 give "234a640". Unmodified copies of an image share a cache key and so a stem; changing
    // the pixels changes the key.
    QString imageStem(const QImage &image) override { return QString::number(image.cacheKey() & 0xffff, 16) + QString::number(image.width()); }
    bool sendImageProcess(int type, const QString &json) override
    {
        // A refused request is not recorded, so sent holds only what was accepted.
        if (!connected)
            return false;
        sent << qMakePair(type, QJsonDocument::fromJson(json.toUtf8()).object());
        return true;
    }
    void setMaskSource(const QString &source) override { maskSource = source; }
    void applyDownload(const QString &file, const QString &key, const QString &kind) override
    {
        applied << (file + QLatin1Char('|') + key + QLatin1Char('|') + kind);
    }
    void progress(int value) override { progresses << value; }
    void showMessage(const QString &key, const QString &, const QString &icon) override { messages << key + QLatin1Char(' ') + icon; }
    void showReplyMessage(const QString &message) override { messages << message; }
    bool takeMattingResult(int, int, const QJsonObject &) override { return aiSelection; }
    void endOnlineWait() override { ++waitsEnded; }
    QImage objectImageAsDrawn(CKVRootObject *obj) override
    {
        // The cast relies on obj being a Picture, which holds for whatever add has put on the
        // page.
        return hasPage ? static_cast<Picture *>(obj)->pixels : QImage();
    }
    void saveMaskFile(const QImage &image) override
    {
        const QString path = folder.filePath(QStringLiteral("mask_l.png"));
        QImage mask(image.size(), QImage::Format_Grayscale8);
        // Any alpha above zero, even 1, becomes white and only full transparency becomes black, so
        // soft edges count as selected. The file name is fixed, so each call replaces the previous
        // mask.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                mask.setPixel(x, y, qAlpha(image.pixel(x, y)) ? 0xffffffff : 0xff000000);
        mask.save(path);
        user.insert(QStringLiteral("MaskFile"), path);
        user.insert(QStringLiteral("bMask"), true);
    }
    QVariant userValue(const QString &key) override { return user.value(key); }
    void setUserValue(const QString &key, const QVariant &value) override { user.insert(key, value); }
    void showDialog(const QString &qmlName, const QString &pageData) override
    {
        dialogs << qmlName + QLatin1Char('?') + pageData;
    }
    void openResultPicture(const QString &file) override { opened << file; }
    QImage renderCurrentPage() override { return hasPage ? pageImage : QImage(); }
    bool hasDocument() override { return document; }
    QVariant documentProperty(const QString &key) override { return properties.value(key); }
    void setDocumentProperty(const QString &key, const QVariant &value) override { properties.insert(key, value); }
    void sendFaceRequest(const QString &operation, const QString &file, const QVariantList &args) override
    {
        // The arguments stay together as one nested list in the third entry, whatever their
        // number.
        faceRequests << QVariantList{operation, file, QVariant(args)};
    }
    void beautyReplied(int code, const QString &message, const QString &resultFile) override
    {
        replies << QVariantList{code, message, resultFile};
    }

    // The new picture becomes the selected one. Its object size equals its pixel size, so a test
    // can reckon with a scale of 1. Pointers returned earlier stay valid when page grows, because
    // the vector moves the owning pointers and not the pictures.
    Picture *add(const QSize &size, qint64 id)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(20, 120, 200));
        page.push_back(std::make_unique<Picture>(image, id));
        selected = page.back().get();
        selected->setSize(QSizeF(size), false, false);
        return selected;
    }
    // The extension in name decides the file format. Grayscale pictures are filled with white, the
    // others with red.
    QString writePicture(const QString &name, const QSize &size, QImage::Format format = QImage::Format_RGB32)
    {
        QImage image(size, format);
        image.fill(format == QImage::Format_Grayscale8 ? Qt::white : Qt::red);
        const QString path = folder.filePath(name);
        image.save(path);
        return path;
    }

    QTemporaryDir folder;
    std::vector<std::unique_ptr<Picture>> page;
    Picture *selected = nullptr;
    QList<QPair<int, QJsonObject>> sent;
    QStringList applied, messages;
    QList<int> progresses;
    QString maskSource;
    bool aiSelection = false;
    int waitsEnded = 0;
    // False: no network controller takes the requests.
    bool connected = true;
    bool hasPage = true;
    bool document = true;
    QImage pageImage;
    QVariantMap user, properties;
    QStringList dialogs, opened;
    QList<QVariantList> faceRequests, replies;
};

} // namespace onlineimagetest
