/*
 * Covers the document view with an almost invisible window that picks a colour with one click.
 * Hovering shows a MouseCatcher, a press asks it for the colour, and colorSelect passes that on
 * with the key given at construction. A press with any button closes the window, and closing
 * deletes the catcher and emits closePicker.
 */
#include "ui/ColorPicker.h"

#include "ui/EyedropperHost.h"
#include "ui/MouseCatcher.h"
#include "util/KVAppSetting.h"
#include "util/LocalPath.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

ColorPicker::ColorPicker(const QString &opkey, IEyedropperHost *window)
    : QWidget(window ? window->windowWidget() : nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_opkey(opkey)
    , m_window(window)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without this attribute Qt sends no hover events, and eventFilter would never show the
    // catcher.
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
    setContextMenuPolicy(Qt::NoContextMenu);
    QString skin = CKVAppSetting::GetInstance()->getSkinPath(false);
    skin.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!skin.isEmpty() && !skin.endsWith(QLatin1Char('/')))
        skin += QLatin1Char('/');
    m_straw = QPixmap(toLocalPath(skin + QStringLiteral("right_icon/") + strawFile(opkey)));
    setCursor(QCursor(m_straw, 0, 19));

    // The first screen is the fallback; the view's rectangle replaces it when the host can supply
    // one, mapped to global coordinates because this is a top-level window.
    if (QScreen *screen = QGuiApplication::screens().value(0))
        setGeometry(screen->geometry());
    QWidget *host = window ? window->windowWidget() : nullptr;
    QRect viewRect;
    QSize viewSize;
    if (host && window->calcViewGeometryForWidget(host, viewRect, viewSize))
        setGeometry(QRect(host->mapToGlobal(viewRect.topLeft()), viewRect.size()));
    m_catcher = new MouseCatcher(this, window);
    m_catcher->hide();
}

ColorPicker::~ColorPicker()
{
    // closeEvent deletes the catcher too, so this relies on data() giving null once the object is
    // gone.
    delete m_catcher.data();
}

MouseCatcher *ColorPicker::catcher() const
{
    return m_catcher.data();
}

QString ColorPicker::strawFile(const QString &opkey)
{
    if (opkey.compare(QLatin1String("colorLevelInputLow"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("levels_straw_black.svg");
    if (opkey.compare(QLatin1String("colorLevelGama"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("levels_straw_gray.svg");
    if (opkey.compare(QLatin1String("colorLevelInputHigh"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("levels_straw_white.svg");
    return QStringLiteral("image_absorption.svg");
}

void ColorPicker::paintEvent(QPaintEvent *)
{
    // Nearly clear, but not clear: the overlay must receive the mouse everywhere.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 255, 1));
}

bool ColorPicker::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed before the catcher exists and outlives it after closing, hence the
    // null test.
    if (watched == this && m_catcher) {
        if (event->type() == QEvent::HoverEnter) {
            m_catcher->show();
            return true;
        }
        if (event->type() == QEvent::HoverLeave)
            m_catcher->hide();
    }
    return QWidget::eventFilter(watched, event);
}

void ColorPicker::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // buttons() holds every pressed button, so the right one alone cancels without a colour. The
    // colour is read before close(), which deletes the catcher; with no catcher an invalid QColor
    // is sent.
    if (event->buttons() != Qt::RightButton) {
        const QColor c = m_catcher ? m_catcher->getColor() : QColor();
        emit colorSelect(m_opkey, c, false);
    }
    close();
}

void ColorPicker::closeEvent(QCloseEvent *event)
{
    event->accept();
    delete m_catcher.data();
    emit closePicker();
}

void ColorPicker::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}
