#pragma once

#include "svgobj/SvgDocument.h"

class QPainter;

// Draws the document's viewBox into target on any painter.
void svgRenderDocument(const QZoSvgTinyDocument *doc, QPainter *painter, const QRectF &target,
                       const SvgRenderOptions &options);
