/*
 * Turns a list of Qt pictures into one animated GIF through giflib. writeGifAnimation checks the
 * geometry first, then addFrame reduces each picture to palette indices and stores it in giflib's
 * handle; nothing is encoded until EGifSpew takes all the frames at once and writeOut passes the
 * bytes on to a QSaveFile. saveGifAnimation puts a pass before this that redraws every frame at
 * the size of the canvas. The whole animation is therefore in memory until the encoding is over,
 * and who frees the frames depends on how far the write has come.
 */
#include "gifwriter/GifWriter.h"

#include <gif_lib.h>

#include <QDebug>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// GIF stores the sides of screens and frames in 16 bits.
constexpr int kLargestSide = 65535;

// giflib writes through this into the file beside the target.
int writeOut(GifFileType *gif, const GifByteType *bytes, int length)
{
    // UserData is the QSaveFile that was given to EGifOpen. A short write is reported as 0, which
    // giflib takes as an error.
    auto *file = static_cast<QSaveFile *>(gif->UserData);
    return file && file->write(reinterpret_cast<const char *>(bytes), length) == length ? length : 0;
}

// The frames handed to giflib, released when the write is over.
struct SavedImages
{
    SavedImage *images = nullptr;
    int count = 0;
    ~SavedImages()
    {
        for (int i = 0; i < count; ++i) {
            SavedImage &image = images[i];
            if (image.ImageDesc.ColorMap)
                GifFreeMapObject(image.ImageDesc.ColorMap);
            // addFrame gets the raster from calloc, so it goes back through free; a null pointer
            // is harmless here.
            std::free(image.RasterBits);
            GifFreeExtensions(&image.ExtensionBlockCount, &image.ExtensionBlocks);
        }
        std::free(images);
    }
    // Takes over the array and everything its entries point to. Copying is ruled out below because
    // two owners would free the same frames twice.
    SavedImages(SavedImage *i, int c) : images(i), count(c) {}
    SavedImages(const SavedImages &) = delete;
    SavedImages &operator=(const SavedImages &) = delete;
};

// Without a progress function the answer is to go on.
bool report(const GifProgress &progress, qint64 done)
{
    return !progress || progress(done, 100);
}

// Whether the frames fit the screen and their pictures; the writer reads and
// writes nothing outside either.
bool writable(const CGifAnimation &animation)
{
    // A pixel is stored as a one-byte index, so a table of more than 256 entries could not be
    // addressed.
    if (animation.colorResolution < 1 || animation.colorResolution > 8)
        return false;
    if (animation.width < 0 || animation.height < 0 || animation.width > kLargestSide ||
        animation.height > kLargestSide)
        return false;
    for (const CGifFrame &frame : animation.frames) {
        // The sums are taken in 64 bits so that a large left plus a large width cannot overflow
        // and pass. A frame may touch the edge: left 10 and width 90 fit a screen 100 wide.
        if (frame.width <= 0 || frame.height <= 0 || frame.left < 0 || frame.top < 0 ||
            qint64(frame.left) + frame.width > animation.width || qint64(frame.top) + frame.height > animation.height)
            return false;
    }
    return true;
}

