#pragma once

#include "framework/BaseObject.h"

#include <QImage>
#include <QPainterPath>

// A layer's mask (type 901 pixel mask, 902 vector mask). A pixel mask is a
// Grayscale8 picture laid over its body's client rectangle, white = shown; a
// vector mask is a path in the body's coordinates, inside = shown. The body
// owns its masks and keeps their state (enabled, inverted, density, feather) in
// its MaskItem records; a mask saves that state with itself so a reopened
// document gets it back. A mask taken off its body is an ordinary layer that
// shows its picture or path in grey.
class CMaskObject : public CBaseObject
{
public:
    explicit CMaskObject(int kind = MASK_PIXEL);
    ~CMaskObject() override;

    int maskKind() const { return m_kind; }
    CBaseObject *body() const { return m_body; }
    void setBody(CBaseObject *body) { m_body = body; }

    // The pixel mask's picture over `rect` (the body's client rectangle).
    void setPicture(const QImage &grey, const QRectF &rect);
    QImage picture() const { return m_picture; }
    void setPath(const QPainterPath &path, const QRectF &rect);
    QPainterPath path() const { return m_path; }

    // How much of each pixel of `rect` (body coordinates) at `size` the mask
    // shows, 0-255, with the record's inversion and density applied.
    QImage coverage(const QRectF &rect, const QSize &size, const MaskItem &state) const;
    // The record read with the mask, handed to the body that takes it.
    MaskItem loadedState() const { return m_loadedState; }

    void OnQPainterDraw(QPainter *painter) override;
    bool canDo(int op) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    QString getLocalDisplayInfo(const QString &key, ILocalize *localize) override;

    // A mask made from a layer: a picture gives its luminance times its
    // alpha, any other layer its drawn outline, both in `body`'s coordinates.
    static CMaskObject *fromLayer(CKVRootObject *layer, CBaseObject *body, int kind);
    // Largest side of a mask picture; bigger bodies get a scaled mask.
    static constexpr int kMaxSide = 8192;

private:
    int m_kind;
    CBaseObject *m_body = nullptr;
    QImage m_picture;           // Grayscale8
    QPainterPath m_path;
    MaskItem m_loadedState;
};
