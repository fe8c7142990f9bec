#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class CBlockrunner;

namespace EventSupport {
// A hat's Python function: the header lines, then every non-empty line of the
// script below the hat indented by `indent` blanks; each line ended by CR LF.
QString hatFunction(CBlockrunner *engine, const QStringList &header, const QString &first,
                    const QString &language, int indent);
// Runs the supplying block `guid` for an input. False while it is not done
// (the caller answers not done with `yield` and `hasValue`); otherwise
// `answered` says whether `text` holds its value.
bool supply(CBlockrunner *engine, const QString &guid, const QString &trackGuid, bool &answered,
            QString &text, bool &yield, bool &hasValue);
// The page input "PAGE_INDEX" of `inputs`: the number typed in it, and the
// block plugged into it; each left as it is where the input has none.
void readPageIndex(const QVariantMap &inputs, qint32 &number, QString &guid);
// The program text of the block `guid` that supplies an input (empty: none).
QString suppliedCode(CBlockrunner *engine, const QString &guid, const QString &language);
} // namespace EventSupport
