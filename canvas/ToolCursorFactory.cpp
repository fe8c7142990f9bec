/*
 * Builds the mouse cursors of the canvas tools from picture files in the skin folder. A static
 * table ties a tool name to its picture and to a system shape that stands in when no picture can
 * be read. make looks the name up, loads the picture, turns it and picks the hot spot, while key
 * gives the name under which a caller can cache the result. Nothing is cached here, so a repeated
 * make call reads the file again.
 */
#include "canvas/ToolCursorFactory.h"

#include "util/KVAppSetting.h"
#include "util/LocalPath.h"

#include <qimageex/RasterFormat.h>

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QTransform>

namespace {

// Rows are filled by position, so the field order must match the table's braces. The strings are
// literals that live as long as the program.
struct ToolCursorEntry
{
    const char *name;
    const char *file;
    Qt::CursorShape shape; // the system's nearest shape when the picture is missing
};

// Skin pictures of the tool cursors and the shape that stands in for each.
const ToolCursorEntry kToolCursors[] = {
    {"select", "image_choice.svg", Qt::ArrowCursor},
    {"rotate", "image_cursor_rotate.svg", Qt::ArrowCursor},
    {"SizeBDiagCursor", "cut_oblique.svg", Qt::SizeBDiagCursor},
    {"SizeFDiagCursor", "cut_oblique_back.svg", Qt::SizeFDiagCursor},
    {"SizeVerCursor", "cut_vertical.svg", Qt::SizeVerCursor},
    {"SizeHorCursor", "cut_horizontal.svg", Qt::SizeHorCursor},
    {"magic", "image_magicstick.svg", Qt::CrossCursor},
    {"moveshape", "image_shape_move.svg", Qt::SizeAllCursor},
    {"addanchor", "add_cursor.svg", Qt::CrossCursor},
    {"paintbucket", "precinct_bucket.svg", Qt::CrossCursor},
    {"uneditable", "cursor_uneditable.svg", Qt::ForbiddenCursor},
    {"other", "image_choice.svg", Qt::ArrowCursor},
    {"zoomin", "image_zoomin.svg", Qt::ArrowCursor},
    {"zoomout", "image_zoomout.svg", Qt::ArrowCursor},
    {"bezier_pen_create", "bezier_pen_create.svg", Qt::CrossCursor},
    {"bezier_pen_normal", "bezier_pen_normal.svg", Qt::CrossCursor},
    {"bezier_pen_drag_1", "bezier_pen_drag_1.svg", Qt::CrossCursor},
    {"bezier_pen_drag_2", "bezier_pen_drag_2.svg", Qt::CrossCursor},
    {"bezier_pen_drag_line", "bezier_pen_drag_line.svg", Qt::CrossCursor},
    {"bezier_pen_add", "bezier_pen_add.svg", Qt::CrossCursor},
    {"bezier_pen_delete", "bezier_pen_delete.svg", Qt::CrossCursor},
    {"bezier_pen_arrow", "bezier_pen_arrow.svg", Qt::ArrowCursor},
    {"bezier_pen_close", "bezier_pen_close.svg", Qt::CrossCursor},
    {"clone_selection", "image_clone_selection.svg", Qt::CrossCursor},
    {"move_selection", "cursor_selection_move.svg", Qt::SizeAllCursor},
    {"move_selected_image", "cursor_selection_move.svg", Qt::SizeAllCursor},
    {"text-horizontal", "input_horizontal.svg", Qt::IBeamCursor},
    {"text-vertical", "input_vertical.png", Qt::IBeamCursor},
    {"text-horizontal-in", "type_in_horizontal.svg", Qt::IBeamCursor},
    {"text-vertical-in", "type_in_vertical.svg", Qt::IBeamCursor},
    {"text-edit-move", "text_edit_move.svg", Qt::SizeAllCursor},
    {"shape_create", "image_precinct.svg", Qt::CrossCursor},
    {"perspective_prepare", "perspectiveprepare.svg", Qt::ArrowCursor},
    {"perspective_warp", "perspectivewarp.svg", Qt::ArrowCursor},
    {"perspective_resize", "perspectiveresize.svg", Qt::SizeFDiagCursor},
    {"control_warp_add_point", "control_warp_add_point.svg", Qt::CrossCursor},
    {"control_warp_move_point", "control_warp_move_point.svg", Qt::SizeAllCursor},
    {"create_cut_slice", "create_cut_slice.svg", Qt::CrossCursor},
    {"select_cut_slice", "select_cut_slice.svg", Qt::ArrowCursor},
    {"copy_cut_slice", "cut_slice_copy.svg", Qt::DragCopyCursor},
};

// Returns the first exact, case-sensitive match, or null for a name without a row. The pointer
// stays valid because the table is static.
const ToolCursorEntry *findToolCursor(const QString &name)
{
    for (const ToolCursorEntry &entry : kToolCursors) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

// Cursors whose hot spot is the picture's top-left corner (the others: its centre).
bool toolCursorHotSpotAtCorner(const QString &name)
{
    // The test goes by name, not by picture: a new tool that should click with its corner must be
    // added here as well as to the table.
    static const QStringList corner = {QStringLiteral("select"),      QStringLiteral("magic"),
                                       QStringLiteral("paintbucket"), QStringLiteral("other"),
                                       QStringLiteral("perspective_prepare"), QStringLiteral("perspective_warp")};
    return corner.contains(name);
}

} // namespace

// Kept by hand apart from the table: it holds "move", which has no row, and leaves out rows such
// as "addanchor" and "bezier_pen_add", which make still serves by name.
QStringList CToolCursorFactory::names()
{
    return {QStringLiteral("select"),
            QStringLiteral("rotate"),
            QStringLiteral("SizeBDiagCursor"),
            QStringLiteral("SizeFDiagCursor"),
            QStringLiteral("SizeVerCursor"),
            QStringLiteral("SizeHorCursor"),
            QStringLiteral("magic"),
            QStringLiteral("paintbucket"),
            QStringLiteral("moveshape"),
            QStringLiteral("move"),
            QStringLiteral("other"),
            QStringLiteral("zoomin"),
            QStringLiteral("zoomout"),
            QStringLiteral("uneditable"),
            QStringLiteral("bezier_pen_create"),
            QStringLiteral("bezier_pen_normal"),
            QStringLiteral("bezier_pen_drag_1"),
            QStringLiteral("bezier_pen_drag_2"),
            QStringLiteral("bezier_pen_drag_line"),
            QStringLiteral("clone_selection"),
            QStringLiteral("text-horizontal"),
            QStringLiteral("text-vertical"),
            QStringLiteral("text-horizontal-in"),
            QStringLiteral("text-vertical-in"),
            QStringLiteral("text-edit-move"),
            QStringLiteral("shape_create"),
            QStringLiteral("perspective_prepare"),
            QStringLiteral("perspective_warp"),
            QStringLiteral("perspective_resize"),
            QStringLiteral("control_warp_add_point"),
            QStringLiteral("control_warp_move_point"),
            QStringLiteral("create_cut_slice"),
            QStringLiteral("select_cut_slice"),
            QStringLiteral("copy_cut_slice")};
}

QString CToolCursorFactory::key(const QString &name, int angle)
{
    // Whole turns count as no turn: 0, 360 and -720 give "rotate", while 45 and 90 both give
    // "rotate_r". The angle itself is not in the key, so a cached turned cursor fits just the
    // angle it was made for.
    return (angle % 360) != 0 ? name + QStringLiteral("_r") : name;
}

QCursor CToolCursorFactory::make(const QString &name, int angle)
{
    // Handled before the lookup, since "move" has no row and would otherwise get the select
    // picture.
    if (name == QLatin1String("move"))
        return QCursor(Qt::OpenHandCursor);
    const ToolCursorEntry *entry = findToolCursor(name);
    const QString file = entry ? QLatin1String(entry->file) : QStringLiteral("image_choice.svg");
    const QString path = toLocalPath(CKVAppSetting::GetInstance()->getCommonSkinPath()) + QStringLiteral("cursor/") + file;
    QPixmap picture;
    if (QFileInfo(path).isFile()) {
        // A raster cursor is read by its own format's reader: a reader that
        // guesses asks every image plug-in installed first, which loads them
        // all with their codec libraries while the window is being made.
        QImageReader reader(path);
        // When no format is bound, as the else branch shows, the pixmap loads the path by itself
        // and finds the format on its own.
        if (RasterFormat::bind(reader))
            picture = QPixmap::fromImage(reader.read());
        else
            picture.load(path);
    }
    // A null picture covers both a missing file and one that failed to decode. Returning here also
    // means a system shape is not turned.
    if (picture.isNull())
        return QCursor(entry ? entry->shape : Qt::ArrowCursor);
    // Same test as in key, so a cursor stored under the plain name is an unturned one. Turning by
    // 45 degrees enlarges the pixmap to hold the whole picture.
    if ((angle % 360) != 0)
        picture = picture.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
    // Without explicit coordinates QCursor puts the hot spot at the pixmap's centre, which stays
    // the centre after a turn.
    return toolCursorHotSpotAtCorner(name) ? QCursor(picture, 0, 0) : QCursor(picture);
}
