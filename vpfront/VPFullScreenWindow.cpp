/*
 * Runs the current page full screen in a frameless modal dialog. The window owns a graphics view,
 * and the view owns a close button and a draggable Start/Stop button that drives the controller.
 * enterFullScreen stores the mode and object, has the view bind the framework's current document
 * and page, and shows the window last. From then on the view works from its stored document and
 * page index, refitting the page on each resize. Leaving by close or by Escape sends the object
 * its leaving notice and then emits leftFullScreen.
 */
#include "vpfront/VPFullScreenWindow.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "vpfront/KVVPController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace {

// Property numbers that tell() passes to an object; the payload is empty, so the number is the
// whole message.
constexpr int kObjectEnters = 5001;
constexpr int kObjectLeaves = 5002;
constexpr int kPanOperation = 93;

// The fallback serves twice: it is handed to the translator as the default, and it is the result
// when there is no translator.
QString say(const char *key, const char *fallback)
{
    const QString text = QString::fromLatin1(fallback);
    CKVTranslator *translator = CKVTranslator::GetInstance();
    return translator ? translator->getString(QString::fromLatin1(key), text) : text;
}

double widthRatio()
{
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    return settings ? settings->getObjectWidthRatio() : 1.0;
}

double heightRatio()
{
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    return settings ? settings->getObjectHeightRatio() : 1.0;
}

// Searches the pages of the current document only. An empty GUID, a missing document or an object
// deleted meanwhile gives null, which tell() accepts.
CKVRootObject *findObject(const QString &guid)
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document || guid.isEmpty())
        return nullptr;
    for (IKvPage *page : document->pages()) {
        if (!page)
            continue;
        for (CKVRootObject *object : page->objects()) {
            if (object && object->getObjectGUID() == guid)
                return object;
        }
    }
    return nullptr;
}

void tell(CKVRootObject *object, int property)
{
    if (!object)
        return;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    object->SetSpecialProperty(property, stream, false);
}

} // namespace

QString skinFolder(const QString &url)
{
    QString folder = url;
    const QUrl parsed(url);
    if (parsed.isLocalFile())
        folder = parsed.toLocalFile();
    else if (parsed.scheme() == QLatin1String("qrc"))
        folder = QLatin1Char(':') + parsed.path();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// ---- run button ----

CVPFullScreenBtn::CVPFullScreenBtn(QWidget *view, CKVVPController *controller)
    : QPushButton(view)
    , m_view(view)
    , m_controller(controller)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("vpFullScreenRunButton"));
    m_startText = QStringLiteral("   ") + say("IDS_VS_START_SCRIPT", "Start");
    m_stopText = QStringLiteral("   ") + say("IDS_VS_STOP_SCRIPT", "Stop");
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    const QString common = skinFolder(settings ? settings->getCommonSkinPath() : QString());
    m_startPixmap = QPixmap(common + QStringLiteral("vp/triangle.svg"));
    m_stopPixmap = QPixmap(common + QStringLiteral("vp/stop.png"));
    QFont font;
    if (settings)
        font.setFamily(settings->getFontFamily());
    // QFont needs a pixel size above zero, and the cast cuts the fraction off: a ratio of 1.5
    // gives 21, while 0.05 would give 0 and is raised to 1.
    font.setPixelSize(std::max(1, int((settings ? settings->getFontSizeRatio() : 1.0) * 14)));
    m_text->setFont(font);
    m_text->setStyleSheet(QStringLiteral("QLabel {color:#FFFFFF}"));
    // The labels cover much of the button. Letting the mouse through them brings presses and drags
    // to the button's own handlers.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString r = QString::number(4 * widthRatio(), 'g', 6);
    m_startStyle = QStringLiteral(
        "QPushButton {background-color: qlineargradient(x1:0.5, y1:0, x2:0.5, y2:1, stop:0 #27B443, stop:1 #63CF38); "
        "border-radius:%1}QPushButton:hover{background-color: qlineargradient(x1:0.5, y1:0, x2:0.5, y2:1, "
        "stop:0 #B427B443, stop:1 #B463CF38)} QPushButton:pressed{background-color:qlineargradient(x1:0.5, y1:0, "
        "x2:0.5, y2:1, stop:0 #27B443B4, stop:1 #63CF38B4)}").arg(r);
    m_stopStyle = QStringLiteral("QPushButton {background-color: #34445B; border-radius:%1} "
                                 "QPushButton:hover{background-color: #B434445B} "
                                 "QPushButton:pressed{background-color:#B434445B}").arg(r);
    updateRunState();
}

bool CVPFullScreenBtn::running() const
{
    return m_controller && m_controller->vpRunning();
}

// Takes the state from the controller and not from the last click, so call it whenever programs
// may have started or stopped elsewhere. m_showsStop is set first because layoutContent picks the
// pixmap by it.
void CVPFullScreenBtn::updateRunState()
{
    m_showsStop = running();
    setStyleSheet(m_showsStop ? m_stopStyle : m_startStyle);
    m_text->setText(m_showsStop ? m_stopText : m_startText);
    layoutContent();
}

