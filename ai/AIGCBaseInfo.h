/*
 * Holds one set of picture generation parameters as Qt properties that code and QML bindings can
 * read, write and watch. The setters take values as they come, without a range check, and each has
 * a change signal of its own, so a full refill reaches listeners as nine separate notifications.
 */
#pragma once

#include <QObject>
#include <QString>

// The parameters of the last random prompt template ("AIGCBaseInfo" in QML).
// The generation controller fills it from the back end's answer; the panels
// copy it into their fields. Every write announces itself, changed or not.
class CAIGCBaseInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(int guidanceScale READ guidanceScale WRITE setGuidanceScale NOTIFY guidanceScaleChanged)
    Q_PROPERTY(int steps READ steps WRITE setSteps NOTIFY stepsChanged)
    Q_PROPERTY(QString sampler READ sampler WRITE setSampler NOTIFY samplerChanged)
    Q_PROPERTY(int seed READ seed WRITE setSeed NOTIFY seedChanged)
    Q_PROPERTY(QString negativePrompts READ negativePrompts WRITE setNegativePrompts NOTIFY negativePromptsChanged)
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY styleChanged)

public:
    explicit CAIGCBaseInfo(QObject *parent = nullptr);

    // The getters hand out copies, so a caller that keeps one does not see later writes; it has to
    // follow the change signals.
    QString prompt() const { return m_prompt; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int guidanceScale() const { return m_guidanceScale; }
    int steps() const { return m_steps; }
    QString sampler() const { return m_sampler; }
    int seed() const { return m_seed; }
    QString negativePrompts() const { return m_negativePrompts; }
    QString style() const { return m_style; }

    void setPrompt(const QString &value);
    void setWidth(int value);
    void setHeight(int value);
    void setGuidanceScale(int value);
    void setSteps(int value);
    void setSampler(const QString &value);
    void setSeed(int value);
    void setNegativePrompts(const QString &value);
    void setStyle(const QString &value);

signals:
    // The signals carry no value: a listener reads the property it was told about, and the others
    // may still belong to the previous template while a refill is under way.
    void promptChanged();
    void widthChanged();
    void heightChanged();
    void guidanceScaleChanged();
    void stepsChanged();
    void samplerChanged();
    void seedChanged();
    void negativePromptsChanged();
    void styleChanged();

private:
    QString m_prompt;
    // Zero numbers and empty texts stand until the first write; a template that lacks a field puts
    // the same 0 or empty text back.
    int m_width = 0;
    int m_height = 0;
    int m_guidanceScale = 0;
    int m_steps = 0;
    QString m_sampler;
    int m_seed = 0;
    QString m_negativePrompts;
    QString m_style;
};
