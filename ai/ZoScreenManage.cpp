#include "ai/ZoScreenManage.h"

#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

CZoScreenManage::ScreenSource &source()
{
    static CZoScreenManage::ScreenSource s;
    return s;
}

} // namespace

CZoScreenManage::CZoScreenManage(QObject *parent)
    : QObject(parent)
    , m_model(new CObjectListModel(this))
{
    m_model->initRoles(QStringLiteral("screen_no,screen_name,screen_width,screen_height,is_selected,is_reserve"));
}

CZoScreenManage::~CZoScreenManage() = default;

void CZoScreenManage::setScreenSource(ScreenSource screenSource)
{
    source() = std::move(screenSource);
}

QList<CZoScreenManage::Screen> CZoScreenManage::screens()
{
    if (source())
        return source()();
    QList<Screen> list;
    for (QScreen *screen : QGuiApplication::screens())
        list.append({screen->name(), screen->geometry()});
    return list;
}

void CZoScreenManage::refreshScreenList()
{
    const QList<Screen> list = screens();
    m_count = list.size();
    m_model->clear();
    m_selected = -1;
    if (m_count < 2)
        return;
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    const bool mode = setting && setting->getAIMultiScreenMode();
    const int index = setting ? setting->getAIMultiScreenIndex() : -1;
    for (int i = 0; i < m_count; ++i) {
        const bool selected = mode && i == index;
        if (selected)
            m_selected = i;
        m_model->append(QVariantMap{{QStringLiteral("screen_no"), i},
                                    {QStringLiteral("screen_name"), list.at(i).name},
                                    {QStringLiteral("screen_width"), QString::number(list.at(i).geometry.width())},
                                    {QStringLiteral("screen_height"), QString::number(list.at(i).geometry.height())},
                                    {QStringLiteral("is_selected"), selected},
                                    {QStringLiteral("is_reserve"), false}});
    }
    for (int row = m_count; row < 4; ++row)
        m_model->append(QVariantMap{{QStringLiteral("screen_no"), row}, {QStringLiteral("is_reserve"), true}});
}

void CZoScreenManage::setScreenSelected(int index, bool bSelected)
{
    if (index <= 0 || index >= m_count)
        return;
    if (bSelected && index != m_selected) {
        if (m_selected >= 0)
            m_model->setItemValue(m_selected, QStringLiteral("is_selected"), false);
        m_model->setItemValue(index, QStringLiteral("is_selected"), true);
        m_selected = index;
    } else if (!bSelected && index == m_selected) {
        m_model->setItemValue(index, QStringLiteral("is_selected"), false);
        m_selected = -1;
    }
}
