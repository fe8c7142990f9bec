/*
 * Settles on one usage tip while the object is constructed. The list file is read into lines,
 * lines about features that are not built are dropped, and the second of the day seeds the draw
 * from the rest. The tip starts as the translated default and is then replaced, cleared or left as
 * it is, and it stays the same for the object's life.
 */
#include "app/KVTipsController.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTextCodec>
#include <QTextStream>
#include <QTime>

namespace {

const char kEnglishTips[] = ":/data/velmoracodetip_en.lst";
const char kChineseTips[] = ":/data/velmoracodetip.lst";

// The feature each line of the shipped lists speaks of (both lists share the order).
const char *const kTipFeatures[] = {
    "view_zoom",      "sample_characters", "sample_programs", "lessons",       "picture_editing", "mask",
    "ai_cutout",      "tone_adjustment",   "templates",       "ai_generation", "lasso",           "sharpen",
    "clone_brush",    "erase_brush",       "blur",            "object_multiselect", "layer_multiselect",
    "templates",
};

// Features the shipped tips may speak of, once they are built.
bool isTipFeatureBuilt(const char *feature)
{
    static const QSet<QString> built;
    return built.contains(QLatin1String(feature));
}

QString editionTipFile()
{
    return QLatin1String(CKVAppSetting::GetInstance()->isEnVersion() ? kEnglishTips : kChineseTips);
}

} // namespace

CKVTipsController::CKVTipsController()
    : CKVTipsController(editionTipFile())
{
}

CKVTipsController::CKVTipsController(const QString &tipFile)
    : QObject(nullptr)
    , m_tip(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_STARTUP_TOOLTIP_INFO"),
                                                    QStringLiteral("info")))
{
    const QStringList all = loadTips(tipFile);
    m_tips = availableTips(tipFile, all);
    // Starts within the same second show the same tip.
    const uint seed = uint(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    // pickTip() needs a non-empty list, hence the test first. A list that had lines but lost them
    // all clears the tip; a list without lines leaves the default.
    if (!m_tips.isEmpty())
        m_tip = pickTip(m_tips, seed);
    else if (!all.isEmpty())
        m_tip.clear();
}

QStringList CKVTipsController::availableTips(const QString &tipFile, const QStringList &tips)
{
    // Only the shipped lists follow the order of kTipFeatures, so the position of a line in
    // another file says nothing about its feature.
    if (tipFile != QLatin1String(kEnglishTips) && tipFile != QLatin1String(kChineseTips))
        return tips;
    QStringList available;
    const int known = int(sizeof(kTipFeatures) / sizeof(kTipFeatures[0]));
    for (int i = 0; i < tips.size(); ++i) {
        // A line past the table has no feature to look up and is kept: with 18 names, index 18 is
        // the first such line.
        if (i >= known || isTipFeatureBuilt(kTipFeatures[i]))
            available.append(tips.at(i));
    }
    return available;
}

QString CKVTipsController::currentTip() const
{
    return m_tip;
}

QStringList CKVTipsController::loadTips(const QString &tipFile)
{
    QStringList tips;
    QFile file(tipFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() == 0)
        return tips;
    QTextStream stream(&file);
    // Set before the first read; otherwise Qt 5 decodes the bytes in the locale's encoding.
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    while (!stream.atEnd())
        tips.append(stream.readLine());
    return tips;
}

QString CKVTipsController::pickTip(const QStringList &tips, uint seed)
{
    // A generator of its own: reseeding the thread's shared one would disturb
    // everyone else who draws from it.
    QRandomGenerator generator(seed);
    // bounded() leaves out its upper limit, so five tips give an index from 0 to 4.
    return tips.at(int(generator.bounded(quint32(tips.size()))));
}