// Centres a content box of 5/6 of the width and 33/50 of the height, with a square icon at its
// left and the text in the rest. At 80 x 33 the box is about 66.7 x 21.8, so the icon is 21 pixels
// square at (6, 5) and the text starts at x 31 with a width of 42.
void CVPFullScreenBtn::layoutContent()
{
    const double w = width();
    const double h = height();
    const double a = w * 5 / 6;
    const double c = h * 33 / 50;
    const double x0 = (w - a) / 2;
    const double y0 = (h - c) / 2;
    m_icon->move(int(x0), int(y0));
    m_icon->setFixedSize(int(c), int(c));
    const QPixmap &pixmap = m_showsStop ? m_stopPixmap : m_startPixmap;
    m_icon->setPixmap(pixmap.isNull() ? QPixmap()
                                      : pixmap.scaled(m_icon->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    const double gap = a * 5 / 120;
    m_text->setGeometry(int(x0 + c + gap), int(y0), int(a - c - gap), int(c));
}

// The base handler is not called, here or in the move and release handlers, so QPushButton emits
// no clicked signal for the mouse; mouseReleaseEvent does the click's work.
void CVPFullScreenBtn::mousePressEvent(QMouseEvent *event)
{
    m_moved = false;
    m_pressed = true;
    m_press = event->localPos();
}

void CVPFullScreenBtn::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // There is no drag threshold: one move event while pressed makes the release count as a drag.
    m_moved = true;
    // Both points are in button coordinates, so their difference is the step to add to the
    // button's position. Pressed at x 10 and now at x 15, a button at 100 moves to 105.
    double x = event->localPos().x() - m_press.x() + pos().x();
    double y = event->localPos().y() - m_press.y() + pos().y();
    if (x + width() >= m_view->width())
        x = m_view->width() - width();
    if (y + height() >= m_view->height())
        y = m_view->height() - height();
    // The lower limit comes after the right and bottom ones, so a button larger than the view
    // rests at 0 and not at a negative position.
    move(int(std::max(0.0, x)), int(std::max(0.0, y)));
    m_view->update();
}

void CVPFullScreenBtn::mouseReleaseEvent(QMouseEvent *)
{
    // Kept in a local because the flags are reset before the drag is told from the click.
    const bool moved = m_moved;
    m_pressed = false;
    m_moved = false;
    if (moved) {
        m_view->update();
        return;
    }
    if (m_controller) {
        if (m_controller->vpRunning())
            m_controller->stopProgram();
        else
            m_controller->startProgram();
    }
    // Asks the controller again, so a start that did not take effect leaves the button showing
    // Start.
    updateRunState();
    m_view->setFocus(Qt::OtherFocusReason);
}

void CVPFullScreenBtn::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    layoutContent();
}

// ---- view ----

CVPFullScreenGraphicsView::CVPFullScreenGraphicsView(QWidget *parent, CKVVPController *controller)
    : QGraphicsView(parent)
    , m_close(new QPushButton(this))
    , m_run(new CVPFullScreenBtn(this, controller))
{
    setObjectName(QStringLiteral("vpFullScreenGraphicsView"));
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QGraphicsView {background-color: #000000; border-width:0px;}"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page runs here: the framework draws no selection frames or handles
    // in this view (the editor's view keeps them).
    setProperty("hidesEditingAids", true);
    // The colours and folder must be read before styleClose below, which builds the style sheet
    // from them.
    if (CKVAppSetting *settings = CKVAppSetting::GetInstance()) {
        m_themeColours = settings->getThemeColor();
        m_skinFolder = skinFolder(settings->getFullSkinPath());
    }
    m_close->setObjectName(QStringLiteral("vpFullScreenCloseButton"));
    const int side = int(22 * widthRatio());
    m_close->setFixedSize(side, side);
    styleClose(QStringLiteral("icon/close.svg"));
    m_close->setToolTip(say("IDS_VP_FULLSCREEN_EXIT", "Exit"));
    connect(m_close, &QPushButton::clicked, this, &CVPFullScreenGraphicsView::closeFullScreen);
    m_run->setFixedSize(int(80 * widthRatio()), int(33 * heightRatio()));
}

void CVPFullScreenGraphicsView::styleClose(const QString &icon)
{
    // The three values go in through one arg call, so a percent sign in the skin path is not taken
    // for a placeholder.
    m_close->setStyleSheet(
        QStringLiteral("QPushButton {background-image: url(%1); background-position:center;"
                       "background-repeat:no-repeat;background-color: #00000000; } "
                       "QPushButton:hover{background-color: %2} QPushButton:pressed{background-color: %3}")
            .arg(m_skinFolder + icon, m_themeColours.value(QStringLiteral("mainBg")).toString(),
                 m_themeColours.value(QStringLiteral("lightBg")).toString()));
    m_close->setProperty("skinIcon", icon);
}

// Checks the index at each use, since the page count can change after it was stored. It gives null
// before showCurrentPage has bound a document.
IKvPage *CVPFullScreenGraphicsView::boundPage() const
{
    if (!m_document || m_pageIndex < 0 || m_pageIndex >= m_document->pageCount())
        return nullptr;
    return m_document->pageAt(m_pageIndex);
}

// A null page leaves the scene that is already shown in place.
void CVPFullScreenGraphicsView::showPage(IKvPage *page)
{
    if (!page)
        return;
    setScene(page->scene());
    fitViewToPage(this, page);
}

// With zero steps, keys cannot scroll the page out of its fitted place. QGraphicsView sets the
// steps anew when it recalculates its scroll bars, so this has to run again after a resize.
void CVPFullScreenGraphicsView::stopScrollSteps()
{
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setSingleStep(0);
        bar->setPageStep(0);
    }
}

