/*
 * Builds argument lists for the gifsicle command line tool and runs them, one process for each
 * input and output pair. A list starts with the program name and ends with -o and the output path;
 * runGifsicle relies on that shape, since it looks up the first entry and swaps the last for a
 * temporary file. The batch functions work through their pairs in order and stop at the first
 * failure, so outputs finished before it stay in place. The time limit is a single atomic value
 * shared by the runs.
 */
#include "gifsicle/Gifsicle.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

namespace {

const char kProgram[] = "gifsicle";
// Milliseconds, so 120000 is two minutes. A run reads it once, when it starts to wait for the
// process to end; a later change counts from the next run.
QAtomicInt s_timeLimit(120000);

// A path is an operand, never an option.
QString operand(const QString &path)
{
    // The relative path -a.gif becomes ./-a.gif, which names the same file but no longer starts
    // with a dash.
    return path.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + path : path;
}

QStringList withBoxSampling(const QString &option, const QString &value, const QString &input, const QString &output)
{
    return {QLatin1String(kProgram), option, value, QStringLiteral("--resize-method"), QStringLiteral("box"),
            QStringLiteral("--same-transparent"), QStringLiteral("--same-background"), operand(input),
            QStringLiteral("-o"), operand(output)};
}

template<typename Build>
bool runPairs(const QStringList &inputs, const QStringList &outputs, Build build)
{
    // Inputs and outputs belong together by position, so lists of unequal length are refused
    // before anything runs, and so is an empty batch.
    if (inputs.isEmpty() || inputs.size() != outputs.size())
        return false;
    for (int i = 0; i < inputs.size(); ++i) {
        if (runGifsicle(build(inputs.at(i), outputs.at(i))) != 0)
            return false;
    }
    return true;
}

void fail(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
}

} // namespace

QStringList gifsicleCropArguments(const QString &input, const QString &output, const QRect &rect)
{
    // A rectangle at 10,20 that is 300 wide and 200 high gives 10,20+300x200.
    const QString crop = QStringLiteral("%1,%2+%3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    return {QLatin1String(kProgram), QStringLiteral("--crop"), crop, operand(input), QStringLiteral("-o"),
            operand(output)};
}

QStringList gifsicleScaleArguments(const QString &input, const QString &output, double xFactor, double yFactor)
{
    // QString::number ignores the locale: the separator is always a point.
    const QString scale = QString::number(xFactor, 'g', QLocale::FloatingPointShortest) + QLatin1Char('x')
                          + QString::number(yFactor, 'g', QLocale::FloatingPointShortest);
    // The shortest form still reads back as the same double: factors of 0.5 and 1.25 give
    // 0.5x1.25.
    return withBoxSampling(QStringLiteral("--scale"), scale, input, output);
}

QStringList gifsicleResizeArguments(const QString &input, const QString &output, int width, int height)
{
    return withBoxSampling(QStringLiteral("--resize"), QStringLiteral("%1x%2").arg(width).arg(height), input, output);
}

QString gifsicleRotateOption(int angle)
{
    // Whole turns fall away; a turn to the left is the same turn to the right.
    const int turned = ((angle / 90 * 90) % 360 + 360) % 360;
    // The integer division drops what is less than a quarter turn, toward zero: 100 counts as 90,
    // 450 ends as 90, and -100 counts as -90 and ends as 270. Only 0, 90, 180 and 270 can arrive
    // here.
    if (turned == 90)
        return QStringLiteral("--rotate-90");
    if (turned == 180)
        return QStringLiteral("--rotate-180");
    if (turned == 270)
        return QStringLiteral("--rotate-270");
    // Empty means there is nothing to turn, which holds for angles from -89 to 89 as well as for
    // whole turns.
    return QString();
}

QStringList gifsicleRotateArguments(const QString &input, const QString &output, int angle)
{
    const QString option = gifsicleRotateOption(angle);
    // The empty list is a signal to gifsicleRotate, not a command; runGifsicle would refuse it.
    if (option.isEmpty())
        return {};
    return {QLatin1String(kProgram), option, operand(input), QStringLiteral("-o"), operand(output)};
}

void setGifsicleTimeLimit(int milliseconds)
{
    s_timeLimit.storeRelaxed(milliseconds);
}

int gifsicleTimeLimit()
{
    return s_timeLimit.loadRelaxed();
}

