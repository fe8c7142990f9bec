#pragma once

#include "fmlcore/fmlcore_export.h"
#include "font/MathFont.h"

#include <QColor>
#include <QHash>
#include <QRawFont>

#include <array>
#include <memory>

namespace fml {

// The style table resolved into fonts: immutable, shared by every layout made
// with it. GUI thread only (raw fonts belong to the thread that made them).
struct ResolvedStyles
{
    static constexpr int kLevels = 4; // index = level + 1: large, regular, sub, sub-sub
    quint64 revision = 0;
    std::array<std::array<QRawFont, kLevels>, 13> fonts;
    std::array<QColor, 13> colours;
    std::array<double, kLevels> pixelSize{}; // px of each level
    std::shared_ptr<const MathFont> math;
    std::array<QRawFont, kLevels> mathFonts;

    // A style font or the math font at another pixel size (mathsize), cached.
    QRawFont scaled(const QRawFont &font, double pixelSize) const;

private:
    mutable QHash<QString, QRawFont> m_scaled;
};

class FMLCORE_EXPORT StyleSnapshots
{
public:
    // The snapshot of the table in effect (built again after updateDefaults()
    // changed it). Null before a QGuiApplication exists.
    static std::shared_ptr<const ResolvedStyles> current();
    // Drops every snapshot and font (at application exit).
    static void release();
};

} // namespace fml