void CVPFullScreenGraphicsView::showCurrentPage()
{
    setFocus(Qt::OtherFocusReason);
    IFramework *framework = GetFramework();
    m_document = framework ? framework->getCurrentDocument() : nullptr;
    if (!m_document)
        return;
    m_pageIndex = m_document->currentPageIndex();
    showPage(boundPage());
    m_run->updateRunState();
    stopScrollSteps();
}

// Uses the document bound by showCurrentPage and does not look up the current one again. An index
// out of range is stored, but the old scene stays.
void CVPFullScreenGraphicsView::setCurrentPage(int index)
{
    m_pageIndex = index;
    showPage(boundPage());
}

void CVPFullScreenGraphicsView::setObjectMode(bool on)
{
    styleClose(on ? QStringLiteral("icon/restore.svg") : QStringLiteral("icon/close.svg"));
    m_run->setVisible(!on);
}

void CVPFullScreenGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
    // The scene has already had the move; only the report to listeners is held back during this
    // operation.
    IFramework *framework = GetFramework();
    if (framework && framework->getOperationCode() == kPanOperation)
        return;
    // The signal takes a non-const reference, so it needs a named variable.
    QPoint global = event->globalPos();
    emit eventMouseMove(global);
}

// Accepted without the base call: the wheel neither scrolls the view nor passes on to the parent.
void CVPFullScreenGraphicsView::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void CVPFullScreenGraphicsView::keyPressEvent(QKeyEvent *event)
{
    QGraphicsView::keyPressEvent(event);
}

void CVPFullScreenGraphicsView::keyReleaseEvent(QKeyEvent *event)
{
    QGraphicsView::keyReleaseEvent(event);
}

// Puts both buttons back in their corners, so a dragged run button loses its place. In a 1920 x
// 1080 view at ratio 1, the close button lands at (1877, 18) and the run button at (1819, 1029).
void CVPFullScreenGraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    const double wr = widthRatio();
    m_close->move(int(width() - m_close->width() - 21 * wr), int(18 * wr));
    m_run->move(int(width() - m_run->width() - 21 * wr), int(height() - m_run->height() - 18 * wr));
    if (IKvPage *page = boundPage())
        fitViewToPage(this, page);
    stopScrollSteps();
}

// ---- window ----

CVPFullScreenWindow::CVPFullScreenWindow(QWidget *parent, CKVVPController *controller)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_view(new CVPFullScreenGraphicsView(this, controller))
{
    connect(m_view, &CVPFullScreenGraphicsView::closeFullScreen, this, &CVPFullScreenWindow::onCloseFullScreen);
    connect(m_view, &CVPFullScreenGraphicsView::eventMouseMove, this, &CVPFullScreenWindow::eventMouseMove);
    holdFullScreenView(this, m_view);
}

void CVPFullScreenWindow::enterFullScreen(int mode, CKVRootObject *object)
{
    m_mode = mode;
    m_objectGuid = object ? object->getObjectGUID() : QString();
    m_view->setObjectMode(mode != 0);
    tell(object, kObjectEnters);
    m_view->showCurrentPage();
    // Must come before the window is shown, as Qt applies a change of modality only at the next
    // show.
    setModal(true);
    showOnWholeScreen(this);
}

void CVPFullScreenWindow::setCurrentPage(int index)
{
    m_view->setCurrentPage(index);
}

void CVPFullScreenWindow::onCloseFullScreen()
{
    emit finished(0);
    close();
}

// Looks the object up again by GUID, so one deleted while the window was open is skipped.
void CVPFullScreenWindow::tellObjectLeaving()
{
    if (m_mode != 0)
        tell(findObject(m_objectGuid), kObjectLeaves);
}

// The object is told before the base handler hides the window, and the signal follows once that is
// done.
void CVPFullScreenWindow::closeEvent(QCloseEvent *event)
{
    tellObjectLeaving();
    QDialog::closeEvent(event);
    emit leftFullScreen();
}

void CVPFullScreenWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        // Goes past QDialog to QWidget, because QDialog would let Enter click a default button,
        // which could be the close button.
        QWidget::keyPressEvent(event);
        return;
    }
    // QDialog answers Escape by rejecting the dialog, so the notice and the signal are sent from
    // here, in the same order as in closeEvent.
    tellObjectLeaving();
    QDialog::keyPressEvent(event);
    emit leftFullScreen();
}
