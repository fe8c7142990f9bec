// CKVMainWindow: text parameter editing, the text commands of the panels,
// text to shape and the art-text switches.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/ZoToolController.h"
#include "canvas/commands/AttributeCommand.h"
#include "objects/TextFontHelper.h"
#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QGraphicsView>

namespace {

QList<CKVRootObject *> selectedOf(IKvPage *page)
{
    return page ? page->selectedObjects() : QList<CKVRootObject *>();
}

} // namespace

void CKVMainWindow::setTextParam(const QVariantMap &params, const QString &action, bool useDefaultFont)
{
    QVariantMap given = params;
    if (useDefaultFont) {
        QString family;
        int pointSize = 0;
        if (IFramework *framework = GetFramework())
            framework->getDefaultTextFont(family, pointSize);
        given.insert(QStringLiteral("font_family"), family);
    }
    CTextFontHelper *helper = CTextFontHelper::instance();
    const bool ok = helper->applyTextParam(given, action, nullptr);
    if (ok && action == QLatin1String("confirm") && helper->queryTextState(0)) {
        if (QGraphicsView *view = currentView())
            view->setFocus(Qt::OtherFocusReason);
    }
}

void CKVMainWindow::setTextParam(const QVariantMap &params, const QString &action)
{
    setTextParam(params, action, false);
}

void CKVMainWindow::setTextParam(const QVariantMap &params)
{
    const QString shapeKey = QStringLiteral("shape");
    const QString actionKey = QStringLiteral("action");
    const bool hasShape = params.contains(shapeKey);
    const QString action = params.value(actionKey).toString();
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return;
    CInsertController::EditSnapshots &state = d->insert->editSnapshots();
    // Every "startview" takes the snapshot, with or without "shape": a confirm
    // must never record an earlier edit (maybe of another object) as its old state.
    if (params.contains(actionKey) && action == QLatin1String("startview")) {
        qDebug() << "action = " << action;
        obj->getAllAttributes(state.editSnapshot);
        state.textParamCancelCopy = state.editSnapshot;
    }
    if (!hasShape)
        return;

    QVariantMap applied = params;
    if (params.contains(actionKey)) {
        if (action != QLatin1String("startview"))
            qDebug() << "action = " << action;
        for (const char *key : {"text_editflag", "textcursor_start", "textcursor_end"}) {
            const QString name = QLatin1String(key);
            if (state.editSnapshot.contains(name))
                applied.insert(name, state.editSnapshot.value(name));
        }
        if (action == QLatin1String("cancel"))
            applied = state.textParamCancelCopy;
    }
    if (params.contains(actionKey) && action != QLatin1String("confirm")) {
        obj->setAllAttributes(applied, false);
    } else {
        auto *command = new CAttributeCommand(obj, applied, state.editSnapshot, nullptr);
        if (obj->setAllAttributes(applied, true))
            CUndoRedo::GetInstance()->push(command);
        else
            delete command;
    }
    if (action == QLatin1String("cancel")) {
        setTextAttribute(state.textParamCancelCopy);
        emit updateTextAttribute();
    } else if (action != QLatin1String("startview")) {
        setTextAttribute(params);
        emit updateTextAttribute();
    }
}

void CKVMainWindow::setTextWarp(int style, double warp, double sh, double sv, Qt::Orientation orientation,
                                bool confirm)
{
    const QList<CKVRootObject *> selected = selectedOf(getCurrentPage());
    if (selected.isEmpty() || !selected.first() || selected.first()->GetType() != OT_TEXT)
        return;
    CTextFontHelper::instance()->setTextWarp(selected.first(), style, warp, sh, sv, int(orientation), confirm);
}

QVariantMap CKVMainWindow::getTextScaleValue()
{
    bool horizontal = true;
    double xScale = 1.0;
    double yScale = 1.0;
    CTextFontHelper::instance()->getTextScale(nullptr, horizontal, xScale, yScale);
    return {{QStringLiteral("bHorizontal"), horizontal},
            {QStringLiteral("transform_xx"), xScale},
            {QStringLiteral("transform_yy"), yScale}};
}

void CKVMainWindow::setTextObjectEndEdit()
{
    CTextFontHelper::instance()->endTextEdit(nullptr);
}

void CKVMainWindow::doTextEndEdit()
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return;
    QByteArray empty;
    QDataStream stream(&empty, QIODevice::ReadOnly);
    obj->SetSpecialProperty(SP_TEXT_END_EDIT, stream, false);
}

void CKVMainWindow::text2shape()
{
    const QList<CKVRootObject *> selected = selectedOf(getCurrentPage());
    if (selected.isEmpty() || !selected.first() || selected.first()->GetType() != OT_TEXT)
        return;
    CKVRootObject *shape = CTextFontHelper::instance()->textToShape(selected.first());
    if (!shape)
        return;
    if (CZoToolController *tools = toolController()) {
        if (tools->getToolType() == CZoToolController::TEXT)
            tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
    }
    shape->doSelected(true, 0);
}

void CKVMainWindow::doArtTextSwitch()
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return;
    const QSizeF size = obj->getSize();
    obj->setSize(QSizeF(size.height(), size.width()), false, true);
}

void CKVMainWindow::setSvgArtTextParam(const QVariantMap &params, bool)
{
    CKVRootObject *obj = getRootObject();
    CKVRootObject *parent = obj ? obj->parentObject() : nullptr;
    if (!parent)
        return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << params;
    }
    QDataStream in(&bytes, QIODevice::ReadOnly);
    parent->SetAttribute(ATTR_SVG_ART_TEXT, in, true);
    setArttextAttribute(params);
    emit updateArtTextAttribute();
    parent->updataHandlePosition();
}

