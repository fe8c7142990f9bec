#pragma once

#include "plugins/glossbox/GlossboxGlobal.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>

// The word card's own operations, used by its editing commands and its replay.
// "relayout" ends an operation with ResizeLayout; "update" with a repaint;
// "record" hands the change to the framework's action recorder.
class GLOSSBOX_EXPORT CEnglishtranslateDataInterface
{
public:
    virtual ~CEnglishtranslateDataInterface();

    virtual QFont GetEnglishFont() = 0;
    virtual QFont GetPronunceFont() = 0;
    virtual QVector<QString> GetEnglishVector() = 0;
    virtual QVector<QString> GetProunceVector() = 0;
    virtual void GetDetailInfo(QString &detail, bool &show) = 0;
    virtual void SetEnglishFont(QFont &font, bool relayout, bool record) = 0;
    virtual void SetPronunceFont(QFont &font, bool relayout, bool record) = 0;
    virtual void SetEnglishVector(QVector<QString> &words, bool relayout, bool unused) = 0;
    virtual void SetProunceVector(QVector<QString> &phonetics, bool relayout, bool unused) = 0;
    virtual void SetTranslateDlg(QString text, bool unused) = 0;
    virtual void ResizeLayout() = 0;
    virtual void setContent(QString &text, bool relayout, bool record) = 0;
    virtual void setEnglistClr(QColor &colour, bool update, bool record) = 0;
    virtual void setPronunceClr(QColor &colour, bool update, bool record) = 0;
    virtual void RecordDlgInfo(QString text, QFont wordFont, QFont phoneticFont) = 0;
    virtual void RecordDlgInfoEx(QString text, QFont wordFont, QFont phoneticFont, QString detail, bool show) = 0;
    virtual void RecordAttributeInfo(QString text, QString detail, bool show) = 0;
    virtual void SetDetailInfo(QString detail, bool show, bool relayout, bool unused) = 0;
};
