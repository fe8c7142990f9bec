// libFuzzer harness: path data. Whatever parses must write text that parses to the
// same segments, and every edit and conversion must stay within bounded work.

#include <svgobj/SvgPathData.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    const QString d = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    CSvgPathData path;
    int errorPos = -2;
    const bool ok = CSvgPathData::parse(d, path, &errorPos);
    if (ok != (errorPos == -1) || errorPos > d.size())
        std::abort();
    const QString written = path.toString();
    CSvgPathData again;
    if (!CSvgPathData::parse(written, again) || !(again == path))
        std::abort();
    path.toPainterPath().boundingRect();
    CSvgPathData moved = path;
    moved.translate(3.5, -2);
    moved.moveStart(1, 1);
    moved.stretchBelow(4, 0);
    moved.stretchBelow(4, 1);
    CSvgPathData::fromPainterPath(moved.toPainterPath());
    return 0;
}
