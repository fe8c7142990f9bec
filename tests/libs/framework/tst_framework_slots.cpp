/*
 * Pins the virtual-table layout of five framework interfaces and of CKVRootObject, so that a
 * reordered, inserted or removed virtual function fails a test. slotOf() turns a member-function
 * pointer into its table index. Each slot test lists members in the expected order and compares
 * every index with its place in the list. The tests share no state and call none of the listed
 * members, so no object is built.
 */
#include "TestMain.h"

#include "framework/IAppSetting.h"
#include "framework/IFrameworkNotify.h"
#include "framework/IKvCallback.h"
#include "framework/ILayerSelectionSaver.h"
#include "framework/ILocalize.h"
#include "framework/KVRootObject.h"

#include <QtTest>

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// Slot of a virtual member function in its class's table (Itanium C++ ABI, as
// used by GCC and Clang on Linux: the pointer holds 1 + the byte offset).
template<typename F>
int slotOf(F function)
{
    // A member-function pointer here is two words, the function part and the this-adjustment. The
    // assert stops the build where that size differs, since the copy below would then misread it.
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "Itanium member-function pointer");
    std::ptrdiff_t raw[2];
    std::memcpy(raw, &function, sizeof raw);
    // A set low bit marks a virtual function. With 8-byte pointers, slot 3 is stored as 1 + 24 =
    // 25, and (25 - 1) / 8 gives 3. A non-virtual member holds a plain even code address and gives
    // -1, which matches no expected slot.
    return (raw[0] & 1) ? int((raw[0] - 1) / std::ptrdiff_t(sizeof(void *))) : -1;
}

} // namespace

// Implementations built elsewhere override these interfaces by position, so the
// declared order is the slot order and nothing else takes a slot.
class FrameworkSlotOrderTest : public QObject
{
    Q_OBJECT

private slots:
    void interfacesHaveNoVirtualDestructor()
    {
        // A virtual destructor would take two table entries under this ABI and push every function
        // declared after it down by two.
        QVERIFY(!std::has_virtual_destructor<IFrameworkNotify>::value);
        QVERIFY(!std::has_virtual_destructor<IKvCallback>::value);
        QVERIFY(!std::has_virtual_destructor<IAppSetting>::value);
        QVERIFY(!std::has_virtual_destructor<ILocalize>::value);
        QVERIFY(!std::has_virtual_destructor<ILayerSelectionSaver>::value);
        QVERIFY(!std::is_destructible<IFrameworkNotify>::value); // protected
    }

    void notifySinkSlots()
    {
        using N = IFrameworkNotify;
        // The position in this list is the expected slot, so a new virtual function must be
        // entered here exactly where it is declared. The reserved members hold their places; their
        // numbers equal their slots, as with reserved11 at 11.
        const QList<int> order = {
            slotOf(&N::notify),           slotOf(&N::selectionChanged),   slotOf(&N::feedbackEnd),
            slotOf(&N::arrangeObject),    slotOf(&N::urlNotice),          slotOf(&N::reserved5),
            slotOf(&N::currentView),      slotOf(&N::objectAdded),        slotOf(&N::layerListChanged),
            slotOf(&N::objectListChanged), slotOf(&N::translate),         slotOf(&N::reserved11),
            slotOf(&N::reserved12),       slotOf(&N::reserved13),         slotOf(&N::editObject),
            slotOf(&N::refreshLayers),    slotOf(&N::objectOperation),    slotOf(&N::objectCreatedByCallback),
            slotOf(&N::setCanvasCursor),  slotOf(&N::reserved19),         slotOf(&N::objectPropertyNotice),
            slotOf(&N::progressNotice),   slotOf(&N::undoStackChanged),   slotOf(&N::elementNotice),
            slotOf(&N::resizeFeedback),   slotOf(&N::rotateFeedback),     slotOf(&N::moveFeedback),
            slotOf(&N::shapeCreated),     slotOf(&N::thumbnailNotice)};
        // The loop alone would still pass if entries were dropped from the end of the list, so the
        // length is fixed too.
        QCOMPARE(order.size(), 29);
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(order.at(i), i);
        // A data member added to the interface would enlarge it and move the fields of every
        // implementation.
        QCOMPARE(sizeof(N), sizeof(void *)); // the table pointer only
    }

