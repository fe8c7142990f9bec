#pragma once

#include <QObject>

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
    // Whether the text object is in the given editing state. Text editing
    // states come with the text objects: none is known yet (false).
    bool queryTextState(int state, CKVRootObject *obj) const;
    // Takes the new text object's font and style as the defaults of the text
    // panel; the text defaults come with the text objects (logged).
    void updateTextAttribute(CKVRootObject *obj);

private:
    CTextFontHelper();

    CObjectListModel *m_fontModel;
};
