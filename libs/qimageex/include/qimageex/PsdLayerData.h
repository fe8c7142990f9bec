#pragma once

// Layer and group records of an imported layered picture. They travel with
// QImageEx through a layer chain, so they live here rather than with the reader
// that fills them or the framework that reads them.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>

struct PsdTextRun
{
    QString text;
    QString font;
    double size = 0.0; // the importer's * 0.72 turns it into points
    QColor color;
    int flag = 0; // bit 0 faux bold, 1 faux italic, 2 underline, 3 strikethrough
};

struct PsdGuide
{
    QString name;
    int direction = 0; // 0 horizontal line, 1 vertical line
    int position = 0;  // canvas pixels
};

// Program-ready data of one layer or group.
struct PsdAttached
{
    int adjustKind = 0;        // effect-layer kind 1000-1016, 0 = none
    QString effectLayerParams; // "effectlayer_params" JSON text, empty = none
    QString layerStyleData;    // "layerStyleData" JSON text, empty = none
    QString blendMode;         // program blend-mode name (groups)
    int opacity = 255;         // 0-255 (groups)
    bool visible = true;       // groups
    bool expanded = true;      // groups: false = closed folder
    QStringList patternFiles;  // temporary PNGs the JSON refers to
};

// Owning, deep-copying pointer to a PsdAttached. It deliberately has no implicit
// conversion to a raw pointer: whoever takes the data over calls release(), a
// holder that drops it assigns nullptr, so nothing is freed twice or leaks.
class PsdAttachedPtr
{
public:
    PsdAttachedPtr() = default;
    PsdAttachedPtr(std::nullptr_t) {}
    explicit PsdAttachedPtr(PsdAttached *data) : m_data(data) {}
    PsdAttachedPtr(const PsdAttachedPtr &other) : m_data(copyOf(other)) {}
    PsdAttachedPtr(PsdAttachedPtr &&other) noexcept = default;
    ~PsdAttachedPtr() = default;

    PsdAttachedPtr &operator=(const PsdAttachedPtr &other)
    {
        if (this != &other)
            m_data.reset(copyOf(other));
        return *this;
    }
    PsdAttachedPtr &operator=(PsdAttachedPtr &&other) noexcept = default;
    PsdAttachedPtr &operator=(std::nullptr_t)
    {
        m_data.reset();
        return *this;
    }

    PsdAttached *get() const { return m_data.get(); }
    PsdAttached *operator->() const { return m_data.get(); }
    PsdAttached &operator*() const { return *m_data; }
    explicit operator bool() const { return m_data != nullptr; }

    PsdAttached *release() { return m_data.release(); }
    void reset(PsdAttached *data = nullptr) { m_data.reset(data); }

private:
    static PsdAttached *copyOf(const PsdAttachedPtr &other)
    {
        return other.m_data ? new PsdAttached(*other.m_data) : nullptr;
    }

    std::unique_ptr<PsdAttached> m_data;
};

// One layer record. The field order is fixed; the reserved members keep the
// positions of data no caller reads.
struct PsdLayerData
{
    QString name;
    QRect bounds;                  // canvas pixels
    QList<PsdTextRun> textRuns;    // runs of a text layer
    double resolution = 72.0;      // <= 0 is read as 300 before use
    qint64 reserved5 = 0;
    qint32 savedFileSize = 0;      // filled by QImageEx::save
    qint32 kind = 0;               // 0 pixel, 1 background, 2 text, 3 adjustment
    bool visible = true;
    qint64 opacity = 0;            // 0-255, 0 read as 255
    qint64 adjustKind = 0;         // effect kind of an adjustment layer
    QString blendMode;             // program blend-mode name
    qint64 reserved11 = 0;
    PsdAttachedPtr attachedData;   // taken over with release() by the framework
    QByteArray effectsDescriptor;  // raw layer-effects descriptor
    qint32 parentGroupId = 0;      // <= 0: top level
    qint32 orderIndex = 0;         // numbered together with the groups
    bool locked = false;
    bool clipBase = true;
    bool clipped = false;          // clipped to the layer below
    double rotation = 0.0;         // degrees, text layers
    qint32 reserved16 = 0;
    qint64 transform[6] = {0, 0, 0, 0, 0, 0}; // text transform, 16.16 fixed point
    qint16 orientation = 0;        // 1 horizontal, 2 vertical
    qint64 reserved18 = 0;
    QList<PsdGuide> guides;        // only on the head image of a chain
};

struct PsdGroupData
{
    QString name;
    int parentId = 0;
    int id = 0;
    int orderIndex = 0;
    PsdAttachedPtr settings; // released by the importer after use
};
