#include "app/KVTipsController.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTextCodec>
#include <QTextStream>
#include <QTime>

namespace {

QString editionTipFile()
{
    return CKVAppSetting::GetInstance()->isEnVersion() ? QStringLiteral(":/data/velmoracodetip_en.lst")
                                                       : QStringLiteral(":/data/velmoracodetip.lst");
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
    m_tips = loadTips(tipFile);
    // Starts within the same second show the same tip.
    const uint seed = uint(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    if (!m_tips.isEmpty())
        m_tip = pickTip(m_tips, seed);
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
    return tips.at(int(generator.bounded(quint32(tips.size()))));
}
