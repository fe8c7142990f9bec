#pragma once

#include <QDoubleValidator>

// The number validator of QML text fields ("TextFieldDoubleValidator"). Seam:
// its own rule (decimals counted, a lone minus accepted, never Intermediate)
// comes with the shared widgets; until then the base validator's rule applies.
class TextFieldDoubleValidator : public QDoubleValidator
{
    Q_OBJECT

public:
    explicit TextFieldDoubleValidator(QObject *parent = nullptr);
};
