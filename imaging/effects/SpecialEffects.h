#pragma once

// The parameter dialogs of the effect list: which page an effect id opens,
// the focus-blur command and its handle record, the stylize command and the
// road a stylize request takes.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QVariantMap>

struct FocusBlurHandleRecord;

namespace SpecialEffects {

// ---- dialog openers ----

struct DialogEntry
{
    QString page;            // empty: the id has no dialog
    qint64 askThreshold = 0; // pixel count from which the slow-effect question comes; 0 never
};
DialogEntry specialEffectDialog(const QString &eid);

struct PanelEntry
{
    QString page; // empty: the id has no panel
    QRect geometry;
};
// windowWidth is the main window's width; wr and hr the screen ratios.
PanelEntry anchorPointPanel(const QString &eid, int windowWidth, double wr, double hr);

constexpr double kTooManyPixels = 1000000000.0;

// The G'MIC command an effect id's dialog sends; empty for the other ids.
QString gmicCommandOf(const QString &eid);

// ---- focus blur ----

struct FocusBlurParams
{
    qint32 shape = 0;
    double blurRadius = 0;
    double x = 0;
    double y = 0;
    double radius = 0;
    double softness = 0;
    double midpoint = 0;
    double aspectRatio = 0;
    double rotation = 0;
};

// Reads the dialog's map (missing keys read as 0). False when a value is not
// a number or lies outside the dialog's range.
bool readFocusBlurParams(const QVariantMap &map, FocusBlurParams &out);
QByteArray focusBlurCommand(const QString &action, const FocusBlurParams &p);
// The handle points, shape and scaled parameters for an object of width w and
// height h (the object's size, truncated). Leaves the framework's bytes alone.
void computeFocusBlurHandles(int w, int h, const FocusBlurParams &p, FocusBlurHandleRecord &record);
constexpr qint32 kNoHandle = 32767;
constexpr qint64 kFocusBlurMaxPixels = qint64(8192) * 8192;

// ---- G'MIC painter ----

constexpr const char *kPainterAngularBlur = "fx_blur_angular";
constexpr const char *kPainterCircle = "fx_circle_transform";

// ---- stylize ----

enum class StylizeRoute {
    Ignore,  // a negative style type
    Online,  // the back end's service starts a job
    Offline, // the command goes to the picture
    Nothing  // online mode without a confirm: no upload
};

// Adjusts action (style 9 without a picture becomes "cancel") and picks the
// road. Only a confirm starts an online job.
StylizeRoute stylizeRoute(int type, const QString &path, QString &action, bool onlineMode, bool offlineAvailable);
QByteArray stylizeCommand(const QString &action, int type, bool custom, const QString &path, int mix, int colour,
                          bool background, int width, int height);
// The nine built-in template names in list order.
QStringList stylizeTemplateNames();
QStringList stylizeTemplateLabelKeys();
// A custom style picture must exist and read as a picture.
bool isReadablePicture(const QString &path);

} // namespace SpecialEffects
