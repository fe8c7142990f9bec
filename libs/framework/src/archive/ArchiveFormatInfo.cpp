/*
 * Converts the archive's small JSON description to and from a plain value object. Writing emits
 * the fields as they stand; reading is where they are checked: format, version and guid can reject
 * the text, while the remaining fields are trimmed, clamped or replaced by defaults. The guid is
 * kept in one spelling, from which the binary identity can be derived.
 */
#include "ArchiveFormatInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cmath>

const char CArchiveFormatInfo::kFormatName[] = "kestrova-native";

namespace {

constexpr int kMaxGuides = 10000;

QString normalGuid(const QString &text)
{
    // Accepts the guid with or without braces and in either case, and answers one spelling, lower
    // case without braces, so equal guids compare equal as text.
    const QUuid uuid = QUuid::fromString(text);
    return uuid.isNull() ? QString() : uuid.toString(QUuid::WithoutBraces);
}

double finiteOrZero(const QJsonValue &value)
{
    const double d = value.toDouble();
    return std::isfinite(d) && d >= 0 ? d : 0.0;
}

QVariantList readGuides(const QJsonArray &array)
{
    QVariantList guides;
    for (const QJsonValue &value : array) {
        // The cap counts guides accepted so far, so skipped items do not use it up; the rest of a
        // longer array is dropped without an error.
        if (guides.size() >= kMaxGuides)
            break;
        const QJsonObject o = value.toObject();
        // NaN as the default makes a missing or non-numeric position fail the next test, where a
        // default of 0 would have placed a guide there. Negative positions pass.
        const double position = o.value(QLatin1String("position")).toDouble(qQNaN());
        if (!std::isfinite(position))
            continue;
        QVariantMap guide;
        guide.insert(QStringLiteral("direction"), o.value(QLatin1String("direction")).toInt() == 1 ? 1 : 0);
        guide.insert(QStringLiteral("position"), position);
        // toInt gives 0 for a number that is not whole, so 2.5 ends as 0, as does -3.
        guide.insert(QStringLiteral("unit"), qMax(0, o.value(QLatin1String("unit")).toInt()));
        guide.insert(QStringLiteral("locked"), o.value(QLatin1String("locked")).toBool());
        guide.insert(QStringLiteral("hidden"), o.value(QLatin1String("hidden")).toBool());
        guides.append(guide);
    }
    return guides;
}

} // namespace

QByteArray CArchiveFormatInfo::toJson() const
{
    QJsonArray guideArray;
    for (const QVariant &value : guides) {
        const QVariantMap g = value.toMap();
        // Rebuilt from five known keys: a missing one is written as 0 or false and an extra one is
        // left out.
        guideArray.append(QJsonObject{{QStringLiteral("direction"), g.value(QStringLiteral("direction")).toInt()},
                                      {QStringLiteral("position"), g.value(QStringLiteral("position")).toDouble()},
                                      {QStringLiteral("unit"), g.value(QStringLiteral("unit")).toInt()},
                                      {QStringLiteral("locked"), g.value(QStringLiteral("locked")).toBool()},
                                      {QStringLiteral("hidden"), g.value(QStringLiteral("hidden")).toBool()}});
    }
    const QJsonObject root{{QStringLiteral("format"), QLatin1String(kFormatName)},
                           {QStringLiteral("version"), version},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("guid"), guid},
                           {QStringLiteral("writer"), writer},
                           {QStringLiteral("pages"), pages},
                           {QStringLiteral("width"), width},
                           {QStringLiteral("height"), height},
                           {QStringLiteral("dpi"), dpi},
                           {QStringLiteral("colorMode"), colorMode},
                           {QStringLiteral("guides"), guideArray}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ArchiveError CArchiveFormatInfo::fromJson(const QByteArray &json, CArchiveFormatInfo &info, const QString &source)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcArchive) << source << ": format.json does not parse:" << parseError.errorString();
        return ArchiveError::BadFormatEntry;
    }
    const QJsonObject root = doc.object();
    const QString format = root.value(QLatin1String("format")).toString();
    if (format != QLatin1String(kFormatName)) {
        qCWarning(lcArchive) << source << ": unknown format" << format.left(64);
        return ArchiveError::UnknownFormat;
    }
    const double version = root.value(QLatin1String("version")).toDouble(0);
    // A missing version reads as 0 and fails the first test; 1.5 fails the second.
    if (!(version >= 1) || version != std::floor(version)) {
        qCWarning(lcArchive) << source << ": format.json has no valid version";
        return ArchiveError::BadFormatEntry;
    }
    // Compared while still a double: 1e12 is reported as newer here, whereas converting it to int
    // first would overflow.
    if (version > kVersion) {
        qCWarning(lcArchive) << source << ": format version" << version << "is newer than" << kVersion;
        return ArchiveError::NewerFormat;
    }
    const QString guid = normalGuid(root.value(QLatin1String("guid")).toString());
    if (guid.isEmpty()) {
        qCWarning(lcArchive) << source << ": format.json has no valid guid";
        return ArchiveError::BadFormatEntry;
    }

    // Filled apart and assigned at the end, so a rejected description leaves the caller's `info`
    // untouched.
    CArchiveFormatInfo read;
    read.version = int(version);
    read.kind = root.value(QLatin1String("kind")).toString() == QLatin1String("template") ? QStringLiteral("template")
                                                                                           : QStringLiteral("document");
    read.guid = guid;
    read.writer = root.value(QLatin1String("writer")).toString().left(200);
    read.pages = qMax(0, root.value(QLatin1String("pages")).toInt());
    read.width = finiteOrZero(root.value(QLatin1String("width")));
    read.height = finiteOrZero(root.value(QLatin1String("height")));
    const int dpi = root.value(QLatin1String("dpi")).toInt();
    // 0, negative, missing and fractional values such as 299.5 end as 72.
    read.dpi = dpi > 0 ? dpi : 72;
    read.colorMode = root.value(QLatin1String("colorMode")).toInt() == 1 ? 1 : 0;
    read.guides = readGuides(root.value(QLatin1String("guides")).toArray());
    info = read;
    return ArchiveError::None;
}

// Gives the guid as 16 bytes, most significant first, or an empty array if the text does not
// parse, which cannot happen right after a successful fromJson.
QByteArray CArchiveFormatInfo::identity() const
{
    const QUuid uuid = QUuid::fromString(guid);
    return uuid.isNull() ? QByteArray() : uuid.toRfc4122();
}
