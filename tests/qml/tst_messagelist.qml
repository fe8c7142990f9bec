import QtQuick 2.15
import QtTest 1.15

// The messages page: the newest ten rows scroll into view down to the last,
// which then lies whole inside the list, above the page's buttons.
TestCase {
    id: test
    name: "MessageList"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    ListModel { id: messages }

    function fill(count, describe) {
        messages.clear()
        for (var id = count; id >= 1; --id)
            messages.append({ "id": id, "title": "Message " + id, "createtime": "2026-01-" + (id < 10 ? "0" : "") + id + " 10:00:00",
                              "describtion": describe(id) })
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function openPage(w, h) {
        var component = Qt.createComponent(Qt.resolvedUrl("../../resources/qml/KvMessage.qml"))
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, test, { "messages": messages, "width": w, "height": h })
        verify(page)
        return page
    }

    function test_lastRowScrollsIntoView_data() {
        return [
            { tag: "short texts, whole window", w: 1280, h: 800, describe: function(id) { return "Number " + id + " of twelve." } },
            { tag: "short texts, small window", w: 1024, h: 600, describe: function(id) { return "Number " + id + " of twelve." } },
            { tag: "wrapped texts", w: 1280, h: 800,
              describe: function(id) { return new Array(12).join("A longer notice that wraps over several lines. ") + id } }
        ]
    }

    function test_lastRowScrollsIntoView(data) {
        fill(10, data.describe)
        var page = openPage(data.w, data.h)
        var list = findNamed(page, "messageList")
        verify(list)
        var close = findNamed(page, "dialogConfirmButton")
        verify(close)
        tryVerify(function() { return list.height > 0 && list.count === 10 })
        // Scroll as the user does, by the wheel, until the list goes no further.
        for (var turn = 0; turn < 100 && !list.atYEnd; ++turn) {
            var before = list.contentY
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
            tryVerify(function() { return !list.moving })
            if (list.contentY === before)
                break
        }
        verify(list.atYEnd, "the wheel stopped short of the end")
        var row = list.itemAtIndex(9)
        verify(row, "the last row is made")
        compare(row.title, "Message 1")
        var box = row.mapToItem(list, 0, 0, row.width, row.height)
        verify(box.y >= -0.5, "the last row starts inside the list: " + box.y)
        verify(box.y + box.height <= list.height + 0.5,
               "the last row ends inside the list: " + (box.y + box.height) + " > " + list.height)
        // The list itself stops above the button row.
        var bottom = list.mapToItem(page, 0, list.height).y
        verify(bottom <= close.mapToItem(page, 0, 0).y + 0.5, "the list runs under the buttons")
    }
}
