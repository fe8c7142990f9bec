#pragma once

#include "util/KVAppSetting.h"

#include <QColor>
#include <QString>

// The lengths and the interface font of the font replacement widgets, read
// from the settings (ratio 1 and the application font without them).
namespace fontreplace {

inline double widthRatio()
{
    static const double ratio = CKVAppSetting::GetInstance() ? CKVAppSetting::GetInstance()->getObjectWidthRatio() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

inline double heightRatio()
{
    static const double ratio = CKVAppSetting::GetInstance() ? CKVAppSetting::GetInstance()->getObjectHeightRatio() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

inline int w(double length) { return qRound(length * widthRatio()); }
inline int h(double length) { return qRound(length * heightRatio()); }

inline QString uiFamily()
{
    return CKVAppSetting::GetInstance() ? CKVAppSetting::GetInstance()->getFontFamily() : QString();
}

inline int uiFontSize(int sizeClass)
{
    const int size = CKVAppSetting::GetInstance() ? CKVAppSetting::GetInstance()->getFontSize(sizeClass) : sizeClass;
    return size > 0 ? size : sizeClass;
}

} // namespace fontreplace

namespace fontreplace {

// A colour of the theme; `fallback` when the theme has none.
inline QColor themeColor(const QString &name, const QColor &fallback)
{
    const QColor colour(CKVAppSetting::GetInstance()
                            ? CKVAppSetting::GetInstance()->getThemeColor().value(name).toString()
                            : QString());
    return colour.isValid() ? colour : fallback;
}

} // namespace fontreplace
