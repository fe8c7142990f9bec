// Speech bubbles of object engines and the page engine's pop-ups: the chat
// dialog, the question and the choice, with their finish values in the document.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/core/BlockrunnerPrivate.h"

#include "blockrunner/core/VPChatDialogWidget.h"
#include "blockrunner/core/VPResponseWidgets.h"

#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

namespace {

constexpr int kTypeBubble = 11301;
constexpr int kBubbleKind = 5001;
constexpr int kBubbleText = 5002;
constexpr int kBubbleSpeaker = 5003;
constexpr double kBubbleZ = 999999;
// Higher than kBubbleZ, so the pop-ups are drawn above the speech bubbles.
constexpr double kPopupZ = 1003000;
// Options beyond the buttons are counted but not offered.
constexpr int kOfferedOptions = CVPOptionResponseWidget::kButtons;
// An engine chain longer than this is a page that names an object engine as its
// own: give up instead of walking round.
constexpr int kMaxEngineHops = 4;

// Writes the value as a QDataStream payload and returns the object's answer, which the callers
// here do not use. T sets the byte layout, which is why the bubble kind is cast to qint32.
template <typename T>
bool putProperty(CKVRootObject *object, int id, const T &value)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
    }
    QDataStream in(bytes);
    return object->SetSpecialProperty(id, in, false);
}

// A box 80 percent of the page wide, ending 20 above the bottom edge. On a page of 1000 by 700 it
// starts at 100, 489 and measures 800 by 191, so it ends at 680.
QRect chatGeometry(const QSizeF &page)
{
    return QRect(int(0.1 * page.width()), int(page.height() - 211), int(0.8 * page.width()), 191);
}

QRect questionGeometry(const QSizeF &page)
{
    return QRect(int(0.1 * page.width()), int(page.height() - 121), int(0.8 * page.width()), 101);
}

// Each option after the first adds 66 to the height and raises the top by as much, so the bottom
// margin stays at 20. With three options on a page 700 high, k is 132, the top is 459 and the
// height 221, ending at 680.
QRect optionGeometry(const QSizeF &page, int count)
{
    const int k = (count - 1) * 66;
    return QRect(int(0.1 * page.width()), int(page.height() - (k + 109)), int(0.8 * page.width()),
                 k + 89);
}

// Where the speaker stands in the scene: its rectangle about its drawn centre.
QRectF speakerRect(CKVRootObject *speaker)
{
    // Only the centre is mapped to the scene. The rectangle keeps the object's own size and stays
    // upright, even if the item is turned or scaled. Without an item the local centre is used.
    const QSizeF size = speaker->getSize();
    QGraphicsItem *item = speaker->GetGraphicsItemPtr();
    const QPointF local = QRectF(QPointF(0, 0), size).center();
    const QPointF centre = item ? item->mapToScene(local) : local;
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

// The document whose values hold the pop-ups' state: the page engine's.
IDocument *popupDocument(CBlockrunner *pageEngine)
{
    // Returns null when the engine, its page or the document is absent; the finish checks then
    // answer true.
    IKvPage *page = pageEngine ? pageEngine->getBelongPage() : nullptr;
    return page ? page->getDocument() : nullptr;
}

} // namespace

// --- speech bubble ----------------------------------------------------------------------

CKVRootObject *CBlockrunner::talkThinkObject()
{
    // Returns the bubble if the page still has it and otherwise forgets it, so that setTalkThink
    // makes a new one. The list lookup compares pointers only and must come before getObjectGUID,
    // which needs a live object. The GUID then catches a different object at the same address.
    if (!m_popups.talkThinkObj)
        return nullptr;
    // The page may have dropped the bubble (deleted by hand, page cleared): only a
    // bubble still among the page's objects is ours to touch.
    if (!m_pPage || !m_pPage->getAllObjects(false, false).contains(m_popups.talkThinkObj) ||
        m_popups.talkThinkObj->getObjectGUID() != m_popups.talkThinkGuid) {
        m_popups.talkThinkObj = nullptr;
        m_popups.talkThinkGuid.clear();
    }
    return m_popups.talkThinkObj;
}

