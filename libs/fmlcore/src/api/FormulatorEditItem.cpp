/*
 * Turns keys, mouse, input method and clipboard events into calls on the editor core, and shows
 * the caret and selection over the formula. Edits run through edit(), whose textChanged signal
 * leads to caretMoved(); moves that leave the text alone must call caretMoved() themselves. That
 * asks for a polish, in which updatePolish() works out the caret and selection boxes from the
 * layout. updatePaintNode() then only copies these boxes into the scene graph.
 */
#include "fmlcore/QFormulatorEditItem.h"

#include "api/FormulaView.h"
#include "api/Logging.h"
#include "edit/EditorCore.h"
#include "edit/Geometry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QStyleHints>

namespace {

const QString kMathMLMime = QStringLiteral("application/mathml+xml");
const QString kPresentationMime = QStringLiteral("application/mathml-presentation+xml");

} // namespace

QFormulatorEditItem::QFormulatorEditItem(QQuickItem *parent)
    : QFormulatorItem(parent)
{
    m_showPlaceholders = true;
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemAcceptsInputMethod, true);
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(true);
    // A blink asks only for a repaint and not for a polish, so the formula image and the boxes are
    // not worked out again.
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretVisible = !m_caretVisible;
        update();
    });
    // Covers edits that do not come from this class's handlers too, such as setText or undo called
    // from QML.
    connect(this, &QFormulatorItem::textChanged, this, &QFormulatorEditItem::caretMoved);
}

void QFormulatorEditItem::Clear()
{
    edit([&] { return core().clear(); });
}

void QFormulatorEditItem::editCopy()
{
    const QString formula = core().copyText();
    // Leaves the clipboard as it was when there is nothing to copy.
    if (formula.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *mime = new QMimeData;
    // Offered both as MathML and as plain text, so that a text editor can paste the source. The
    // clipboard takes ownership of the object.
    mime->setData(kMathMLMime, formula.toUtf8());
    mime->setText(formula);
    clipboard->setMimeData(mime);
    emit copyEvent();
}

void QFormulatorEditItem::editPaste()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return;
    const qint64 limit = fml::EditorCore::kMaxPaste;
    QString content;
    bool mathml = false;
    // The first type found wins, and plain text is used only when neither is there.
    for (const QString &type : {kMathMLMime, kPresentationMime}) {
        if (mime->hasFormat(type)) {
            const QByteArray bytes = mime->data(type);
            // Refuses oversized data before decoding it. A UTF-16 unit takes at most 3 bytes in
            // UTF-8, so four times the character limit turns away nothing that the exact check
            // below would accept.
            if (bytes.size() > limit * 4)
                return;
            content = QString::fromUtf8(bytes);
            mathml = true;
            break;
        }
    }
    if (!mathml) {
        if (!mime->hasText())
            return;
        content = mime->text();
    }
    if (content.size() > limit)
        return;
    // Text that starts as markup is MathML or nothing: it is never typed.
    const bool markup = content.trimmed().startsWith(QLatin1Char('<'));
    const bool done = edit([&] {
        // Data of a MathML type goes to the MathML reader even without a leading '<'. Plain text
        // keeps its outer blanks.
        return markup || mathml ? core().insertMathML(content.trimmed()) : core().insertText(content);
    });
    if (done)
        emit pasteEvent();
}

void QFormulatorEditItem::editSelectAll()
{
    core().selectAll();
    // Selecting changes no text, so no textChanged would refresh the boxes.
    caretMoved();
}

void QFormulatorEditItem::editCut()
{
    // Copies first, because the deletion takes the selection away. Without a selection this copies
    // the whole formula and deletes nothing.
    editCopy();
    if (core().caret().hasSelection())
        edit([&] { return core().deleteSelection(); });
}

bool QFormulatorEditItem::tableInsertRow()
{
    return edit([&] { return core().insertTableRow(); });
}

bool QFormulatorEditItem::tableInsertColumn()
{
    return edit([&] { return core().insertTableColumn(); });
}

bool QFormulatorEditItem::hasSelection() const
{
    return core().caret().hasSelection();
}

