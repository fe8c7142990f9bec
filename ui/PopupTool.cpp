/*
 * Offers the variants of a drawing tool in a popup palette and shows the pen's size as a cursor
 * picture in a second widget. Setting a tool type picks the matching table rows and lays out their
 * buttons; a click, or a step to the next shape without opening the palette, ends in the same
 * selectionShapeChanged signal. Both ways share one remembered position for each cycled type, so
 * stepping goes on from the last click. Both widgets close when their window loses activation.
 */
#include "ui/PopupTool.h"

#include "ui/ToolPaletteHost.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"
#include "util/UtilFunction.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

// One palette choice; textKey is the translator key of its tool tip and also identifies its entry.
struct Variant
{
    const char *toolType;
    const char *shapeKey;
    const char *iconPath;
    const char *textKey;
};

// Row order matters: kCycles addresses this table by row number, and the palette lists its buttons
// in this order. Text keys must stay unique, because buildEntries keeps one entry per key and a
// repeat would only change the visibility of the earlier entry.
const Variant kVariants[] = {
    {"SELECTION", "rectangle", "/left_icon/shape_rectangle.svg", "IDS_SELECT_SHAPE_RECTANGLE_DISTRICT"},
    {"SELECTION", "square", "/left_icon/image_precinct.svg", "IDS_SELECT_SHAPE_SQUARE_DISTRICT"},
    {"SELECTION", "circular", "/left_icon/shape_circle.svg", "IDS_SELECT_SHAPE_CIRCULAR_DISTRICT"},
    {"SELECTION", "ellipse", "/left_icon/shape_oval.svg", "IDS_SELECT_SHAPE_ELLIPSE_DISTRICT"},
    {"SELECTION", "diamond", "/left_icon/shape_diamond.svg", "IDS_SELECT_SHAPE_DIAMOND_DISTRICT"},
    {"SELECTION", "star", "/left_icon/shape_star.svg", "IDS_SELECT_SHAPE_STAR_DISTRICT"},
    {"SELECTION", "heart", "/left_icon/shape_love.svg", "IDS_SELECT_SHAPE_HEART_DISTRICT"},
    {"SELECTION", "semicircle", "/left_icon/shape_moon.svg", "IDS_SELECT_SHAPE_SEMICIRCLE_DISTRICT"},
    {"SELECTION", "face", "/left_icon/shape_face.svg", "IDS_SELECT_SHAPE_FACE_DISTRICT"},
    {"LASSO", "magic", "/left_icon/image_magic.svg", "IDS_SELECT_SHAPE_MAGIC"},
    {"LASSO", "color_range", "/left_icon/shape_color_range.svg", "IDS_SELECT_SHAPE_COLOR_RANGE"},
    {"POLYGON", "lasso", "left_icon/image_lasso.svg", "IDS_SELECT_SHAPE_LASSO"},
    {"POLYGON", "polygon", "/left_icon/shape_polygon.svg", "IDS_SELECT_SHAPE_POLYGON"},
    {"POLYGON", "magnetic", "/left_icon/shape_magneticlasso.svg", "IDS_SELECT_SHAPE_MAGNETIC"},
    {"ADJUSTPEN", "finger", "/left_icon/image_smear.svg", "IDS_SELECT_ACUPRESSSUREPEN"},
    {"ADJUSTPEN", "clone", "/left_icon/active_graffiti_copy.svg", "IDS_SELECT_CLONEPEN"},
    {"ADJUSTPEN", "bright", "/left_icon/active_graffiti_brighten.svg", "IDS_SELECT_BRIGHTENPEN"},
    {"ADJUSTPEN", "dark", "/left_icon/active_graffiti_darken.svg", "IDS_SELECT_DARKENPEN"},
    {"ADJUSTPEN", "blur_filter", "/left_icon/blur_2x.svg", "IDS_MODEL_EFFECT_BLUR_PEN"},
    {"ADJUSTPEN", "sharp_filter", "/left_icon/sharpen_2x.svg", "IDS_MODEL_EFFECT_SHARPEN_PEN"},
    {"ADJUSTPEN", "erase", "/left_icon/active_graffiti_eraser.svg", "IDS_SELECT_ERASERPEN"},
    {"ADJUSTPEN", "restore", "/left_icon/active_graffiti_restore.svg", "IDS_OBJECT_PHOTO_RECOVERY_PEN"},
    {"ADJUSTPEN", "clean", "/left_icon/active_graffiti_clean.svg", "IDS_SELECT_CLEAN_PEN"},
    {"DEFORMTOOL", "deform", "/left_icon/image_variant.svg", "IDS_BTN_FREE_DEFORM"},
    {"DEFORMTOOL", "free_stretch", "/left_icon/image_beveling_free.svg", "IDS_OBJECT_PHOTO_TRANSFORM_OPTION_FREE"},
    {"DEFORMTOOL", "vertical_stretch", "/left_icon/image_beveling_portrait.svg",
     "IDS_OBJECT_PHOTO_TRANSFORM_OPTION_VERTICAL"},
    {"DEFORMTOOL", "horizontal_stretch", "/left_icon/image_beveling_crosswise.svg",
     "IDS_OBJECT_PHOTO_TRANSFORM_OPTION_HORIZONTAL"},
};