// One frame into giflib's handle: its descriptor, colour map, raster and control block.
bool addFrame(GifFileType *gif, const CGifAnimation &animation, const CGifFrame &frame, bool first)
{
    // The new entry belongs to the handle at once, so the early returns below leave the cleaning
    // up to the caller. The pointer is good for this frame only: adding another may move the
    // array.
    SavedImage *saved = GifMakeSavedImage(gif, nullptr);
    if (!saved)
        return false;
    saved->ImageDesc.Left = frame.left;
    saved->ImageDesc.Top = frame.top;
    saved->ImageDesc.Width = frame.width;
    saved->ImageDesc.Height = frame.height;
    saved->ImageDesc.Interlace = frame.interlaced;
    // 3 bits give 8 entries. giflib makes colour maps only in powers of two.
    const int entries = 1 << animation.colorResolution;
    saved->ImageDesc.ColorMap = GifMakeMapObject(entries, nullptr);
    if (!saved->ImageDesc.ColorMap)
        return false;
    // Entries beyond the picture's own colour table stay black.
    std::memset(saved->ImageDesc.ColorMap->Colors, 0, sizeof(GifColorType) * size_t(entries));
    const size_t pixels = size_t(frame.width) * size_t(frame.height);
    saved->RasterBits = static_cast<GifByteType *>(std::calloc(pixels, 1));
    if (!saved->RasterBits)
        return false;

    // The picture at the frame's size: a smaller picture leaves the rest transparent.
    QImage picture = frame.image.convertToFormat(QImage::Format_ARGB32);
    if (picture.size() != QSize(frame.width, frame.height)) {
        QImage sized(frame.width, frame.height, QImage::Format_ARGB32);
        sized.fill(Qt::transparent);
        QPainter painter(&sized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = sized;
    }
    // Positions are noted before the reduction to 8 bits, because dithering can change colours and
    // an exact match with the key would be lost.
    std::vector<size_t> clear;
    std::vector<size_t> keyed;
    const bool hasKey = frame.transparentColor.isValid();
    const QRgb key = frame.transparentColor.rgb();
    for (int y = 0; y < frame.height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < frame.width; ++x) {
            const size_t at = size_t(y) * size_t(frame.width) + size_t(x);
            // Fully transparent pixels go into clear even if their colour equals the key. The mask
            // leaves alpha out of the comparison with the key.
            if (qAlpha(line[x]) == 0)
                clear.push_back(at);
            else if (hasKey && (line[x] & 0xffffff) == (key & 0xffffff))
                keyed.push_back(at);
        }
    }

    const QImage indexed = picture.convertToFormat(
        QImage::Format_Indexed8, Qt::DiffuseDither | Qt::DiffuseAlphaDither | Qt::PreferDither);
    const QVector<QRgb> table = indexed.colorTable();
    for (int k = 0; k < table.size() && k < entries; ++k) {
        GifColorType &colour = saved->ImageDesc.ColorMap->Colors[k];
        colour.Red = GifByteType(qRed(table.at(k)));
        colour.Green = GifByteType(qGreen(table.at(k)));
        colour.Blue = GifByteType(qBlue(table.at(k)));
    }
    // Marks the indices that pixels really hold after the limit to the map: with 4 bits an index
    // of 40 is stored as 15 and marks 15.
    std::vector<bool> used(size_t(entries), false);
    for (int y = 0; y < frame.height; ++y) {
        const uchar *line = indexed.constScanLine(y);
        GifByteType *row = saved->RasterBits + size_t(y) * size_t(frame.width);
        for (int x = 0; x < frame.width; ++x) {
            // A colour table larger than the map (a resolution under 8 bits) keeps to the map.
            row[x] = GifByteType(std::min<int>(line[x], entries - 1));
            used[row[x]] = true;
        }
    }

    // The frame's own index is the fallback. With a key, the index its first matching pixel
    // received is taken. Without a key but with clear pixels, the first index that no pixel uses
    // is chosen, so that no visible pixel disappears: if 0, 1 and 2 are in use, it is 3. If every
    // index is taken, the frame gets no transparency.
    int transparent = frame.transparentIndex;
    if (hasKey) {
        if (!keyed.empty())
            transparent = saved->RasterBits[keyed.front()];
    } else if (!clear.empty()) {
        const auto unused = std::find(used.begin(), used.end(), false);
        transparent = unused == used.end() ? -1 : int(unused - used.begin());
    }
    if (transparent >= entries)
        transparent = -1;
    // Clear and keyed pixels may have been given various indices by the reduction; all of them
    // must share the one that is shown transparent.
    if (transparent >= 0) {
        for (size_t at : clear)
            saved->RasterBits[at] = GifByteType(transparent);
        for (size_t at : keyed)
            saved->RasterBits[at] = GifByteType(transparent);
    }

    GraphicsControlBlock control;
    control.DisposalMode = std::clamp(frame.disposal, 0, 3);
    control.UserInputFlag = false;
    // Rounded down to hundredths: 45 ms is written as 4, and less than 10 ms as 0. The upper bound
    // is what the 16-bit field holds.
    control.DelayTime = std::clamp(frame.delay / 10, 0, 65535);
    control.TransparentColor = transparent;
    // GifMakeSavedImage has already counted this frame, so its index is the count less one.
    EGifGCBToSavedExtension(&control, gif, gif->ImageCount - 1);

    if (first) {
        unsigned char application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // After the leading 1 the count follows with its low byte first: 300 is written as 44 and
        // 1.
        unsigned char loop[] = {1, GifByteType(animation.loopCount & 0xff), GifByteType((animation.loopCount >> 8) & 0xff)};
        if (GifAddExtensionBlock(&saved->ExtensionBlockCount, &saved->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE,
                                 sizeof(application), application) == GIF_ERROR ||
            GifAddExtensionBlock(&saved->ExtensionBlockCount, &saved->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE,
                                 sizeof(loop), loop) == GIF_ERROR)
            return false;
    }
    return true;
}

} // namespace