QVariant QFormulatorEditItem::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return m_caretRect;
    case Qt::ImHints:
        return int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    default:
        return QFormulatorItem::inputMethodQuery(query);
    }
}

// Must agree with keyPressEvent: a key claimed here but ignored there would be lost to the
// window's shortcuts. Shift and the keypad flag are masked out, so Ctrl+Shift+Z counts as Ctrl+Z
// here and becomes a redo later.
bool QFormulatorEditItem::handlesKey(const QKeyEvent *event) const
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home:
    case Qt::Key_End: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Backspace: case Qt::Key_Delete:
    case Qt::Key_Return: case Qt::Key_Enter:
        return true;
    case Qt::Key_Escape:
        // Without a selection Escape is left to the window, which may close a dialog with it.
        return core().caret().hasSelection();
    default:
        break;
    }
    if (mods == Qt::ControlModifier)
        return key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V || key == Qt::Key_Z
            || key == Qt::Key_Y || key == Qt::Key_R;
    // AltGr arrives as Ctrl+Alt on Windows, and characters such as '{' are typed with it on some
    // keyboards.
    if (mods == Qt::NoModifier || mods == Qt::AltModifier || mods == (Qt::ControlModifier | Qt::AltModifier)) {
        const QString text = event->text();
        return !text.isEmpty() && text.at(0).isPrint();
    }
    return false;
}

bool QFormulatorEditItem::event(QEvent *event)
{
    // Qt sends this event before it tries shortcuts; accepting it makes the key arrive as an
    // ordinary key press.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (handlesKey(key)) {
            key->accept();
            return true;
        }
    }
    return QFormulatorItem::event(event);
}

// Tries three groups in turn: keys that move or edit, Ctrl commands, then typed characters. What
// none of them takes is ignored, so that it passes on to the parent item.
void QFormulatorEditItem::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    fml::EditorCore &c = core();
    bool moved = true;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        c.moveHorizontal(event->key() == Qt::Key_Right ? 1 : -1, shift);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Up and down depend on where things are drawn, so they need the layout; without one, or
        // with no place to go, the caret stays.
        const fml::Layout *layout = view().layoutFor(text());
        fml::Caret to;
        if (layout && fml::Geometry(c.document(), *layout).vertical(c.caret(), event->key() == Qt::Key_Up ? -1 : 1, to))
            c.setCaret(to);
        break;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        c.moveToRowEnd(event->key() == Qt::Key_End ? 1 : -1, ctrl, shift);
        break;
    case Qt::Key_Tab:
        // The key is accepted whatever nextSlot does, so Tab does not move the focus out of the
        // editor.
        c.nextSlot(shift);
        break;
    case Qt::Key_Backtab:
        // Shift+Tab usually arrives as Backtab, so the direction is fixed here.
        c.nextSlot(true);
        break;
    case Qt::Key_Backspace:
        edit([&] { return c.backspace(); });
        break;
    case Qt::Key_Delete:
        edit([&] { return c.deleteForward(); });
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl)
            tableInsertColumn();
        else
            tableInsertRow();
        break;
    case Qt::Key_Escape:
        if (!c.caret().hasSelection()) {
            event->ignore();
            return;
        }
        c.clearSelection();
        break;
    default:
        // Only an unlisted key clears the flag; a listed one is accepted even when the caret could
        // not move.
        moved = false;
        break;
    }
    if (moved) {
        caretMoved();
        event->accept();
        return;
    }
    // With Alt also held it may be AltGr, so the key goes on to the typed characters below.
    if (ctrl && !(event->modifiers() & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_A: editSelectAll(); break;
        case Qt::Key_C: editCopy(); break;
        case Qt::Key_X: editCut(); break;
        case Qt::Key_V: editPaste(); break;
        case Qt::Key_Z:
            if (shift)
                redo();
            else
                undo();
            break;
        case Qt::Key_Y: redo(); break;
        case Qt::Key_R: insertNewNode(QStringLiteral("@sqrt")); break;
        default:
            event->ignore();
            return;
        }
        caretMoved();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) {
        event->ignore();
        return;
    }
    // Some characters build a structure instead of being inserted: '^', '_', '/' and the opening
    // brackets.
    if (typed == QLatin1String("^")) {
        insertNewNode(QStringLiteral("@sup"));
    } else if (typed == QLatin1String("_")) {
        insertNewNode(QStringLiteral("@sub"));
    } else if (typed == QLatin1String("/")) {
        edit([&] { return c.insertFraction(); });
    } else if (typed == QLatin1String("(") || typed == QLatin1String("[") || typed == QLatin1String("{")) {
        const QString pair = typed == QLatin1String("(") ? QStringLiteral("()")
                           : typed == QLatin1String("[") ? QStringLiteral("[]") : QStringLiteral("{}");
        // An opening bracket inserts the pair at once. Typing '(' and later ')' therefore steps
        // out of the fence; when stepOutOfFence answers false, the ')' is inserted as ordinary
        // text.
        insertNewNode(pair);
    } else if ((typed == QLatin1String(")") || typed == QLatin1String("]") || typed == QLatin1String("}"))
               && c.stepOutOfFence(typed)) {
        // stepped out of the fence
    } else {
        insertSimpleText(typed);
    }
    caretMoved();
    event->accept();
}

