/*
 * Two Qt widgets put a question to the user, one taking typed text and the other a pick from
 * offered options. Both go through the same cycle: startQuestion() takes the asker's GUID,
 * onProcessFinish() is the slot that ends the question, and vpFinishChanged() reports the finished
 * state. Asker, result and state are then read from stored members through the inline getters.
 * Each widget has room for one asker and one result at a time.
 */
#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"

#include <QCommonStyle>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSignalMapper;
class QVBoxLayout;

// The answer field's style: a text cursor 3 pixels wide.
class BLOCKRUNNER_EXPORT LineEditStyle : public QCommonStyle
{
    Q_OBJECT

public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};

// The question pop-up: an answer field and a confirm button; Return or the
// button closes it unless the answer is empty.
class BLOCKRUNNER_EXPORT CVPTextResponseWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CVPTextResponseWidget(QWidget *parent = nullptr);
    ~CVPTextResponseWidget() override;

    void updateLayout(const QSizeF &size);
    void startQuestion(const QString &askerGuid);

    QString askerGuid() const { return m_strAskerGUID; }
    QString answer() const { return m_strAnswer; }
    bool isFinished() const { return m_bFinished; }
    QLineEdit *answerField() const { return m_pLineEdit; }
    QPushButton *confirmButton() const { return m_pButton; }

signals:
    void vpFinishChanged(const QString &name, bool finished);

public slots:
    void onProcessFinish();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF m_rectFrame;
    int m_nBorderWidth = 2;
    QRectF m_rectInner;
    qreal m_dRadiusX = 12;
    qreal m_dRadiusY = 12;
    QFont m_font;
    QString m_strAskerGUID;
    // answer() returns this string, not the live text of m_pLineEdit.
    QString m_strAnswer;
    // Starts as true: before the first question there is none left open.
    bool m_bFinished = true;
    QLineEdit *m_pLineEdit = nullptr;
    QPushButton *m_pButton = nullptr;
    QVBoxLayout *m_pOuterLayout = nullptr;
    QHBoxLayout *m_pInnerLayout = nullptr;
    // QWidget::setStyle() does not take ownership of a style, so one passed to it must outlive the
    // widgets using it.
    LineEditStyle *m_pStyle = nullptr;
};

// The option pop-up: up to four buttons, one per option offered.
class BLOCKRUNNER_EXPORT CVPOptionResponseWidget : public QWidget
{
    Q_OBJECT

public:
    // Sizes m_buttons, whose valid indexes are therefore 0 to 3, while chosenNumber() counts from
    // 1.
    static constexpr int kButtons = 4;

    explicit CVPOptionResponseWidget(QWidget *parent = nullptr);
    ~CVPOptionResponseWidget() override;

    void updateLayout(const QSizeF &size);
    void startQuestion(const QString &askerGuid, const QStringList &options);
    // The chosen option's position from 1; 0 when none was chosen.
    int chosenNumber() const;

    QString askerGuid() const { return m_strAskerGUID; }
    QString chosenText() const { return m_strChosen; }
    bool isFinished() const { return m_bFinished; }
    QPushButton *button(int index) const;

signals:
    void vpFinishChanged(const QString &name, bool finished);

public slots:
    void onProcessFinish(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *makeButton(int index);

    QStringList m_listOptions;
    QRectF m_rectFrame;
    int m_nBorderWidth = 2;
    QRectF m_rectInner;
    qreal m_dRadiusX = 12;
    qreal m_dRadiusY = 12;
    QFont m_font;
    QString m_strAskerGUID;
    QString m_strChosen;
    bool m_bFinished = true;
    // A QSignalMapper turns signals without arguments into one that carries an int, the form
    // onProcessFinish(int) takes.
    QSignalMapper *m_pMapper = nullptr;
    QVBoxLayout *m_pLayout = nullptr;
    QPushButton *m_buttons[kButtons] = {};
};
