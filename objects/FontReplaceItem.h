#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class CFontComboBox;
class CKVRootObject;

// One missing family of a text: its name, an arrow and the chooser of the font
// that replaces it.
class CFontReplaceSelecterWidget : public QWidget
{
    Q_OBJECT

public:
    CFontReplaceSelecterWidget(const QString &family, CKVRootObject *object, QWidget *parent = nullptr);
    QString family() const { return m_family; }
    // The chosen font: the chooser's text when it names a listed font (the
    // placeholder and unlisted text choose nothing).
    QString getReplaceFont() const;
    void setGrayed(bool grayed);
    CFontComboBox *comboBox() const { return m_combo; }

signals:
    void fontChanged(const QString &text);

private:
    QString m_family;
    CFontComboBox *m_combo;
};

// One text with missing fonts: a numbered title and a chooser per family.
// Choosing previews the replacement on the page. The text is held by its key,
// so a text deleted meanwhile is skipped.
class CFontReplaceItem : public QWidget
{
    Q_OBJECT

public:
    CFontReplaceItem(int number, CKVRootObject *object, const QStringList &families, QWidget *parent = nullptr);
    // The chosen fonts in family order: each selector's own when all chose,
    // else the last chosen font for every family.
    QStringList getReplaceFonts() const;
    void setSelectorsGrayed(bool grayed);
    QStringList families() const { return m_families; }
    int number() const { return m_number; }
    QString title() const { return m_title; }
    QList<CFontReplaceSelecterWidget *> selectors() const { return m_selectors; }
    // The text on the current page; null once it is gone.
    CKVRootObject *object() const;
    static CKVRootObject *objectByKey(const QString &key);

public slots:
    void slotFontChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_families;
    QString m_objectKey;
    int m_number;
    QList<CFontReplaceSelecterWidget *> m_selectors;
    QString m_lastFont;
    QString m_title;
    int m_titleHalf = 0;
};
