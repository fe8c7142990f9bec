#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace kvp {

// The one place where outside values become numbers and flags. Numbers come from
// int, double or numeric text; flags from bool, 0 / non-0 numbers and
// "true"/"false"/"1"/"0" in any case. Non-finite numbers and anything else give
// no value.
std::optional<double> toNumber(const QVariant &value);
std::optional<bool> toFlag(const QVariant &value);

// The composite operations, spelled as the brush panel lists them.
const QStringList &compositeOpNames();
// The paint kinds ("paintopid").
const QStringList &paintKinds();

// Settings of the filter kind; every value is kept in range.
struct FilterConfig
{
    int horizRadius = 10;
    int vertRadius = 10;
    double halfSize = 11.0;
    double amount = 3.5;
    int threshold = 0;
    bool lightnessOnly = false;

    // Applies the recognised keys of `config`; missing or unusable ones keep their value.
    void apply(const QVariantMap &config);
    QVariantMap toMap() const;
};

// The current brush as callers set and read it.
struct BrushParams
{
    double radius = 20.0; // dab diameter in page units at full pressure
    QColor color = Qt::black;
    double opacity = 1.0;
    double flow = 1.0;
    double spacing = 0.1;
    double hardness = 0.8;
    bool eraserMode = false;
    bool preserveAlpha = false;
    bool disablePressure = false;
    bool cloneInterrupt = false;
    bool cloneSource = false;
    QString compositeOp = QStringLiteral("normal");
    QString paintOp = QStringLiteral("pixel");
    QString filterId;
    FilterConfig filterConfig;
    QString kppFile;        // the preset the user chose
    QString currentKppFile; // the preset in effect
    QString presetName;

    // Applies the recognised keys of `params` ("set"); answers the keys that took effect.
    QStringList apply(const QVariantMap &params);
    // The read-back map of getBrushParams.
    QVariantMap toMap() const;
    bool needsExistingImage() const;
};

} // namespace kvp