void QFormulatorEditItem::inputMethodEvent(QInputMethodEvent *event)
{
    // While a composition is still going on the commit string is empty, and the formula stays as
    // it is.
    if (!event->commitString().isEmpty()) {
        insertSimpleText(event->commitString());
        caretMoved();
    }
    event->accept();
}

// Puts the caret at the place under the point and returns false, changing nothing, when there is
// no layout or no place. Extending works only within the caret's own row and for a hit with a
// negative offset; otherwise the caret just moves there.
bool QFormulatorEditItem::selectionAtCaretRow(QPointF itemPoint, bool extend)
{
    const fml::Layout *layout = view().layoutFor(text());
    if (!layout)
        return false;
    fml::Caret at;
    if (!fml::Geometry(core().document(), *layout).caretAt(fromItem(itemPoint), at))
        return false;
    const fml::Caret &current = core().caret();
    // An existing anchor is kept, else the old position becomes the anchor. With the caret at 2, a
    // Shift+click at 5 selects from 2 to 5, and a drag on to 1 still starts from 2.
    if (extend && at.row == current.row && at.offset < 0)
        at.anchor = current.anchor >= 0 ? current.anchor : current.pos;
    core().setCaret(at);
    caretMoved();
    return true;
}

void QFormulatorEditItem::mousePressEvent(QMouseEvent *event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    selectionAtCaretRow(event->localPos(), event->modifiers() & Qt::ShiftModifier);
    event->accept();
}

void QFormulatorEditItem::mouseMoveEvent(QMouseEvent *event)
{
    // A drag extends from the caret that the press has set, just as a Shift+click does.
    if (event->buttons() & Qt::LeftButton)
        selectionAtCaretRow(event->localPos(), true);
    event->accept();
}

void QFormulatorEditItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    const fml::Layout *layout = view().layoutFor(text());
    fml::Caret at;
    if (layout && fml::Geometry(core().document(), *layout).caretAt(fromItem(event->localPos()), at)) {
        core().selectAtom(at);
        caretMoved();
    }
    event->accept();
}

void QFormulatorEditItem::focusInEvent(QFocusEvent *event)
{
    QFormulatorItem::focusInEvent(event);
    restartBlink();
}

void QFormulatorEditItem::focusOutEvent(QFocusEvent *event)
{
    QFormulatorItem::focusOutEvent(event);
    // The repaint then hides the caret and turns the selection grey, since updatePaintNode looks
    // at the focus.
    m_blink.stop();
    update();
}

void QFormulatorEditItem::restartBlink()
{
    // Starts with the caret shown, so it stays visible while keys are being pressed.
    m_caretVisible = true;
    // The flash time covers one full on and off period, so the timer runs at half of it: 1000 ms
    // gives a change every 500 ms. With 0 or less the caret stays on without blinking.
    const int flash = QGuiApplication::styleHints() ? QGuiApplication::styleHints()->cursorFlashTime() : 1000;
    if (hasActiveFocus() && flash > 0)
        m_blink.start(flash / 2);
    else
        m_blink.stop();
    update();
}

