#pragma once

#include "plugins/glossbox/EnglishtranslateDataInterface.h"
#include "plugins/glossbox/GlossboxGlobal.h"

#include <framework/BaseObject.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <functional>

class ISpeechEngine;
class QTextToSpeech;

// The English word card (object type 11200): English tokens side by side, under
// each its phonetic line, below them the meaning of the last word looked up,
// and a speaker icon that reads the words aloud when the mouse is released on
// it. Tokens, phonetics and meaning come from the built-in dictionaries
// (StarDict.h). Edited through its three settings rows with undo; saved with
// the document.
//
// Record (after base data): word font, phonetic font (QFont), the words and the
// phonetics (each a quint32 count and that many QString), word pen, phonetic
// pen (QPen), the meaning (QString), show meaning (bool).
class GLOSSBOX_EXPORT CWBEngTranslateEx : public CBaseObject, public CEnglishtranslateDataInterface
{
    Q_OBJECT

public:
    static constexpr int kObjectType = 11200;
    // Action numbers of the recorder (RecordAction / DoPlaybackActionEx).
    enum Action {
        ActionContent = 1001,
        ActionWordColour = 1002,
        ActionPhoneticColour = 1003,
        ActionWordFont = 1004,
        ActionPhoneticFont = 1005,
        ActionDialog = 1006
    };
    // The card's attribute numbers: new text, word colour, phonetic colour.
    enum Attribute { AttributeText = 5001, AttributeWordColour = 5002, AttributePhoneticColour = 5003 };

    // subtype -1: the card is placed by the user's next press and release.
    explicit CWBEngTranslateEx(int subtype = -1, bool isNew = false, QGraphicsItem *parent = nullptr);
    ~CWBEngTranslateEx() override;

    // The process-wide speech engine, made at the first click and never freed.
    static QTextToSpeech *m_pTextToSpeech;
    // What a click on the icon speaks through: Qt's text to speech, or the
    // engine set here (not owned; null puts Qt's back).
    static ISpeechEngine *speechEngine();
    static void setSpeechEngine(ISpeechEngine *engine);

    // --- page-object operations ---------------------------------------------
    void OnQPainterDraw(QPainter *painter) override;
    bool canDo(int op) override;
    void Release() override;
    // Scales the three fonts with the card; refused when a font would reach 6 pt.
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    bool save(QDataStream &stream) override;
    // A record that is cut short or claims more than it holds answers false
    // and leaves the card as it was.
    bool load(QDataStream &stream) override;
    void SavePropertyForPlayback(QDataStream &stream) override;
    void LoadPropertyForPlayback(QDataStream &stream) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    QString getObjName() const override;
    int type() const override;
    QGraphicsItem *GetGraphicsItemPtr() override;

    // --- editing (WBEngTranslateExEditing.cpp) -------------------------------
    bool GetSettingJson(QString &out) override;
    bool SetSettingJson(const QString &json, bool record, bool undo) override;
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo = true) override;
    using CBaseObject::SetSpecialProperty;
    bool DoPlaybackActionEx(int action, QDataStream &stream) override;

    QVector<QString> GetEnglishString();
    bool MakeSureDialogExsit(QString name);
    void NotifyAttributeUpdate();

    // --- CEnglishtranslateDataInterface --------------------------------------
    QFont GetEnglishFont() override;
    QFont GetPronunceFont() override;
    QVector<QString> GetEnglishVector() override;
    QVector<QString> GetProunceVector() override;
    void GetDetailInfo(QString &detail, bool &show) override;
    void SetEnglishFont(QFont &font, bool relayout, bool record) override;
    void SetPronunceFont(QFont &font, bool relayout, bool record) override;
    void SetEnglishVector(QVector<QString> &words, bool relayout, bool unused) override;
    void SetProunceVector(QVector<QString> &phonetics, bool relayout, bool unused) override;
    void SetTranslateDlg(QString text, bool unused) override;
    void ResizeLayout() override;
    void setContent(QString &text, bool relayout, bool record) override;
    void setEnglistClr(QColor &colour, bool update, bool record) override;
    void setPronunceClr(QColor &colour, bool update, bool record) override;
    void RecordDlgInfo(QString text, QFont wordFont, QFont phoneticFont) override;
    void RecordDlgInfoEx(QString text, QFont wordFont, QFont phoneticFont, QString detail, bool show) override;
    void RecordAttributeInfo(QString text, QString detail, bool show) override;
    void SetDetailInfo(QString detail, bool show, bool relayout, bool unused) override;

    // --- what the layout made ------------------------------------------------
    QVector<QRectF> wordRects() const { return m_wordRects; }
    QVector<QRectF> phoneticRects() const { return m_phoneticRects; }
    QRectF speakerRect() const { return m_speakerRect; }
    // The icon's rectangle and sensitive area at the view's zoom (same size on screen).
    QRectF speakerIconRect() const;
    QSizeF laidOutSize() const { return m_laidOutSize; }
    QFont detailFont() const { return m_detailFont; }
    QPen wordPen() const { return m_wordPen; }
    QPen phoneticPen() const { return m_phoneticPen; }
    bool hasSpeakerImage() const { return !m_speakerImage.isNull(); }
    // All words joined: the text of the word row and of speech.
    QString joinedWords() const;

private:
    void CaculateSize();
    void placeAtOrigin();
    bool loadRecord(QDataStream &stream);
    // Reads the eight card fields; nothing is applied unless all of them read.
    bool readFields(QDataStream &stream);
    void writeFields(QDataStream &stream) const;
    void record(int action, const std::function<void(QDataStream &)> &write);
    QString meaningOf(const QString &text) const;

    QFont m_wordFont;
    QFont m_phoneticFont;
    double m_wordPointSize = 24;
    double m_phoneticPointSize = 24;
    QVector<QString> m_words;
    QVector<QString> m_phonetics;
    QVector<QRectF> m_wordRects;
    QVector<QRectF> m_phoneticRects;
    QSizeF m_laidOutSize;
    QPen m_wordPen;
    QPen m_phoneticPen;
    QString m_detail;
    QFont m_detailFont;
    bool m_showDetail = true;
    QImage m_speakerImage;
    QRectF m_speakerRect;
    // The corners the layout starts from and ends at (item coordinates).
    QPointF m_topLeft;
    QPointF m_bottomRight;
    // Attribute 2804's snapshot, put back by 2805.
    QString m_snapshotText;
    QColor m_snapshotWordColour;
    QColor m_snapshotPhoneticColour;
};
