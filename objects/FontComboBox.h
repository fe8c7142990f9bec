#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QWidget>

class QListWidget;

// One row of the font chooser: a family drawn in its own font, or the
// placeholder that chooses nothing.
class CFontComboBoxItem : public QWidget
{
    Q_OBJECT

public:
    CFontComboBoxItem(const QString &text, bool placeholder, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    bool isPlaceholder() const { return m_placeholder; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    bool isHovered() const { return m_hovered; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_placeholder;
    bool m_current = false;
    bool m_hovered = false;
    QPixmap m_icon;
};

// An editable chooser of the installed fonts; the list is filled from the text
// panels' font list on the first press.
class CFontComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CFontComboBox(QWidget *parent = nullptr);
    void setGrayed(bool grayed);
    void fillFontList();
    QListWidget *listWidget() const { return m_list; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // A press on the text part opens the list too: the box is one control to
    // the user, not a field beside an arrow.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *m_list;
};
