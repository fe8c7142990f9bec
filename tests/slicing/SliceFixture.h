/*
 * Drives a slice object through the scene events a user would cause and lets a test read back what
 * came of it. SliceScene owns the scene and the host and holds the object; its helpers put slices
 * in place or synthesize mouse, hover and key events, and the tests then look at the object's
 * lists, the undo stack and the host's fields. The fake host answers from plain public fields, so
 * a test sets zoom, tool or page before the step that depends on them. The undo stack is shared by
 * the whole process, so it is cleared when a scene is set up and again when it goes.
 */
#pragma once

// A slice object in a scene without a view, on the real undo stack, with a
// fake host that records what the object tells the window.

#include "slicing/SliceHost.h"
#include "slicing/ZoSliceObj.h"

#include <framework/UndoRedo.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMap>
#include <QStringList>

class FakeSliceHost : public ISliceHost
{
public:
    float zoom() override { return z; }
    bool isSliceTool() override { return tool; }
    void setCustomCursor(const QString &name) override { cursors.append(name); }
    QPointF cursorScenePos() override { return cursor; }
    QSizeF currentPageSize() override { return page; }
    float objectWidthRatio() override { return 1.0f; }
    QString badgeFolder() override { return folder; }
    void showSliceDialog(const QString &name) override { dialogs.append(name); }
    void sliceSelectChanged() override { ++selectChanged; }
    void sliceInfoChanged() override { ++infoChanged; }
    void hasCutSliceChanged() override { ++cutChanged; }
    void showSliceChanged(bool show) override { showSlice.append(show); }
    // The list keeps each notification, so a test can tell one call from two; setAutoSlice below
    // keeps just the last state.
    void showAutoSliceChanged(bool show) override { showAuto.append(show); }
    void setAutoSlice(bool show) override { autoSlice = show; }
    CZoSliceObj *currentSliceObject() override { return current; }
    int showMessage(const QString &title, const QString &text, const QString &buttons, const QString &icon) override
    {
        messages.append(QStringList{title, text, buttons, icon});
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    void showQmlMessage(const QString &title, const QString &text, const QString &type) override
    {
        qmlMessages.append(QStringList{title, text, type});
    }
    QImage currentPageImage() override { return pageImage; }
    // An unknown name gives an empty byte array.
    QByteArray iccProfile(const QString &name) override { return profiles.value(name); }
    // The list is handed over even when hasDocument is false; only the return value tells the two
    // cases apart.
    bool guides(QList<QVariantMap> &out) override
    {
        out = guideList;
        return hasDocument;
    }
    QString commonSkinFolder() override { return skin; }
    QWidget *menuParent() override { return nullptr; }

    float z = 1.0f;
    bool tool = true;
    QStringList cursors;
    // Lies outside the page, so the pointer is over no slice until a test moves it.
    QPointF cursor{-1000, -1000};
    QSizeF page{200, 100};
    QString folder;
    QStringList dialogs;
    int selectChanged = 0;
    int infoChanged = 0;
    int cutChanged = 0;
    QList<bool> showSlice;
    QList<bool> showAuto;
    bool autoSlice = true;
    CZoSliceObj *current = nullptr;
    QList<QStringList> messages;
    // The answers the message box gives, in order (then 0, Yes).
    QList<int> answers;
    QList<QStringList> qmlMessages;
    QImage pageImage;
    QMap<QString, QByteArray> profiles;
    QList<QVariantMap> guideList;
    bool hasDocument = true;
    QString skin;
};

inline CSliceItem userItem(const QRect &r, bool select = false)
{
    CSliceItem item;
    item.rcSlice = r;
    item.type = CSliceItem::USER_SLICE;
    item.bSelect = select;
    return item;
}

// Keeps the list's order, so comparing two results compares order as well. The copy stays as it
// was while the slices are edited further.
inline QList<QRect> rectsOf(const SliceList &list)
{
    QList<QRect> rects;
    for (const CSliceItem &item : list)
        rects.append(item.rcSlice);
    return rects;
}

struct SliceScene
{
    // The stack is cleared first, because commands left by an earlier test would otherwise be
    // counted or undone here.
    explicit SliceScene(int w = 200, int h = 100)
    {
        host.page = QSizeF(w, h);
        CUndoRedo::GetInstance()->clear();
        obj = new CZoSliceObj(0, false);
        obj->setHost(&host);
        obj->setSize(QSizeF(w, h));
        obj->resetSlices();
        scene.setSceneRect(0, 0, w, h);
        scene.addItem(obj);
    }
    // The stack is cleared while the object is still alive, since its commands work on that
    // object. The item leaves the scene before Release, because a scene deletes the items it still
    // holds. The host is a member and outlives both steps.
    ~SliceScene()
    {
        CUndoRedo::GetInstance()->clear();
        scene.removeItem(obj);
        obj->Release();
    }

    // Puts user slices in place as the slice tool would leave them.
    void setUsers(const QList<QRect> &rects, int selected = -1)
    {
        // The slices go in as serialized bytes and not through a command, so the undo stack stays
        // empty for the test. An index of -1 matches no rectangle and selects nothing.
        SliceList list;
        for (int i = 0; i < rects.size(); ++i)
            list.append(userItem(rects.at(i), i == selected));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            CZoSliceObj::writeSliceBlock(out, list);
        }
        obj->serializeSlices(bytes, true);
        obj->numberSlices();
        obj->syncUserSlicesFromAll();
    }

    void mouse(QEvent::Type type, const QPointF &p, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(p);
        event.setPos(p);
        event.setScreenPos(p.toPoint());
        // Follows Qt's convention: a move names no button but reports the held one, and a release
        // names the button but reports none as held.
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
        if (type == QEvent::GraphicsSceneMousePress)
            event.setButtonDownScenePos(button, p);
        event.setModifiers(mods);
        QApplication::sendEvent(&scene, &event);
    }

    // The pointer over the object with no button held.
    void hover(const QPointF &p)
    {
        // Sent straight to the object, past the scene's own hover tracking. Item and scene
        // positions can be the same because the object stays at the scene's origin.
        QGraphicsSceneHoverEvent event(QEvent::GraphicsSceneHoverMove);
        event.setScenePos(p);
        event.setPos(p);
        scene.sendEvent(obj, &event);
    }

    // Passes through the midpoint, so the object sees a move that is not the last one: from (10,
    // 10) to (40, 30) it gets (25, 20) first.
    void drag(const QPointF &from, const QPointF &to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        mouse(QEvent::GraphicsSceneMousePress, from, Qt::LeftButton, mods);
        const QPointF mid = (from + to) / 2;
        mouse(QEvent::GraphicsSceneMouseMove, mid, Qt::LeftButton, mods);
        mouse(QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton, mods);
        mouse(QEvent::GraphicsSceneMouseRelease, to, Qt::LeftButton, mods);
    }

    void key(QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Goes directly to the object, so it needs no keyboard focus.
        QKeyEvent event(type, key, mods);
        scene.sendEvent(obj, &event);
    }

    FakeSliceHost host;
    QGraphicsScene scene;
    CZoSliceObj *obj = nullptr;
};