// The cycled types, their first row in kVariants, their count and the tool
// number that must be active for a step.
struct Cycle
{
    const char *toolType;
    int first;
    int count;
    int tool;
};

// Each first and count must describe an unbroken run: selection rows 0 to 8, lasso 9 and 10,
// polygon 11 to 13. A row added to one run shifts the starts of the later ones.
const Cycle kCycles[] = {{"SELECTION", 0, 9, 1}, {"LASSO", 9, 2, 2}, {"POLYGON", 11, 3, 3}};

const Cycle *cycleOf(const QString &toolType)
{
    for (const Cycle &c : kCycles) {
        if (toolType == QLatin1String(c.toolType))
            return &c;
    }
    return nullptr;
}

QPointer<CPopupTool> s_palette;
QPointer<CPenSizer> s_penSizer;

bool closesOnWindowEvent(QWidget *w, QEvent *event)
{
    // ActivationChange also comes when a window gains activation, so the extra test lets only the
    // loss close the widget. True tells the caller to stop handling the event.
    if (event->type() == QEvent::WindowDeactivate
        || (event->type() == QEvent::ActivationChange && !w->isActiveWindow())) {
        w->close();
        return true;
    }
    return false;
}

} // namespace

CPopupTool::CPopupTool(QWidget *mainWindow, IToolPaletteHost *host)
    : QWidget(mainWindow, Qt::Popup | Qt::FramelessWindowHint)
    , m_window(host)
{
    // The first palette made is the one instance() returns; after it is deleted the pointer is
    // null and the next one made takes its place.
    if (!s_palette)
        s_palette = this;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    m_wr = setting->getObjectWidthRatio();
    m_hr = setting->getObjectHeightRatio();
    buildEntries();
    layoutEntries();
    hide();
}

CPopupTool::~CPopupTool() = default;

CPopupTool *CPopupTool::instance()
{
    return s_palette.data();
}

// Hands out the member itself, so callers change the remembered position in place; null for types
// that are not cycled.
int *CPopupTool::indexOf(const QString &toolType)
{
    if (toolType == QLatin1String("SELECTION"))
        return &m_selectionIndex;
    if (toolType == QLatin1String("LASSO"))
        return &m_lassoIndex;
    if (toolType == QLatin1String("POLYGON"))
        return &m_polygonIndex;
    return nullptr;
}

void CPopupTool::buildEntries()
{
    for (const Variant &v : kVariants) {
        const QString key = QLatin1String(v.textKey);
        const bool visible = m_toolType == QLatin1String(v.toolType);
        auto found = m_entryIndex.constFind(key);
        // The first pass creates the entries in table order; later passes only switch visibility,
        // so buttons once made are reused.
        if (found == m_entryIndex.constEnd()) {
            auto entry = std::make_unique<Entry>();
            entry->toolType = QLatin1String(v.toolType);
            entry->textKey = key;
            entry->iconPath = QLatin1String(v.iconPath);
            entry->shapeKey = QLatin1String(v.shapeKey);
            entry->visible = visible;
            m_entryIndex.insert(key, int(m_entries.size()));
            m_entries.push_back(std::move(entry));
            continue;
        }
        Entry &entry = *m_entries[size_t(*found)];
        entry.visible = visible;
        if (entry.button)
            entry.button->setVisible(visible);
    }
}

