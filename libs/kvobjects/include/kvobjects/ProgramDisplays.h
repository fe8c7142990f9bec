#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/BaseObject.h>

#include <QRectF>
#include <QStringList>

class QTimer;

// The page objects block programs show: a speaker's bubble (11301), a list
// display (11302), a variable display (11303) and the page timer (11304). The
// displays' name, scope and owner are the other params "vp_name",
// "vp_scope_page" and "vp_owner"; what they show is kept in their record.
//
// Record (after base data): quint16 version 1, then a QVariantMap of the kind's
// values ("kind", "text", "anchor"; "items"; "value"). A value missing or of
// another type reads as its default.
class KVOBJECTS_EXPORT CVPDisplayObject : public CBaseObject
{
    Q_OBJECT

public:
    // Texts longer than this are kept cut to it: a display shows a line, not a file.
    static constexpr int kMaxText = 10000;
    static constexpr int kMaxItems = 10000;

    CVPDisplayObject(int type, int kind, bool isNew);

    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;

protected:
    virtual QVariantMap values() const = 0;
    virtual void setValues(const QVariantMap &values) = 0;
    // Fits the body to what is shown.
    virtual void relayout() = 0;
    static QString bounded(const QString &text);
};

class KVOBJECTS_EXPORT CVPTalkThinkChart : public CVPDisplayObject
{
    Q_OBJECT

public:
    CVPTalkThinkChart(int kind, bool isNew);

    int talkKind() const { return m_nKind; }
    QString text() const { return m_strText; }
    QRectF anchor() const { return m_anchor; }

    void OnQPainterDraw(QPainter *painter) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    // "vpHideTalkThink" hides the bubble.
    QVariant execCommand(const QString &name, const QVariantList &args = QVariantList()) override;

protected:
    QVariantMap values() const override;
    void setValues(const QVariantMap &values) override;
    void relayout() override;

private:
    int m_nKind = 0;
    QString m_strText;
    QRectF m_anchor;
};

class KVOBJECTS_EXPORT CVPListDisplay : public CVPDisplayObject
{
    Q_OBJECT

public:
    CVPListDisplay(int kind, bool isNew);

    QStringList items() const { return m_items; }

    void OnQPainterDraw(QPainter *painter) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    // 5009 sets the whole list (QStringList).
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;

protected:
    QVariantMap values() const override;
    void setValues(const QVariantMap &values) override;
    void relayout() override;

private:
    QStringList m_items;
};

class KVOBJECTS_EXPORT CVPParameterDisplay : public CVPDisplayObject
{
    Q_OBJECT

public:
    CVPParameterDisplay(int kind, bool isNew);

    QString value() const { return m_strValue; }

    void OnQPainterDraw(QPainter *painter) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;

protected:
    QVariantMap values() const override;
    void setValues(const QVariantMap &values) override;
    void relayout() override;

private:
    QString m_strValue;
};

// Shows its page's timer reading (IKvPage::timerElapsed), refreshed while shown.
class KVOBJECTS_EXPORT CVPTimerDisplay : public CVPDisplayObject
{
    Q_OBJECT

public:
    CVPTimerDisplay(int kind, bool isNew);

    QString shownText();
    void OnQPainterDraw(QPainter *painter) override;

protected:
    QVariantMap values() const override;
    void setValues(const QVariantMap &values) override;
    void relayout() override;

private:
    QTimer *m_pRefresh = nullptr;
};
