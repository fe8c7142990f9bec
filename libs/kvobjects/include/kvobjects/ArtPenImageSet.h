#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <QImage>
#include <QList>
#include <QString>

// The pictures of one art-pen file (".bie": 1 to 50 PNG pictures behind a
// 44-byte header, found through an index of (offset, length) pairs at the end
// of the file), optionally scaled down and made more transparent.
class KVOBJECTS_EXPORT CArtPenImageSet
{
public:
    static constexpr int kHeaderBytes = 44;
    static constexpr int kMaxImages = 50;
    static constexpr int kImageFormatPng = 2;

    CArtPenImageSet() = default;

    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }
    void setScale(double scale) { m_scale = scale; }
    void setOpacity(int opacity) { m_opacity = opacity; }

    // True when the file holds 1 to 50 pictures that all lie inside it and decode.
    bool loadBieFile();
    // random: all pictures in a random order; otherwise in file order.
    QList<QImage> getImages(bool random) const;
    // A 300 x 300 collage (the first picture at 200 x 200 in the middle; with
    // random, up to three pictures) scaled to width x height.
    QImage makePreview(int width, int height, bool random) const;

    // min(count, n) distinct indices of 0..count-1 in the generator's order.
    static QList<int> randomIndices(int count, int n);

private:
    double m_scale = 1.0;
    int m_opacity = 100;
    QString m_path;
    QList<QImage> m_images;
};