    void factorySlots()
    {
        using C = IKvCallback;
        // Numbers in the reserved names count from one here: reserved2 is slot 1 and reserved4 is
        // slot 3.
        const QList<int> order = {slotOf(&C::createObject),      slotOf(&C::reserved2),
                                  slotOf(&C::createItemFromStream), slotOf(&C::reserved4),
                                  slotOf(&C::setDefaultSpecialProperty), slotOf(&C::toolToObjectType),
                                  slotOf(&C::createFromJson),    slotOf(&C::createFromStream)};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(order.at(i), i);
    }

    void settingsSlots()
    {
        using S = IAppSetting;
        const QList<int> order = {
            slotOf(&S::getAppDataPath),       slotOf(&S::getVectorShapeAttributes),
            slotOf(&S::getShapeType),         slotOf(&S::getShapeTypeAttributes),
            slotOf(&S::getShapeTypeName),     slotOf(&S::isShowToolBar),
            slotOf(&S::isShowDeformBox),      slotOf(&S::isShowMsgWithCursor),
            slotOf(&S::getSkinPath),          slotOf(&S::getSoftWareVersion),
            slotOf(&S::getForegroundColor),   slotOf(&S::setForegroundColor),
            slotOf(&S::getBackgroundColor),   slotOf(&S::setBackgroundColor),
            slotOf(&S::getUndoLimit)};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(order.at(i), i);
    }

    void layerSelectionSaverSlots()
    {
        // With no destructor in the table, the first declared function gets slot 0.
        QCOMPARE(slotOf(&ILayerSelectionSaver::setBeforeCmdList), 0);
        QCOMPARE(slotOf(&ILayerSelectionSaver::setAfterCmdList), 1);
    }

    void pageObjectBeginsWithTheMostOverridden()
    {
        using R = CKVRootObject;
        // Slots 0 and 1 are the two destructor entries.
        const QList<int> order = {
            slotOf(&R::addTrackingPoint),
            slotOf(&R::OnQPainterDraw),
            slotOf(&R::onCreateFinished),
            slotOf(&R::canDo),
            slotOf(&R::setMyPen),
            slotOf(&R::Release),
            slotOf(&R::setMirror),
            slotOf(&R::setFlip),
            slotOf(&R::setSize),
            slotOf(&R::SavePropertyForPlayback),
            slotOf(&R::LoadPropertyForPlayback),
            slotOf(&R::isSupportProperty),
            slotOf(&R::GetSpecialProperty),
            slotOf(static_cast<bool (R::*)(int, QDataStream &, bool)>(&R::SetSpecialProperty)),
            slotOf(&R::DoPlaybackActionEx),
            slotOf(&R::getAllAttributes),
            slotOf(&R::setAllAttributes),
            slotOf(&R::mouseDoubleClickEvent),
            slotOf(&R::mousePressEvent),
            slotOf(&R::mouseMoveEvent),
            slotOf(&R::mouseReleaseEvent),
            slotOf(&R::save),
            slotOf(&R::load),
            slotOf(&R::saveJson),
            slotOf(&R::loadJson),
            slotOf(&R::getImageCache),
            slotOf(&R::getMotionPath),
            slotOf(&R::regenMotionPath),
            slotOf(&R::regenRegionShape)};
        // The first entry, addTrackingPoint, must be slot 2 and the last, regenRegionShape, slot
        // 30. The cast on SetSpecialProperty names the exact signature to measure, which slotOf()
        // could not deduce from an overloaded name.
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(order.at(i), i + 2);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its full definition visible there.
VMC_TEST_CLASS(FrameworkSlotOrderTest)
#include "tst_framework_slots.moc"