void CPopupTool::layoutEntries()
{
    // At ratios of 1 and a margin of, for example, 2, L is 52, w 48 and h 44; three buttons start
    // at 2, 46 and 90, and the palette becomes 52 by 136.
    const float L = (2 * m_margin + 48) * m_wr;
    const QString skin = toLocalPath(CKVAppSetting::GetInstance()->getSkinPath(false));
    int y = m_margin;
    for (const auto &entry : m_entries) {
        if (!entry->visible)
            continue;
        if (!entry->button) {
            entry->button = new QPushButton(this);
            entry->button->setStyleSheet(
                QStringLiteral("QPushButton {border-width: 0px; border-style:outset; background-color: rgb(%1);}"
                               "QPushButton:pressed {background-color: rgb(121,121,121);}"
                               "QPushButton:checked {background-color: rgb(2,121,255);}"
                               "QPushButton:hover {background-color: #027AFF;}")
                    .arg(QStringLiteral("51,51,51")));
            // Connected once, when the button is made; the layout runs again on each change of
            // tool type, and a second connection would run the slot twice per click.
            connect(entry->button, &QPushButton::clicked, this, &CPopupTool::onSelectRectangle);
        }
        const int w = int(L - 2 * m_margin);
        const int h = int(48 * m_hr - 2 * m_margin);
        entry->button->setGeometry(m_margin, y, w, h);
        entry->button->setIcon(QIcon(skin + entry->iconPath));
        entry->button->setIconSize(QSize(int((w - 8 * m_wr) * 0.8), int((h - 8 * m_hr) * 0.8)));
        entry->button->setToolTip(CKVTranslator::GetInstance()->getString(entry->textKey, QString()));
        entry->button->show();
        y += h;
    }
    setFixedSize(int(L), y + m_margin);
}

void CPopupTool::setSelectionShape(const QString &toolType)
{
    m_toolType = toolType;
    buildEntries();
    layoutEntries();
}

QList<QPushButton *> CPopupTool::visibleButtons() const
{
    QList<QPushButton *> shown;
    for (const auto &entry : m_entries) {
        if (entry->visible && entry->button)
            shown.append(entry->button.data());
    }
    return shown;
}

QString CPopupTool::shapeKeyOf(const QPushButton *button) const
{
    for (const auto &entry : m_entries) {
        if (entry->button == button)
            return entry->shapeKey;
    }
    return QString();
}

void CPopupTool::onSelectRectangle()
{
    const Entry *chosen = nullptr;
    for (const auto &entry : m_entries) {
        // sender() names the clicked button only while a signal runs this slot; a direct call
        // finds no entry and changes nothing.
        if (entry->button && entry->button == sender())
            chosen = entry.get();
    }
    if (!chosen)
        return;
    if (int *index = indexOf(m_toolType)) {
        int position = 0;
        // Counts the entries of the same type before the chosen one, which equals the offset from
        // the cycle's first row: the star yields 5, and switchNextShape goes on from there.
        for (const auto &entry : m_entries) {
            if (entry.get() == chosen)
                break;
            if (entry->toolType == chosen->toolType)
                ++position;
        }
        *index = position;
    }
    const QString toolType = chosen->toolType;
    const QString textKey = chosen->textKey;
    const QString shapeKey = chosen->shapeKey;
    const QString iconPath = chosen->iconPath;
    // The signal follows 200 ms after the click, with the palette already hidden. The timer is the
    // palette's child, so deleting the palette drops the pending signal; the strings are captured
    // by value and do not depend on the entry.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(200);
    connect(timer, &QTimer::timeout, this, [this, timer, toolType, textKey, shapeKey, iconPath] {
        timer->deleteLater();
        // The host can veto the choice, and then no signal is sent; without a host it goes out
        // unasked.
        if (!m_window || m_window->adjustLayerWhetherSupportTools(m_toolType))
            emit selectionShapeChanged(toolType, textKey, shapeKey, iconPath);
    });
    timer->start();
    hide();
}