// Shows text in the object's bubble, making the bubble on first use and reusing it afterwards.
// Page engines and engines without a page or an object have none.
void CBlockrunnerPrivate::setTalkThink(CBlockrunner &e, int kind, const QString &text)
{
    IKvPage *page = e.m_pPage;
    if (e.m_bPageEngine || !page || !e.m_pRootObject)
        return;
    CKVRootObject *bubble = e.talkThinkObject();
    if (!bubble) {
        IFramework *framework = GetFramework();
        bubble = framework ? framework->createObject(kTypeBubble, kind, true, nullptr) : nullptr;
        if (!bubble)
            return;
        // Not selected: a running program must not take the user's selection.
        if (!page->addObject(bubble, page->getRect().center(), false, false)) {
            // The page did not take the bubble, so it is still ours to release.
            bubble->Release();
            return;
        }
        e.m_popups.talkThinkObj = bubble;
        // Remembered along with the pointer, because talkThinkObject() checks both before it
        // trusts the bubble.
        e.m_popups.talkThinkGuid = bubble->getObjectGUID();
    } else {
        // A new bubble gets its kind from createObject; only a reused one has to be told about a
        // change between kinds.
        putProperty(bubble, kBubbleKind, qint32(kind));
    }
    putProperty(bubble, kBubbleText, text);
    putProperty(bubble, kBubbleSpeaker, speakerRect(e.getRootObj()));
    if (QGraphicsItem *item = bubble->GetGraphicsItemPtr())
        item->setZValue(kBubbleZ);
    // Needed for a reused bubble, since hideTalkThinkObj hides it without removing it from the
    // page.
    bubble->setVisible(true, false);
}

// Gives the bubble the speaker's current rectangle. It ends up visible, even if it was hidden
// before the call.
void CBlockrunnerPrivate::updateTalkThinkPos(CBlockrunner &e)
{
    CKVRootObject *bubble = e.talkThinkObject();
    if (!bubble || !e.m_pRootObject)
        return;
    putProperty(bubble, kBubbleSpeaker, speakerRect(e.getRootObj()));
    bubble->setVisible(false, false);
    bubble->setVisible(true, false);
    bubble->update();
}

// Only hides the bubble, which stays on the page for the next text. A non-null bubble implies a
// page, so m_pPage needs no check of its own.
void CBlockrunner::hideTalkThinkObj()
{
    CKVRootObject *bubble = talkThinkObject();
    if (!bubble || !bubble->isVisible())
        return;
    bubble->setVisible(false, false);
    // An empty rectangle makes Qt repaint the whole scene.
    if (QGraphicsScene *scene = m_pPage->getScene())
        scene->update(QRectF());
}

// Gives up what the engine has placed on its page: the bubble is removed through the page and the
// pop-ups are deleted later by the event loop.
void CBlockrunnerPrivate::releasePageItems(CBlockrunner &e)
{
    CBlockPopupState &popups = e.m_popups;
    if (CKVRootObject *bubble = e.talkThinkObject())
        e.m_pPage->removeObject(bubble, false);
    popups.talkThinkObj = nullptr;
    popups.talkThinkGuid.clear();
    // Iterates over addresses so that the members themselves are cleared. Deleting a proxy also
    // deletes the widget embedded in it, so the widget pointers below only need resetting.
    for (QPointer<QGraphicsProxyWidget> *item : {&popups.chatItem, &popups.textItem, &popups.optionItem}) {
        if (*item)
            (*item)->deleteLater();
        *item = nullptr;
    }
    popups.chatWidget = nullptr;
    popups.textWidget = nullptr;
    popups.optionWidget = nullptr;
}

// --- pop-ups ---------------------------------------------------------------------------

