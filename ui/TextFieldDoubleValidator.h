#pragma once

#include <QDoubleValidator>

// The number validator of QML text fields ("TextFieldDoubleValidator"), with
// the base validator's bottom, top and decimals. A number in the range is
// Acceptable; the empty text, a lone minus sign and a plain number that more
// digits can still bring into the range are Intermediate, so a field with a
// bottom of 10 can be typed "5", "50". More decimals than allowed, text that is
// not a number and numbers that cannot reach the range are Invalid.
class TextFieldDoubleValidator : public QDoubleValidator
{
    Q_OBJECT

public:
    explicit TextFieldDoubleValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

private:
    bool canReachRange(const QString &input) const;
};
