/*
 * Answers whether the owner touches the mouse, the page edge, another sprite or a given object.
 * run() passes the target's text to touching(), which settles the mouse and the edge through the
 * engine and the rest by walking the scene items that collide with the owner. code() and
 * toScratch() translate the same target for the program text and for Scratch.
 */
#include "blockrunner/blocks/sensing/VPSensingTouchingObject.h"

#include "blockrunner/core/Blockrunner.h"
#include "framework/IFramework.h"
#include "framework/KVRootObject.h"
#include <QDataStream>
#include <QDebug>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPainterPath>

CVPSensingTouchingObject::CVPSensingTouchingObject(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_target});
}

void CVPSensingTouchingObject::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                   const QString &trackGuid)
{
    runReporterStep(done, yield, hasValue, value, trackGuid, [&]() -> QVariant {
        return touching(m_target.text);
    });
}

QString CVPSensingTouchingObject::code(const QString &language)
{
    // The three special targets lose their underscores and a guid becomes the object's name. A
    // text that no object answers to is written unchanged.
    QString target = pythonMenu(m_target, language);
    if (target == QLatin1String("_mouse_"))
        target = QStringLiteral("mouse");
    else if (target == QLatin1String("_edge_"))
        target = QStringLiteral("edge");
    else if (target == QLatin1String("_others_"))
        target = QStringLiteral("others");
    else if (CKVRootObject *object = objectByGuid(target))
        target = object->getOtherParams(QStringLiteral("object_name")).toString();
    return pythonLine(language, QStringLiteral("%1.if_touching_object('%2')"),
                      {PythonText::quoted(target)});
}

void CVPSensingTouchingObject::toScratch(QJsonObject &blocks)
{
    // Scratch cannot ask for any other sprite: "_others_" is written as the mouse.
    const QString literal = m_target.literalText == QLatin1String("_others_")
                                ? QStringLiteral("_mouse_")
                                : m_target.literalText;
    QJsonObject inputs;
    QStringList exported;
    writeMenu(inputs, blocks, m_target, QStringLiteral("sensing_touchingobjectmenu"),
              QStringLiteral("TOUCHINGOBJECTMENU"),
              menuFieldText(literal, {QStringLiteral("_mouse_"), QStringLiteral("_edge_")}),
              exported);
    writeBlock(blocks, QStringLiteral("sensing_touchingobject"), inputs, QJsonObject(), exported);
}

// Gives false, not an error, whenever the question cannot be settled: no root object, a hidden
// owner, no scene or no framework. The order counts, as the special targets must be handled before
// the text is compared with guids.
bool CVPSensingTouchingObject::touching(const QString &target) const
{
    CKVRootObject *own = m_pEngine->getRootObj();
    if (!own) {
        qDebug() << "root object is not found!!!!!!!";
        return false;
    }
    if (!own->isVisible() || !own->isShowContent())
        return false;
    // The pointer is tested against the owner's bounds in the scene, so a transparent corner
    // inside them counts as touched.
    if (target == QLatin1String("_mouse_"))
        return m_pEngine->getObjectBoundInScene(own).contains(m_pEngine->getMousePos());
    if (target == QLatin1String("_edge_")) {
        bool touched = false;
        m_pEngine->detectBumpEdge(touched, false);
        return touched;
    }
    QGraphicsItem *item = own->GetGraphicsItemPtr();
    IFramework *framework = GetFramework();
    // An item outside a scene has nothing to collide with, and the framework is needed to get from
    // items to objects.
    if (!item || !item->scene() || !framework)
        return false;
    const bool others = target == QLatin1String("_others_");
    // The scene is asked once, and the loop then looks for the first item that qualifies. Reaching
    // its end means no touch.
    const QList<QGraphicsItem *> colliding = item->collidingItems(Qt::IntersectsItemShape);
    for (QGraphicsItem *other : colliding) {
        // Embedded widgets are passed over before the lookup of their object.
        if (other->type() == QGraphicsProxyWidget::Type)
            continue;
        CKVRootObject *object = framework->objectFromItem(other);
        if (!object) {
            if (!others)
                qDebug() << "target object is not found!!!!!!!";
            continue;
        }
        // Besides hidden objects this drops the owner itself, which could otherwise be found
        // through an item of its own.
        if (object == own || !object->isVisible() || !object->isShowContent())
            continue;
        if (others) {
            // Another sprite: an animated image that is not a moving background.
            if (object->GetType() != 11300)
                continue;
            // The property is handed over through a stream, so it is written to a buffer first and
            // then read back as a 32-bit number.
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                object->GetSpecialProperty(5008, out);
            }
            QDataStream in(bytes);
            qint32 background = -1;
            in >> background;
            // Both tests are needed: a failed read sets the number to 0, which alone would pass
            // for "not a background".
            if (in.status() == QDataStream::Ok && background == 0)
                return true;
            continue;
        }
        // A clone matches by its parent's guid: with target G, the object G itself and an object
        // whose vpcloneparent is G both count.
        if (object->getObjectGUID() == target ||
            object->getOtherParams(QStringLiteral("vpcloneparent")).toString() == target)
            return true;
    }
    return false;
}
