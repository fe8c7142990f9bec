#pragma once

#include <QObject>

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

private:
    CTextFontHelper();

    CObjectListModel *m_fontModel;
};
