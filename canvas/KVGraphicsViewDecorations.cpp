// Widgets the canvas view lays over itself: the perspective warp's key hint,
// the costume panel and the button that tells the portrait was saved.

#include "canvas/KVGraphicsView.h"
#include "canvas/PortraitSaveBtn.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QLabel>
#include <QQuickWidget>
#include <QResizeEvent>
#include <QTimer>

namespace {

QString hintText(const char *key, const char *fallback)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QLatin1String(fallback));
}

} // namespace

// The first call builds both labels, even a call that only hides them. The type matters only when
// showing: 1, 2 and 3 pick the Enter text, and another value leaves the text already there, which
// is empty on new labels.
void CKVGraphicsView::showPerspectiveHint(bool show, int type)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double w = setting->getObjectWidthRatio();
    const double h = setting->getObjectHeightRatio();
    // Both labels are made together, so a set m_escHint stands for both, here and in
    // placeDecorations(). Font, style and size are worked out once from the ratios at this moment;
    // later resizes only move the labels.
    if (!m_escHint) {
        QFont hintFont = font();
        // At least 1, because QFont::setPixelSize() rejects zero: a ratio of 0.04 gives 0.88,
        // which int() cuts to 0.
        hintFont.setPixelSize(qMax(1, int(setting->getFontSizeRatio() * 22)));
        const QString sheet = QStringLiteral("QLabel { background:#2E2E2E; color: #9E9E9E; border:0px; border-radius:%1}")
                                  .arg(w * 3, 0, 'g');
        m_escHint = new QLabel(this);
        m_enterHint = new QLabel(this);
        for (QLabel *label : {m_escHint, m_enterHint}) {
            label->setFont(hintFont);
            label->setStyleSheet(sheet);
            label->setAlignment(Qt::AlignCenter);
            label->hide();
        }
        m_escHint->resize(int(w * 177), int(h * 68));
        m_enterHint->resize(int(w * 355), int(h * 68));
        m_escHint->setText(hintText("IDS_OBJECT_PHOTO_TRANSFORM_PERSPECTIVE_ESC", "Esc (quit)"));
        placeDecorations();
    }
    if (show) {
        switch (type) {
        case 1:
            m_enterHint->setText(hintText("IDS_OBJECT_PHOTO_TRANSFORM_PERSPECTIVE_EDIT", "Enter (edit)"));
            break;
        case 2:
            m_enterHint->setText(hintText("IDS_OBJECT_PHOTO_TRANSFORM_PERSPECTIVE_CONFIRM", "Enter (confirm)"));
            break;
        case 3:
            m_enterHint->setText(hintText("IDS_OBJECT_PHOTO_TRANSFORM_TRANS_MODE", "Enter (trans mode)"));
            break;
        default:
            break;
        }
    }
    m_escHint->setVisible(show);
    m_enterHint->setVisible(show);
}

QWidget *CKVGraphicsView::saveButton() const
{
    return m_saveButton;
}

void CKVGraphicsView::showSaveButton()
{
    if (!m_saveButton) {
        m_saveButton = new CPortraitSaveBtn(this);
        m_saveTimer = new QTimer(this);
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(3000);
        connect(m_saveTimer, &QTimer::timeout, this, &CKVGraphicsView::onSaveTimeout);
    }
    // Placed on each call and before show(), so a button made just now does not appear in the
    // view's corner.
    placeDecorations();
    m_saveButton->show();
    m_saveButton->raise();
    // Starting a running timer restarts it, so a second save within the 3000 ms keeps the button
    // up for the full time again.
    m_saveTimer->start();
}

void CKVGraphicsView::onSaveTimeout()
{
    if (m_saveButton && m_saveButton->isVisible())
        m_saveButton->hide();
}

QQuickWidget *CKVGraphicsView::portraitPanel() const
{
    return m_portraitPanel;
}

void CKVGraphicsView::setPortraitPanelVisible(bool show)
{
    if (!m_portraitPanel) {
        if (!show)
            return;
        auto *panel = new QQuickWidget(this);
        m_portraitPanel = panel;
        panel->setAttribute(Qt::WA_TranslucentBackground);
        panel->setAttribute(Qt::WA_AcceptTouchEvents);
        panel->setClearColor(Qt::transparent);
        panel->setResizeMode(QQuickWidget::SizeRootObjectToView);
        // Emitted with m_portraitPanel set but before setSource(), so a directly connected slot
        // can still prepare the QML context that the root object is built with.
        emit portraitPanelCreated(panel);
        panel->setSource(QUrl(QStringLiteral("qrc:///qml/KvAnimatedPortraitPanel.qml")));
        placeDecorations();
    }
    m_portraitPanel->setVisible(show);
    if (show)
        m_portraitPanel->raise();
}

void CKVGraphicsView::closePortraitPanel()
{
    if (!m_portraitPanel)
        return;
    m_portraitPanel->hide();
    // Deleted from the event loop, so a close requested by the panel's own QML does not destroy it
    // in the middle of the call. The pointer is cleared at once, and the next show builds a fresh
    // panel.
    m_portraitPanel->deleteLater();
    m_portraitPanel = nullptr;
}

void CKVGraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    placeDecorations();
}

void CKVGraphicsView::placeDecorations()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double w = setting->getObjectWidthRatio();
    const double h = setting->getObjectHeightRatio();
    if (m_portraitPanel)
        m_portraitPanel->setGeometry(int(w * 27), height() - int(h * 131) - int(h * 27), width() - int(w * 54),
                                     int(h * 131));
    if (m_saveButton)
        m_saveButton->move((width() - m_saveButton->width()) / 2, height() - int(h * 108) - m_saveButton->height());
    if (m_escHint) {
        // The pair is centred as one block of 553 units: Esc 177, a gap of 21, then Enter with
        // 355, starting at 198. In a view 1000 wide at ratio 1, left is 223.5 and the labels sit
        // at 223 and 421.
        const double left = (width() - w * 553) * 0.5;
        m_escHint->move(int(left), int(h * 10));
        m_enterHint->move(int(left + w * 198), int(h * 10));
    }
}
