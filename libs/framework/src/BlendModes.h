#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

// The blend modes of layers and groups by name ("SourceOver", "Multiply", ...).
// Qt composes a part of them itself; the rest are computed here per pixel,
// which needs the pixels below (a picture being rendered).
namespace BlendModes {

// The Qt composition mode for a blend name; false for names Qt has no mode for
// and for names that are not blend modes.
bool compositionMode(const QString &name, QPainter::CompositionMode &mode);

// True for the names blendOnto computes.
bool isComputed(const QString &name);

// Composes `source` (premultiplied ARGB) onto `backdrop` (same size, premultiplied
// ARGB) with the named mode; false (backdrop unchanged) for other names.
bool blendOnto(const QString &name, QImage &backdrop, const QImage &source);

} // namespace BlendModes
