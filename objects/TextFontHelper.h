#pragma once

#include <QObject>
#include <QVariantMap>

#include <functional>

class CKVRootObject;
class CObjectListModel;
class QQmlContext;

// Text and font services of the text objects: the font list model (roles
// font_name, selected, split_line). The font population comes with the text
// objects; the list is empty until then.
class CTextFontHelper : public QObject
{
    Q_OBJECT

public:
    static CTextFontHelper *instance();

    // Publishes "textFontModel".
    void initFontModel(QQmlContext *context);
    void initQmlContext(QQmlContext *context);
    CObjectListModel *fontModel() const { return m_fontModel; }
    // The text object's answer to a state question: 0 editing, 1 holds text,
    // 2 has a selection, 3 initialised; false for anything but a text object.
    bool queryTextState(int state, CKVRootObject *obj) const;
    // Dresses a new text object with the remembered text parameters (or the
    // defaults) and selects it; nothing without a parameter source.
    void updateTextAttribute(CKVRootObject *obj);
    // The main window hands over its remembered text parameters ("textparam")
    // through this; an empty function means no window.
    void setTextParamSource(std::function<QVariantMap()> source);
    // A text object follows a new document resolution and page scale. Its
    // own layout comes with the text objects: until then the call is only
    // announced (textScaled) and the text keeps its font size.
    void setTextScale(CKVRootObject *obj, int resolution, double widthScale, double heightScale);

signals:
    void textScaled(const QString &objectKey, int resolution, double widthScale, double heightScale);

private:
    CTextFontHelper();

    CObjectListModel *m_fontModel;
    std::function<QVariantMap()> m_textParamSource;
};