CBlockrunner *CBlockrunnerPrivate::pageEngine(CBlockrunner &e)
{
    CBlockrunner *engine = &e;
    for (int hop = 0; hop < kMaxEngineHops; ++hop) {
        if (engine->m_bPageEngine)
            return engine;
        if (!engine->m_pPage)
            return nullptr;
        engine = qobject_cast<CBlockrunner *>(engine->m_pPage->getEngine());
        if (!engine)
            return nullptr;
    }
    return nullptr;
}

namespace {

// Makes the widget on first use and puts it in the scene; false when the page
// has no scene.
template <typename W>
bool placeWidget(QGraphicsScene *scene, QPointer<W> &widget, QPointer<QGraphicsProxyWidget> &item,
                 CBlockrunner *engine)
{
    // Both pointers clear themselves when their objects are deleted, so a pop-up that is gone is
    // simply made again.
    if (widget && item)
        return true;
    if (!scene)
        return false;
    // Made without a parent because a proxy can embed only a top-level widget. From then on the
    // proxy owns it.
    W *made = new W(nullptr);
    // Connected before the caller starts the dialog, so that a finish change sent during the start
    // also reaches onVPFinishChanged.
    QObject::connect(made, SIGNAL(vpFinishChanged(QString,bool)), engine,
                     SLOT(onVPFinishChanged(QString,bool)));
    QGraphicsProxyWidget *proxy = scene->addWidget(made);
    if (!proxy) {
        // No proxy took ownership, so the widget has to be deleted here.
        delete made;
        return false;
    }
    proxy->setZValue(kPopupZ);
    widget = made;
    item = proxy;
    return true;
}

} // namespace

// An object engine passes the call to its page engine, which shows the dialog. This forwards once
// at most, because pageEngine returns a page engine unchanged.
void CBlockrunner::setChatDialog(const QString &speakerGuid, const QString &message)
{
    CBlockrunner *engine = CBlockrunnerPrivate::pageEngine(*this);
    if (!engine) {
        return;
    }
    if (engine != this) {
        engine->setChatDialog(speakerGuid, message);
        return;
    }
    if (!m_pPage)
        return;
    CKVRootObject *speaker = m_pPage->objectByGUID(speakerGuid);
    // The speaker is tested first, so an unknown GUID creates no empty dialog.
    if (!speaker || !placeWidget(m_pPage->getScene(), m_popups.chatWidget, m_popups.chatItem, this))
        return;
    const QRect geometry = chatGeometry(m_pPage->getRect().size());
    m_popups.chatWidget->setGeometry(geometry);
    m_popups.chatWidget->updateLayout(geometry.size());
    QImage avatar;
    speaker->getPreviewImage(avatar, 120, 120, false, 0);
    const QString name = speaker->getOtherParams(QStringLiteral("object_name")).toString();
    m_popups.chatWidget->startDialog(avatar, name, message);
}

// On an object engine the question appears in the object's bubble, and the page engine is then
// asked to show the answer box. On the page engine itself only the box is shown.
void CBlockrunner::setAskResponse(const QString &askerGuid, const QString &question)
{
    if (!m_bPageEngine) {
        CBlockrunnerPrivate::setTalkThink(*this, 0, question);
        CBlockrunner *engine = CBlockrunnerPrivate::pageEngine(*this);
        if (engine && engine != this)
            engine->setAskResponse(askerGuid, question);
        return;
    }
    IDocument *doc = m_pPage ? m_pPage->getDocument() : nullptr;
    if (!m_pPage)
        return;
    // Clears the last answer before the new question opens, so that getAskResponseText cannot
    // return an old one in the meantime. This happens even if the widget cannot be placed.
    if (doc)
        doc->setNamedValue(QStringLiteral("TextResponseContent"), QString());
    if (!placeWidget(m_pPage->getScene(), m_popups.textWidget, m_popups.textItem, this))
        return;
    const QRect geometry = questionGeometry(m_pPage->getRect().size());
    m_popups.textWidget->setGeometry(geometry);
    m_popups.textWidget->updateLayout(geometry.size());
    m_popups.textWidget->startQuestion(askerGuid);
}