void QFormulatorEditItem::caretMoved()
{
    // Puts the work off to the next polish, so several moves before a frame work out the boxes
    // once.
    polish();
    restartBlink();
}

void QFormulatorEditItem::updatePolish()
{
    QFormulatorItem::updatePolish();
    QRectF caret, selection;
    if (const fml::Layout *layout = view().layoutFor(text())) {
        const fml::Geometry geometry(core().document(), *layout);
        const QRectF c = geometry.caretRect(core().caret());
        // A caret box has a height but may have no width, so a test for an empty rectangle would
        // drop it.
        if (!c.isNull() || c.height() > 0) {
            const QPointF top = toItem(c.topLeft());
            const QPointF bottom = toItem(c.bottomLeft());
            // Both ends are converted, so the height follows the zoom. The width of 1 is a
            // placeholder that updatePaintNode replaces.
            caret = QRectF(top.x(), top.y(), 1, bottom.y() - top.y());
        }
        const QRectF s = geometry.selectionRect(core().caret());
        if (s.isValid())
            selection = QRectF(toItem(s.topLeft()), toItem(s.bottomRight()));
    }
    m_selectionRect = selection;
    // Signals go out only on a real change. The input method is told as well, so that its
    // candidate window can follow the caret.
    if (caret != m_caretRect) {
        m_caretRect = caret;
        emit caretRectChanged();
        if (QGuiApplication::inputMethod() && hasActiveFocus())
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
    const bool selected = hasSelection();
    if (selected != m_hadSelection) {
        m_hadSelection = selected;
        emit selectionChanged();
    }
    update();
}

// Qt Quick calls this while the GUI thread waits, so the boxes left by updatePolish can be read
// without a lock.
QSGNode *QFormulatorEditItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    // The formula image first, then the selection and the caret on top, so a
    // blink redraws no image. The tree keeps its shape; hidden boxes are empty.
    if (!window())
        return oldNode;
    QSGNode *root = oldNode;
    if (!root) {
        root = new QSGNode;
        root->appendChildNode(window()->createRectangleNode());
        root->appendChildNode(window()->createRectangleNode());
        // A new root holds only the two boxes, whatever the flag said about an earlier tree.
        m_rootHasImage = false;
    }
    // Without an image the first child is the selection box, which must not be handed to the base
    // class as its node.
    QSGNode *image = m_rootHasImage ? root->firstChild() : nullptr;
    // The base updates the image node, makes one, or deletes it (which takes
    // it out of the tree).
    QSGNode *updated = QFormulatorItem::updatePaintNode(image, data);
    if (updated && updated != image)
        root->prependChildNode(updated);
    m_rootHasImage = updated != nullptr;
    // With an image the children are image, selection, caret (0, 1, 2); without one they are
    // selection, caret (0, 1). The flag has to be up to date before these lookups.
    auto *selection = static_cast<QSGRectangleNode *>(root->childAtIndex(m_rootHasImage ? 1 : 0));
    auto *caret = static_cast<QSGRectangleNode *>(root->childAtIndex(m_rootHasImage ? 2 : 1));
    QColor colour = hasActiveFocus() ? QGuiApplication::palette().color(QPalette::Highlight) : QColor(Qt::gray);
    // Translucent, because the box lies over the formula and would otherwise hide it.
    colour.setAlphaF(0.35);
    selection->setColor(colour);
    selection->setRect(m_selectionRect.isValid() ? m_selectionRect : QRectF());
    QRectF bar;
    if (hasActiveFocus() && m_caretVisible && m_caretRect.height() > 0) {
        bar = m_caretRect;
        // One device pixel wide: at a pixel ratio of 2 this is 0.5 item units. A ratio below 1
        // counts as 1.
        bar.setWidth(1.0 / std::max<qreal>(1.0, window()->effectiveDevicePixelRatio()));
    }
    caret->setColor(Qt::black);
    caret->setRect(bar);
    return root;
}