// Answers 0 only when the output is in place; otherwise the tool's own exit code if that is not 0,
// else 2. errorText may be null.
int runGifsicle(const QStringList &arguments, QString *errorText)
{
    // The last entry is overwritten further down, so it has to be the output. The shortest list
    // accepted is the program, one argument, -o and a path.
    if (arguments.size() < 4 || arguments.at(arguments.size() - 2) != QLatin1String("-o")) {
        fail(errorText, QStringLiteral("no output named"));
        return 2;
    }
    const QString program = QStandardPaths::findExecutable(arguments.first());
    if (program.isEmpty()) {
        fail(errorText, QStringLiteral("the gifsicle program is not installed"));
        return 2;
    }
    const QString output = arguments.last();
    const QFileInfo target(output);
    if (!target.dir().exists()) {
        fail(errorText, QStringLiteral("no folder for ") + output);
        return 2;
    }
    // Written under a temporary name beside the target, named only when complete.
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // The name is only settled once open() has created the file. It lies in the target's folder
    // because a rename cannot cross file systems.
    if (!part.open()) {
        fail(errorText, QStringLiteral("cannot write into ") + target.absolutePath());
        return 2;
    }
    // Closing keeps the file on disk for the tool to fill; until auto-remove is switched off at
    // the end, every early return deletes it.
    part.close();
    QStringList args = arguments.mid(1);
    args.last() = part.fileName();

    QProcess process;
    // Error messages arrive in the same stream as normal output, so one readAll() below collects
    // both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args, QIODevice::ReadOnly);
    if (!process.waitForStarted(10000)) {
        fail(errorText, QStringLiteral("gifsicle did not start: ") + process.errorString());
        return 2;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(gifsicleTimeLimit())) {
        process.kill();
        // kill() does not wait, so the process gets up to five seconds to be gone before its
        // temporary file is removed.
        process.waitForFinished(5000);
        fail(errorText, QStringLiteral("gifsicle ran past its time limit"));
        return 2;
    }
    const QString said = QString::fromLocal8Bit(process.readAll()).trimmed();
    // A crash counts as a failure whatever the exit code says.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        fail(errorText, said.isEmpty() ? QStringLiteral("gifsicle failed") : said);
        return process.exitCode() != 0 ? process.exitCode() : 2;
    }
    // The temporary file was created empty, so a size of 0 after a clean exit means that the tool
    // put nothing into it.
    if (QFileInfo(part.fileName()).size() <= 0) {
        fail(errorText, QStringLiteral("gifsicle wrote nothing"));
        return 2;
    }
    // rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(output).constData()) != 0) {
        fail(errorText, QStringLiteral("cannot name the output ") + output);
        return 2;
    }
    // The file now goes by the target's name, so the temporary object must not try to remove it
    // any more.
    part.setAutoRemove(false);
    return 0;
}

bool gifsicleCrop(const QStringList &inputs, const QStringList &outputs, const QRect &rect)
{
    // gifsicle reads a width or height of 0 as "to the edge": an empty
    // rectangle is no crop at all.
    if (rect.width() <= 0 || rect.height() <= 0)
        return false;
    return runPairs(inputs, outputs,
                    [&](const QString &in, const QString &out) { return gifsicleCropArguments(in, out, rect); });
}

bool gifsicleScale(const QStringList &inputs, const QStringList &outputs, double xFactor, double yFactor)
{
    return runPairs(inputs, outputs, [&](const QString &in, const QString &out) {
        return gifsicleScaleArguments(in, out, xFactor, yFactor);
    });
}

bool gifsicleResize(const QStringList &inputs, const QStringList &outputs, int width, int height)
{
    return runPairs(inputs, outputs, [&](const QString &in, const QString &out) {
        return gifsicleResizeArguments(in, out, width, height);
    });
}

bool gifsicleRotate(const QStringList &inputs, const QStringList &outputs, int angle)
{
    // The same check as in runPairs, which cannot serve here because a pair may need a plain copy
    // instead of a run.
    if (inputs.isEmpty() || inputs.size() != outputs.size())
        return false;
    for (int i = 0; i < inputs.size(); ++i) {
        const QStringList arguments = gifsicleRotateArguments(inputs.at(i), outputs.at(i), angle);
        if (arguments.isEmpty()) {
            if (!QFile::copy(inputs.at(i), outputs.at(i)))
                return false;
        } else if (runGifsicle(arguments) != 0) {
            return false;
        }
    }
    return true;
}
