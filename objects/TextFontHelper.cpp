/*
 * Keeps one shared helper for text: it publishes a font list model to QML, asks text objects about
 * a state by number, and gives a new text object its starting attributes. Those attributes come
 * from a callback that setTextParamSource has to install first; until then updateTextAttribute
 * does nothing. Framework font defaults and fixed values fill in whatever the callback does not
 * supply.
 */
#include "objects/TextFontHelper.h"

#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include "ui/ObjectListModel.h"

#include <framework/BaseObject.h>
#include <framework/IFramework.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QDataStream>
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


void CTextFontHelper::initQmlContext(QQmlContext *context)
{
    if (context)
        context->setContextProperty(QStringLiteral("textFontModel"), m_fontModel);
}

// One buffer serves both directions: the state goes in as a 4-byte qint32, the buffer is rewound
// for the object, and the answer is read back from offset 0 as a bool. An object of another type,
// a refused property or a short answer all give false.
bool CTextFontHelper::queryTextState(int state, CKVRootObject *obj) const
{
    if (!obj || (obj->GetType() != OT_TEXT && obj->GetType() != OT_ART_TEXT))
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    stream << qint32(state);
    buffer.seek(0);
    if (!obj->GetSpecialProperty(SP_TEXT_EDIT, stream))
        return false;
    buffer.seek(0);
    bool answer = false;
    stream >> answer;
    return stream.status() == QDataStream::Ok && answer;
}

// The function is stored and called anew for each text, so later changes to the parameters are
// picked up.
void CTextFontHelper::setTextParamSource(std::function<QVariantMap()> source)
{
    m_textParamSource = std::move(source);
}

void CTextFontHelper::updateTextAttribute(CKVRootObject *obj)
{
    if (!obj || obj->GetType() != OT_TEXT || !m_textParamSource)
        return;
    const QVariantMap remembered = m_textParamSource();
    QString family;
    int pointSize = 0;
    // Without a framework the family stays empty and the size 0, and these become the fallbacks
    // below.
    if (IFramework *framework = GetFramework())
        framework->getDefaultTextFont(family, pointSize);
    // Keys a new text takes from the remembered parameters, with their defaults.
    const QList<QPair<QString, QVariant>> rememberedKeys = {
        {QStringLiteral("font_family"), family},
        {QStringLiteral("font_style"), QString()},
        {QStringLiteral("font_pointsize"), pointSize},
        {QStringLiteral("font_bold"), false},
        {QStringLiteral("font_italic"), false},
        {QStringLiteral("font_underline"), false},
        {QStringLiteral("font_strikeout"), false},
        {QStringLiteral("text_upper"), false},
        {QStringLiteral("text_superscript"), false},
        {QStringLiteral("text_subscript"), false},
        {QStringLiteral("text_ligature"), false},
        {QStringLiteral("font_letterspacing"), 0},
        {QStringLiteral("selected_letterspacing"), 0},
        {QStringLiteral("font_rowspacing"), 0},
        {QStringLiteral("vertical_scaled"), 100},
        {QStringLiteral("horizontal_scaled"), 100},
        {QStringLiteral("baseline_offset"), 0},
        {QStringLiteral("pen_color"), QStringLiteral("#0000FF")},
        {QStringLiteral("transparent"), 100},
        {QStringLiteral("textalignment"), 0},
        {QStringLiteral("text_horizontal"), true},
        {QStringLiteral("paragraph_left_indent"), 0},
        {QStringLiteral("paragraph_right_indent"), 0},
        {QStringLiteral("paragraph_first_indent"), 0},
        {QStringLiteral("paragraph_before_space"), 0},
        {QStringLiteral("paragraph_after_space"), 0},
        {QStringLiteral("paragraph_head_tail_punctuation"), 0},
        {QStringLiteral("paragraph_punctuation_extra"), 0},
    };
    QVariantMap params{{QStringLiteral("shape"), 0}, {QStringLiteral("text"), QString()}};
    // A stored value wins even when it is false or 0: a remembered horizontal_scaled of 80 stays
    // 80, a missing one becomes 100.
    for (const auto &entry : rememberedKeys)
        params.insert(entry.first, remembered.contains(entry.first) ? remembered.value(entry.first) : entry.second);
    params.insert(QStringLiteral("defaultword"),
                  CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_TEXT_DEFAULT_INPUTWORD"),
                                                          QStringLiteral("please input text")));
    params.insert(QStringLiteral("text_init_flag"), true);
    obj->setAllAttributes(params, true);
    // The selection is skipped when the object is not a CBaseObject, as the cast then gives null.
    if (auto *item = dynamic_cast<CBaseObject *>(obj))
        item->setSelected(true);
}