// Works in the same two stages as setAskResponse: bubble on the object engine, option box on the
// page engine.
void CBlockrunner::setOptionResponse(const QString &askerGuid, const QString &question,
                                     const QStringList &options)
{
    if (!m_bPageEngine) {
        CBlockrunnerPrivate::setTalkThink(*this, 0, question);
        CBlockrunner *engine = CBlockrunnerPrivate::pageEngine(*this);
        if (engine && engine != this)
            engine->setOptionResponse(askerGuid, question, options);
        return;
    }
    if (!m_pPage)
        return;
    const int count = options.size();
    if (IDocument *doc = m_pPage->getDocument()) {
        doc->setNamedValue(QStringLiteral("OptionResponseContent"), QString());
        // Holds the full number of options while the question is open. onVPFinishChanged later
        // overwrites it with the number of the chosen one.
        doc->setNamedValue(QStringLiteral("OptionResponseCount"), count);
    }
    if (!placeWidget(m_pPage->getScene(), m_popups.optionWidget, m_popups.optionItem, this))
        return;
    // The box is sized for the buttons shown, never more than there are.
    m_popups.optionCount = qBound(0, count, kOfferedOptions);
    // optionCount is kept because scenceBoundChanged needs it to compute the same box again when
    // the page changes size.
    const QRect geometry = optionGeometry(m_pPage->getRect().size(), m_popups.optionCount);
    m_popups.optionWidget->setGeometry(geometry);
    m_popups.optionWidget->updateLayout(geometry.size());
    m_popups.optionWidget->startQuestion(askerGuid, options.mid(0, kOfferedOptions));
}

// Without a document the caller's string is left as it was, so the caller should initialise it.
void CBlockrunner::getAskResponseText(QString &answer)
{
    if (IDocument *doc = popupDocument(CBlockrunnerPrivate::pageEngine(*this)))
        answer = doc->getNamedValue(QStringLiteral("TextResponseContent")).toString();
}

// The number is the chosen option only once the question has finished; before that it is the count
// of options. Without a document both arguments stay unchanged.
void CBlockrunner::getOptionResponse(QString &chosen, int &number)
{
    if (IDocument *doc = popupDocument(CBlockrunnerPrivate::pageEngine(*this))) {
        chosen = doc->getNamedValue(QStringLiteral("OptionResponseContent")).toString();
        number = doc->getNamedValue(QStringLiteral("OptionResponseCount")).toInt();
    }
}

// With no document the question counts as finished, so a caller that waits for the end is not held
// for ever. The other finish checks follow the same rule.
bool CBlockrunner::ifAskResponseFinish()
{
    IDocument *doc = popupDocument(CBlockrunnerPrivate::pageEngine(*this));
    return !doc || doc->getNamedValue(QStringLiteral("TextResponseFinish")).toBool();
}

bool CBlockrunner::ifChatDialogFinish()
{
    IDocument *doc = popupDocument(CBlockrunnerPrivate::pageEngine(*this));
    return !doc || doc->getNamedValue(QStringLiteral("ChatDialogFinish")).toBool();
}

bool CBlockrunner::ifOptionResponseFinish()
{
    IDocument *doc = popupDocument(CBlockrunnerPrivate::pageEngine(*this));
    return !doc || doc->getNamedValue(QStringLiteral("OptionResponseFinish")).toBool();
}

// True only when all three pop-ups are marked finished; a single open one is enough to make it
// false.
bool CBlockrunner::ifPopUpWidgetFinish()
{
    IDocument *doc = popupDocument(CBlockrunnerPrivate::pageEngine(*this));
    if (!doc)
        return true;
    return doc->getNamedValue(QStringLiteral("ChatDialogFinish")).toBool() &&
           doc->getNamedValue(QStringLiteral("TextResponseFinish")).toBool() &&
           doc->getNamedValue(QStringLiteral("OptionResponseFinish")).toBool();
}

