/*
 * Shows one text of a replacement run as a titled frame with a selector for each missing family,
 * and previews the choices on the text itself. A change in a combo box goes up as fontChanged to
 * the item's slot, which reads the selectors, finds the text by its key and calls the helper for
 * each family. getReplaceFonts reports the outcome by a similar rule: the selectors' own choices
 * when none is missing, otherwise the font chosen last for all families.
 */
#include "objects/FontReplaceItem.h"

#include "objects/FontComboBox.h"
#include "objects/FontReplaceMetrics.h"
#include "objects/ImageButton.h"
#include "objects/TextFontHelper.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kTitleLength = 9;

QFont titleFont()
{
    QFont font(fontreplace::uiFamily());
    font.setPixelSize(fontreplace::uiFontSize(14));
    return font;
}

} // namespace

CFontReplaceSelecterWidget::CFontReplaceSelecterWidget(const QString &family, CKVRootObject *, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    , m_family(family)
    , m_combo(new CFontComboBox(this))
{
    auto *name = new QLabel(this);
    name->setStyleSheet(QStringLiteral("font-family:\"%1\";font-size: %2px;color: white;")
                            .arg(fontreplace::uiFamily())
                            .arg(fontreplace::uiFontSize(16)));
    name->setFixedWidth(fontreplace::w(186));
    name->setText(name->fontMetrics().elidedText(family, Qt::ElideRight, name->width()));
    name->setToolTip(family);
    auto *arrow = new QLabel(this);
    const QPixmap arrowImage(fontSkinImagePath(QStringLiteral("icon/right_arrow.png")));
    arrow->setPixmap(arrowImage);
    if (!arrowImage.isNull())
        arrow->setFixedSize(arrowImage.size());
    m_combo->setFixedHeight(fontreplace::h(40));
    setFixedHeight(fontreplace::h(40));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(fontreplace::w(20));
    layout->setContentsMargins(fontreplace::w(40), 0, fontreplace::w(15), 0);
    layout->addWidget(name);
    layout->addWidget(arrow);
    m_combo->setMinimumWidth(fontreplace::w(200));
    layout->addWidget(m_combo, 1);
    connect(m_combo, &QComboBox::currentTextChanged, this, &CFontReplaceSelecterWidget::fontChanged);
}

QString CFontReplaceSelecterWidget::getReplaceFont() const
{
    const QString text = m_combo->currentText();
    QListWidget *list = m_combo->listWidget();
    // Starts at 1 to pass over the placeholder in row 0. The box is editable, so its text can be
    // anything; only an exact match with a listed font counts, and before the list is filled there
    // is none.
    for (int i = 1; i < list->count(); ++i) {
        if (list->item(i)->text() == text)
            return text;
    }
    return QString();
}

void CFontReplaceSelecterWidget::setGrayed(bool grayed)
{
    m_combo->setGrayed(grayed);
}

CFontReplaceItem::CFontReplaceItem(int number, CKVRootObject *object, const QStringList &families, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    , m_families(families)
    , m_objectKey(object ? object->getObjectKey() : QString())
    , m_number(number)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(fontreplace::h(20));
    layout->setContentsMargins(0, fontreplace::h(20), 0, fontreplace::h(20));
    for (const QString &family : families) {
        auto *selector = new CFontReplaceSelecterWidget(family, object);
        layout->addWidget(selector);
        m_selectors.append(selector);
        connect(selector, &CFontReplaceSelecterWidget::fontChanged, this, &CFontReplaceItem::slotFontChanged);
    }
    QVariantMap attributes;
    if (object)
        object->getAllAttributes(attributes);
    m_title = QStringLiteral("%1.%2").arg(number).arg(attributes.value(QStringLiteral("text")).toString());
    // The number and the dot count towards the limit: "1.Hello world" becomes "1.Hello w...".
    if (m_title.size() > kTitleLength)
        m_title = m_title.left(kTitleLength) + QStringLiteral("...");
    const QFontMetrics metrics(titleFont());
    m_titleHalf = metrics.height() / 2;
    const int n = families.size();
    // Half the title's height sits above the frame, then come rows and gaps. With two families, a
    // title 20 high and h() returning its argument, this is 10 + 80 + 60 = 150, the 60 being one
    // gap and two margins of 20.
    setFixedHeight(m_titleHalf + n * fontreplace::h(40) + fontreplace::h(n * 20 + 20));
}

// Looks on the current page only, so a text on another page gives null, as does an empty key.
CKVRootObject *CFontReplaceItem::objectByKey(const QString &key)
{
    IFramework *framework = GetFramework();
    IDocument *document = framework && !key.isEmpty() ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    return page ? page->findObjectByKey(key) : nullptr;
}

CKVRootObject *CFontReplaceItem::object() const
{
    return objectByKey(m_objectKey);
}

void CFontReplaceItem::slotFontChanged(const QString &)
{
    auto *selector = qobject_cast<CFontReplaceSelecterWidget *>(sender());
    const QString font = selector ? selector->getReplaceFont() : QString();
    if (font.isEmpty() || font == m_lastFont)
        return;
    m_lastFont = font;
    bool all = true;
    for (CFontReplaceSelecterWidget *each : qAsConst(m_selectors))
        all = all && !each->getReplaceFont().isEmpty();
    CKVRootObject *text = object();
    if (!text)
        return;
    // Until each selector has a choice, the newest font stands in for all. With families A and B,
    // choosing X for A previews X on both; choosing Y for B then gives A its X and B its Y.
    for (CFontReplaceSelecterWidget *each : qAsConst(m_selectors))
        CTextFontHelper::instance()->replaceTextFont(text, each->family(), all ? each->getReplaceFont() : font,
                                                     QString());
}

QStringList CFontReplaceItem::getReplaceFonts() const
{
    QStringList chosen;
    for (CFontReplaceSelecterWidget *each : m_selectors)
        chosen.append(each->getReplaceFont());
    // One empty entry is enough for the fallback: X, empty, Y with Y chosen last gives Y three
    // times. With nothing chosen yet the entries are all empty, which callers have to expect.
    if (!chosen.contains(QString()))
        return chosen;
    QStringList last;
    for (int i = 0; i < m_selectors.size(); ++i)
        last.append(m_lastFont);
    return last;
}

void CFontReplaceItem::setSelectorsGrayed(bool grayed)
{
    for (CFontReplaceSelecterWidget *each : qAsConst(m_selectors))
        each->setGrayed(grayed);
}

void CFontReplaceItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(QStringLiteral("#555555")));
    painter.drawRoundedRect(QRectF(0, m_titleHalf, width() - 1, height() - m_titleHalf - 1), 5, 5);
    const QFont font = titleFont();
    const QFontMetrics metrics(font);
    // Painted over the frame's top edge but before the title, so the line is broken behind the
    // letters.
    painter.fillRect(QRect(fontreplace::w(18), 0, metrics.horizontalAdvance(m_title) + fontreplace::w(5),
                           metrics.height()),
                     fontreplace::themeColor(QStringLiteral("darkBg"), QColor(QStringLiteral("#333333"))));
    QPainterPath path;
    path.addText(0, 0, font, m_title);
    // The path is built with its baseline at 0, so the letters reach up into negative y. The shift
    // puts their left edge at w(20) and their top at 0.
    path.translate(fontreplace::w(20) - path.boundingRect().left(), -path.boundingRect().top());
    painter.fillPath(path, QColor(QStringLiteral("#797979")));
}
