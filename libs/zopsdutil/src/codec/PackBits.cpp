/*
 * Packs and unpacks rows as a series of header bytes, each followed by literal bytes or by one
 * byte to repeat. Both directions work in a single forward pass. The decoder checks each count
 * against both buffers before it copies, so a false result may leave dst partly filled.
 */
#include "PackBits.h"

#include <cstring>

namespace zopsd {

bool PackBits::decode(const uchar *src, size_t srcLen, uchar *dst, size_t dstLen)
{
    size_t in = 0;
    size_t out = 0;
    while (out < dstLen) {
        if (in >= srcLen)
            return false;
        // The header is signed: 2 announces three literal bytes, -3 (0xFD) one byte repeated four
        // times. -128 is a no-op that uses up its own byte and writes nothing.
        const int n = static_cast<signed char>(src[in++]);
        if (n >= 0) {
            const size_t count = size_t(n) + 1;
            if (count > srcLen - in || count > dstLen - out)
                return false;
            std::memcpy(dst + out, src + in, count);
            in += count;
            out += count;
        } else if (n != -128) {
            const size_t count = size_t(1 - n);
            if (in >= srcLen || count > dstLen - out)
                return false;
            std::memset(dst + out, src[in++], count);
            out += count;
        }
    }
    return true;
}

QByteArray PackBits::encode(const uchar *src, size_t len)
{
    QByteArray out;
    out.reserve(int(maxEncodedSize(len)));
    size_t i = 0;
    while (i < len) {
        // A repeat of three or more pays off; two repeats stay inside a literal.
        size_t run = 1;
        // The cap of 128 makes the lowest header -127, so the no-op value is not written.
        while (i + run < len && run < 128 && src[i + run] == src[i])
            ++run;
        if (run >= 3) {
            out.append(char(static_cast<signed char>(1 - int(run))));
            out.append(char(src[i]));
            i += run;
            continue;
        }
        size_t start = i;
        size_t lit = 0;
        while (i < len && lit < 128) {
            // Ends the literal where a run of three starts: A A B B B becomes 01 A A FE B.
            if (i + 2 < len && src[i] == src[i + 1] && src[i] == src[i + 2])
                break;
            ++i;
            ++lit;
        }
        out.append(char(lit - 1));
        out.append(reinterpret_cast<const char *>(src + start), int(lit));
    }
    return out;
}

} // namespace zopsd