bool writeGifAnimation(const QString &path, const CGifAnimation &animation, qint32 progressBase, GifProgress progress)
{
    progressBase = std::clamp(progressBase, 0, 100);
    if (!writable(animation))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "open error:" << file.errorString();
        return false;
    }
    int error = 0;
    GifFileType *gif = EGifOpen(&file, &writeOut, &error);
    if (!gif) {
        qDebug() << "open error:" << GifErrorString(error);
        file.cancelWriting();
        return false;
    }
    gif->SWidth = animation.width;
    gif->SHeight = animation.height;
    gif->SColorResolution = animation.colorResolution;
    gif->SBackGroundColor = animation.backgroundIndex < 0 ? 255 : (animation.backgroundIndex & 0xff);
    // There is no global colour table; each frame brings its own.
    gif->SColorMap = nullptr;
    gif->ImageCount = 0;
    gif->SavedImages = nullptr;
    gif->ExtensionBlockCount = 0;
    gif->ExtensionBlocks = nullptr;

    const int n = animation.frames.size();
    for (int e = 0; e < n; ++e) {
        const bool added = addFrame(gif, animation, animation.frames.at(e), e == 0);
        // With a base of 30 and four frames the first reports 47 and the last 100. A cancel takes
        // the same way out as a failed frame: the frames are freed first, because closing releases
        // the handle that leads to them.
        if (!added || !report(progress, qint64(100 - progressBase) * (e + 1) / n + progressBase)) {
            GifFreeSavedImages(gif);
            EGifCloseFile(gif, nullptr);
            file.cancelWriting();
            return false;
        }
    }
    // EGifSpew closes the handle but leaves the frames it was given to their owner.
    SavedImages frames{gif->SavedImages, gif->ImageCount};
    // After a successful call the handle is gone, which is why the frame pointer and count were
    // taken from it beforehand.
    if (EGifSpew(gif) == GIF_ERROR) {
        qDebug() << "write error: giflib could not encode the frames";
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qDebug() << "write error:" << file.errorString();
        return false;
    }
    return true;
}

bool saveGifAnimation(const QString &path, const CGifAnimation &animation, QSize canvasSize, GifProgress progress)
{
    // No canvas (an empty or invalid size): the frames stand where they are.
    if (canvasSize.width() <= 0 || canvasSize.height() <= 0)
        return writeGifAnimation(path, animation, 0, progress);
    if (canvasSize.width() > kLargestSide || canvasSize.height() > kLargestSide)
        return false;

    // Changing the copy's frames detaches its list, so the caller's animation keeps its pictures
    // and sizes.
    CGifAnimation copy = animation;
    copy.width = canvasSize.width();
    copy.height = canvasSize.height();
    const int n = copy.frames.size();
    for (int i = 0; i < n; ++i) {
        CGifFrame &frame = copy.frames[i];
        const QImage source = animation.frames.at(i).image;
        const int w = animation.frames.at(i).width;
        const int h = animation.frames.at(i).height;
        QImage canvas(canvasSize, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        // Each axis alone: a smaller frame is centred, a larger one cropped about its centre.
        const int dx = (canvasSize.width() - w) / 2;
        const int dy = (canvasSize.height() - h) / 2;
        // On a canvas 300 wide, a frame 100 wide has dx 100 and lands whole at column 100; a frame
        // 500 wide has dx -100, and its columns 100 to 399 fill the canvas.
        const QRect from(dx >= 0 ? 0 : -dx, dy >= 0 ? 0 : -dy, dx >= 0 ? w : canvasSize.width(),
                         dy >= 0 ? h : canvasSize.height());
        const QRect to(std::max(dx, 0), std::max(dy, 0), from.width(), from.height());
        {
            // The block ends the painter before the canvas is assigned, since a QImage still being
            // painted on is copied in full instead of shared.
            QPainter painter(&canvas);
            painter.drawImage(to, source, from);
        }
        frame.image = canvas;
        frame.left = 0;
        frame.top = 0;
        frame.width = canvasSize.width();
        frame.height = canvasSize.height();
        // Three frames report 0, 10 and 20; the encoding then carries on from 30.
        if (!report(progress, 30 * i / n))
            return false;
    }
    return writeGifAnimation(path, copy, 30, progress);
}
