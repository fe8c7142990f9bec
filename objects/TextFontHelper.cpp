#include "objects/TextFontHelper.h"

#include "util/KVLog.h"

#include "ui/ObjectListModel.h"

#include <QQmlContext>

CTextFontHelper *CTextFontHelper::instance()
{
    static CTextFontHelper helper;
    return &helper;
}

CTextFontHelper::CTextFontHelper()
    : m_fontModel(new CObjectListModel(this))
{
    m_fontModel->initRoles(QStringLiteral("font_name,selected,split_line"));
}

void CTextFontHelper::initFontModel(QQmlContext *context)
{
    initQmlContext(context);
}

void CTextFontHelper::initQmlContext(QQmlContext *context)
{
    if (context)
        context->setContextProperty(QStringLiteral("textFontModel"), m_fontModel);
}

bool CTextFontHelper::queryTextState(int, CKVRootObject *) const
{
    return false;
}

void CTextFontHelper::updateTextAttribute(CKVRootObject *)
{
    writeLog(QStringLiteral("updateTextAttribute: text defaults are not available yet"));
}
