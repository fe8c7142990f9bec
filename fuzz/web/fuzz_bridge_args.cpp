// libFuzzer harness: a web page's argument text as every bridge argument
// reader takes it. Readers refuse or answer with defaults and never crash; a
// name they call plain never leaves its folder; a cache name is always plain;
// print packets cover the text exactly.

#include "web/bridge/BridgeArgs.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the packet index and size; the rest is the page's text.
    const int index = int(data[0] % 8) - 1;
    const int packetSize = 1 + data[1] % 64;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), int(size - 2));

    QJsonObject object;
    if (bridgeargs::readObject(text, &object)) {
        for (const QString &key : object.keys()) {
            if (bridgeargs::hasText(object, key) != object.value(key).isString())
                std::abort();
            (void)bridgeargs::text(object, key);
        }
    } else if (!object.isEmpty()) {
        std::abort();
    }
    (void)bridgeargs::dataUrlBytes(text);

    if (bridgeargs::isPlainFileName(text)) {
        if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text == QLatin1String(".")
            || text == QLatin1String(".."))
            std::abort();
        const QString folder = QStringLiteral("/nonexistent-fuzz-folder/");
        if (!bridgeargs::freeFileName(folder, text).startsWith(folder))
            std::abort();
    }
    if (!bridgeargs::isPlainFileName(bridgeargs::resourceCacheName(text)))
        std::abort();

    const bridgeargs::PrintPacket packet = bridgeargs::printPacket(text, index, packetSize);
    const int count = text.size() / packetSize + (text.size() % packetSize ? 1 : 0);
    if (packet.count != count || packet.data.size() > packetSize)
        std::abort();
    if (!packet.data.isEmpty() && (packet.nextIndex != index + 1 || text.mid(index * packetSize, packetSize) != packet.data))
        std::abort();
    if (packet.data.isEmpty() && packet.nextIndex != index)
        std::abort();

    QVariantMap map;
    map.insert(text.left(64), text);
    if (bridgeargs::answer(map).isEmpty())
        std::abort();
    return 0;
}
