/*
 * Turns the style table in effect into raw fonts sized for each level and keeps the result until
 * the table's revision moves on. A caller asks for the current snapshot; a matching revision
 * returns the shared one, otherwise a new one is built and replaces it. Layouts holding an older
 * snapshot keep it alive through their shared pointer. The math font is cached apart from the
 * snapshot, so a change of colour or size does not open it again.
 */
#include "style/Snapshot.h"

#include "fmlcore/FS_TextStyles.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QThread>

namespace fml {

namespace {

std::shared_ptr<const ResolvedStyles> &cached()
{
    static std::shared_ptr<const ResolvedStyles> snapshot;
    return snapshot;
}

// With a family, opens the font when none is held or the name differs; with null, just hands back
// the slot, which release() uses to empty it.
std::shared_ptr<const MathFont> &cachedMathFont(QString *family)
{
    static std::shared_ptr<const MathFont> font;
    static QString forFamily;
    if (family) {
        if (!font || forFamily != *family) {
            font = MathFont::open(*family);
            forFamily = *family;
        }
    }
    return font;
}

bool releaseRegistered = false;

void releaseAtExit()
{
    StyleSnapshots::release();
}

} // namespace

QRawFont ResolvedStyles::scaled(const QRawFont &font, double size) const
{
    // The key holds the target size but not the source size, since setPixelSize replaces that
    // anyway.
    const QString key = font.familyName() + QLatin1Char('/') + font.styleName() + QLatin1Char('/')
        + QString::number(size, 'g', 6);
    auto it = m_scaled.find(key);
    if (it != m_scaled.end())
        return it.value();
    // A full clear bounds the cache; fonts already returned are copies and stay valid.
    if (m_scaled.size() > 256)
        m_scaled.clear();
    QRawFont copy = font;
    copy.setPixelSize(size);
    m_scaled.insert(key, copy);
    return copy;
}

std::shared_ptr<const ResolvedStyles> StyleSnapshots::current()
{
    // Raw fonts belong to one thread, so other threads get null.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return nullptr;
    const FS_TextStyles &table = getProjectGlobalsStorage()->textStyles();
    std::shared_ptr<const ResolvedStyles> &snapshot = cached();
    if (snapshot && snapshot->revision == table.revision())
        return snapshot;
    if (!releaseRegistered) {
        // Post routines run as the application object is destroyed, so the fonts go before static
        // destruction.
        qAddPostRoutine(&releaseAtExit);
        releaseRegistered = true;
    }
    auto fresh = std::make_shared<ResolvedStyles>();
    fresh->revision = table.revision();
    QString mathFamily = table.m_effectiveMathFamily;
    fresh->math = cachedMathFont(&mathFamily);
    // Points to pixels at 96 dpi: 9 pt becomes 12 px.
    for (int level = 0; level < ResolvedStyles::kLevels; ++level)
        fresh->pixelSize[size_t(level)] = table.m_effectiveKegl[size_t(level)] * 96.0 / 72.0;
    // Styles that share family, bold, italic and pitch load their face once.
    QHash<QString, QRawFont> faces;
    for (int style = 0; style < 13; ++style) {
        const FS_LogFont_Color &record = table.m_effectiveStyles[size_t(style)];
        fresh->colours[size_t(style)] = record.color.isValid() ? record.color : QColor(Qt::black);
        const QString key = record.family + QLatin1Char('/') + QString::number(record.bold)
            + QString::number(record.italic) + QString::number(record.fixedPitch);
        QRawFont face = faces.value(key);
        if (!face.isValid()) {
            QFont font(record.family);
            font.setBold(record.bold);
            font.setItalic(record.italic);
            font.setFixedPitch(record.fixedPitch);
            font.setStyleHint(record.styleHint);
            // Without hinting, glyph shapes and advances scale evenly with size.
            font.setHintingPreference(QFont::PreferNoHinting);
            face = QRawFont::fromFont(font);
            faces.insert(key, face);
        }
        for (int level = 0; level < ResolvedStyles::kLevels; ++level) {
            QRawFont sized = face;
            sized.setPixelSize(fresh->pixelSize[size_t(level)]);
            fresh->fonts[size_t(style)][size_t(level)] = sized;
        }
    }
    // Without a usable math font, mathFonts stays filled with invalid QRawFonts.
    if (fresh->math && fresh->math->rawFont().isValid()) {
        for (int level = 0; level < ResolvedStyles::kLevels; ++level) {
            QRawFont sized = fresh->math->rawFont();
            sized.setPixelSize(fresh->pixelSize[size_t(level)]);
            fresh->mathFonts[size_t(level)] = sized;
        }
    }
    snapshot = fresh;
    return snapshot;
}

void StyleSnapshots::release()
{
    cached().reset();
    cachedMathFont(nullptr).reset();
}

} // namespace fml