// Receives the start and end of each pop-up and copies the state into the document, where the
// finish checks read it. At the end of a question it also stores the answer, drops the widget and
// closes the asking object's bubble.
void CBlockrunner::onVPFinishChanged(const QString &name, bool finished)
{
    IDocument *doc = m_pPage ? m_pPage->getDocument() : nullptr;
    if (!doc)
        return;
    QString asker;
    if (name == QLatin1String("ChatDialog")) {
        if (finished && m_popups.chatItem) {
            // Deleted later because the widget may still be sending the signal that led here.
            m_popups.chatItem->deleteLater();
            m_popups.chatItem = nullptr;
            m_popups.chatWidget = nullptr;
        }
        doc->setNamedValue(QStringLiteral("ChatDialogFinish"), finished);
        // A chat dialog has no asker, so there is no answer to store and no bubble to close.
        return;
    }
    if (name == QLatin1String("ChatTextResponse")) {
        doc->setNamedValue(QStringLiteral("TextResponseFinish"), finished);
        if (!finished)
            return;
        // The answer and the asker must be read before the pointers are cleared below; if the
        // widget is already gone, both are empty.
        const QString answer = m_popups.textWidget ? m_popups.textWidget->answer() : QString();
        asker = m_popups.textWidget ? m_popups.textWidget->askerGuid() : QString();
        doc->setNamedValue(QStringLiteral("TextResponseContent"), answer);
        if (m_popups.textItem)
            m_popups.textItem->deleteLater();
        m_popups.textItem = nullptr;
        m_popups.textWidget = nullptr;
    } else if (name == QLatin1String("ChatOptionResponse")) {
        doc->setNamedValue(QStringLiteral("OptionResponseFinish"), finished);
        if (!finished)
            return;
        const QString chosen = m_popups.optionWidget ? m_popups.optionWidget->chosenText() : QString();
        // The number is 0 when the widget is already gone.
        const int number = m_popups.optionWidget ? m_popups.optionWidget->chosenNumber() : 0;
        asker = m_popups.optionWidget ? m_popups.optionWidget->askerGuid() : QString();
        doc->setNamedValue(QStringLiteral("OptionResponseContent"), chosen);
        doc->setNamedValue(QStringLiteral("OptionResponseCount"), number);
        if (m_popups.optionItem)
            m_popups.optionItem->deleteLater();
        m_popups.optionItem = nullptr;
        m_popups.optionWidget = nullptr;
    } else {
        return;
    }
    // An empty or unknown asker ends the work here; the answer is already in the document.
    CKVRootObject *object = asker.isEmpty() ? nullptr : m_pPage->objectByGUID(asker);
    if (!object)
        return;
    object->execCommand(QStringLiteral("vpHideTalkThink"), QVariantList());
    // The asking object's bubble belongs to its engine, which closes it.
    if (CBlockrunner *engine = CBlockrunnerPrivate::liveEngineOf(object, m_pPage))
        engine->hideTalkThinkObj();
}

// Puts the open pop-ups back in place for the new page size, with the same formulas used to open
// them. Pop-ups that are not open are skipped and get their geometry when they are next shown.
void CBlockrunner::scenceBoundChanged(const QRectF &rect)
{
    const QSizeF size = rect.size();
    if (m_popups.chatWidget && m_popups.chatItem)
        m_popups.chatItem->setGeometry(QRectF(chatGeometry(size)));
    if (m_popups.textWidget && m_popups.textItem)
        m_popups.textItem->setGeometry(QRectF(questionGeometry(size)));
    if (m_popups.optionWidget && m_popups.optionItem)
        m_popups.optionItem->setGeometry(QRectF(optionGeometry(size, m_popups.optionCount)));
}