void CPopupTool::switchNextShape(const QString &toolType)
{
    m_toolType = toolType;
    const Cycle *cycle = cycleOf(toolType);
    int *index = indexOf(toolType);
    if (!cycle || !index)
        return;
    // Steps only while this tool is active; otherwise the remembered shape is announced again, so
    // coming back to the tool keeps it. Selection position 8 wraps by (8 + 1) % 9 to 0, the
    // rectangle; polygon position 1 goes to 2, which is row 13, the magnetic one.
    if (m_window && m_window->activeToolType() == cycle->tool)
        *index = (*index + 1) % cycle->count;
    const Variant &v = kVariants[cycle->first + *index % cycle->count];
    emit selectionShapeChanged(QLatin1String(v.toolType), QLatin1String(v.textKey), QLatin1String(v.shapeKey),
                               QLatin1String(v.iconPath));
}

void CPopupTool::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(27, 27, 27));
    painter.drawRoundedRect(rect(), 0, 0);
    painter.setBrush(QColor(51, 51, 51));
    painter.drawRoundedRect(rect().adjusted(m_margin, m_margin, -m_margin, -m_margin), 0, 0);
}

void CPopupTool::mousePressEvent(QMouseEvent *event)
{
    // Qt replays a closing press on some platforms only; the palette replays
    // it itself, so a press outside closes the palette and still reaches what
    // lies under it: the first drag on the canvas after choosing a selection
    // tool already selects.
    setAttribute(Qt::WA_NoMouseReplay);
    // Taken before the base handler, which closes a popup pressed outside its rectangle;
    // isVisible() afterwards tells whether it did.
    const bool outside = !rect().contains(event->pos());
    QWidget::mousePressEvent(event);
    if (!outside || isVisible())
        return;
    // Looked up after closing, so the palette no longer covers the spot. Where none of the
    // application's widgets lies there, nothing is replayed.
    QWidget *under = QApplication::widgetAt(event->globalPos());
    QWindow *window = under ? under->window()->windowHandle() : nullptr;
    if (!window || under->window() == this)
        return;
    const QPointF local = window->mapFromGlobal(event->globalPos());
    // Posted rather than sent, so the press is delivered after this handler has returned; the
    // event queue then owns and deletes the event.
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, local, event->screenPos(),
                                                        event->button(), event->buttons(), event->modifiers(),
                                                        event->source()));
}

void CPopupTool::mouseDoubleClickEvent(QMouseEvent *event)
{
    // QWidget's own handler would treat the double click as another press and run mousePressEvent
    // again.
    event->ignore();
}

bool CPopupTool::event(QEvent *event)
{
    if (closesOnWindowEvent(this, event))
        return true;
    return QWidget::event(event);
}

CPenSizer::CPenSizer(QWidget *parent)
    : QWidget(parent)
{
    if (!s_penSizer)
        s_penSizer = this;
    setFixedSize(m_side, m_side);
}

CPenSizer::~CPenSizer() = default;

CPenSizer *CPenSizer::instance(QWidget *parent)
{
    // The constructor stores the new object in s_penSizer and the parent owns it, so the result of
    // new needs no keeping. Once it is deleted, the next call with a parent makes another.
    if (!s_penSizer && parent)
        new CPenSizer(parent);
    return s_penSizer.data();
}

void CPenSizer::setPenSize(int size)
{
    m_penSize = size;
    // Small pens still get a square of 18: size 5 gives a side of 18, size 40 gives 40. The cursor
    // picture is made for the true pen size and then fitted to this square.
    m_side = qMax(size, 18);
    setFixedSize(m_side, m_side);
    update();
}

void CPenSizer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, m_side, m_side), UtilFunction::createCrossBrushCursor(m_penSize));
}

bool CPenSizer::event(QEvent *event)
{
    if (closesOnWindowEvent(this, event))
        return true;
    return QWidget::event(event);
}
