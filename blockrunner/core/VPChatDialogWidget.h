#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class QTimer;

// The chat pop-up: an object's picture and name beside a message typed in one
// character every 10 ms, two lines a page; a click completes the page, shows the
// next or, after the last, closes the dialog. The page engine places it in the
// page's scene.
class BLOCKRUNNER_EXPORT CVPChatDialogWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CVPChatDialogWidget(QWidget *parent = nullptr);
    ~CVPChatDialogWidget() override;

    void updateLayout(const QSizeF &size);
    void startDialog(const QImage &avatar, const QString &name, const QString &message);

    bool isFinished() const { return m_bFinished; }
    QString shownName() const { return m_strShownName; }
    QString line1() const { return m_strLine1; }
    QString line2() const { return m_strLine2; }
    QStringList pendingLines() const { return m_listPending; }
    bool isTyping() const;
    QRectF line1Rect() const { return m_rectLine1; }
    QFont textFont() const { return m_fontText; }

signals:
    void vpFinishChanged(const QString &name, bool finished);

public slots:
    void onDisplayTimeout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void breakParagraph(QString paragraph, const QFontMetrics &metrics);

    QRectF m_rectFrame;
    int m_nBorderWidth = 2;
    QRectF m_rectInner;
    QImage m_imgAvatar;
    QString m_strName;
    QString m_strMessage;
    QRectF m_rectAvatar;
    QRectF m_rectName;
    QRectF m_rectLine1;
    QRectF m_rectLine2;
    QRectF m_rectArrow;
    QRectF m_rectHint;
    qreal m_dRadiusX = 12;
    qreal m_dRadiusY = 12;
    QString m_strShownName;
    QString m_strLine1;
    QString m_strLine2;
    QStringList m_listPending;
    QString m_strHint;
    QTimer *m_pTimer = nullptr;
    QFont m_fontName;
    QFont m_fontText;
    bool m_bFinished = true;
    bool m_bSecondLine = false;
};
