#pragma once

// A plug-in host driver whose "plug-ins" are small functions (the module a
// test puts in the plug-in folder is looked up by its file name), and the
// window side the plug-in classes ask.

#include "formats/PsdPluginHost.h"

#include <pspihost/pspiHost.h>

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <QWidget>

// A widget for the native id, the current page, the boxes shown.
class FakePluginWindow final : public IPsdPluginHost
{
public:
    QWidget *windowWidget() override { return &widget; }
    IKvPage *getCurrentPage() override { return page; }
    void showInformationBox(const QString &info) override { boxes.append(info); }
    bool isSupportFunction(const QString &name) const override { return name == QLatin1String("plugin"); }

    QWidget widget;
    IKvPage *page = nullptr;
    QStringList boxes;
};

class FakePspiHost final : public IPspiHostDriver
{
public:
    enum Behaviour {
        Invert,      // inverts the colours of the picture in place
        WriteFile,   // saves the picture it was handed to `output`
        Cancel,      // answers 5 (used, no result)
        Fail,        // answers a plug-in error
        ZeroSize,    // answers success with a 0 x 0 result
        WrongSize,   // answers success with a result one pixel wider
        NoLoad,      // the module does not load
    };

    struct Plugin
    {
        QByteArray category;
        QByteArray name;
        QByteArray parameter;
        Behaviour behaviour = Invert;
        QString output;
    };

    FakePspiHost() { pspiSetHostDriver(this); }
    ~FakePspiHost() { pspiSetHostDriver(nullptr); }
    FakePspiHost(const FakePspiHost &) = delete;
    FakePspiHost &operator=(const FakePspiHost &) = delete;

    void add(const QString &fileName, const QByteArray &name, Behaviour behaviour, const QString &output = QString())
    {
        plugins.insert(fileName, Plugin{"Test", name, "param-" + name, behaviour, output});
    }

    int load(const QString &path) override
    {
        loads.append(path);
        const auto it = plugins.constFind(QFileInfo(path).fileName());
        if (it == plugins.cend() || it->behaviour == NoLoad)
            return PSPI_ERR_PLUGIN_FAILED;
        m_loaded = it.value();
        return PSPI_OK;
    }

    void infos(QByteArray &category, QByteArray &name, QByteArray &parameter) override
    {
        category = m_loaded.category;
        name = m_loaded.name;
        parameter = m_loaded.parameter;
    }

    int execute(bool exportRun, quintptr window, PspiImage &image, int &width, int &height) override
    {
        ++runs;
        lastExport = exportRun;
        lastWindow = window;
        handedStride = image.stride;
        QImage view(static_cast<uchar *>(image.bits), image.width, image.height, image.stride, QImage::Format_ARGB32);
        handed = view.copy();
        width = image.width;
        height = image.height;
        switch (m_loaded.behaviour) {
        case Invert:
            view.invertPixels(QImage::InvertRgb);
            return PSPI_OK;
        case WriteFile:
            return view.save(m_loaded.output, "PNG") ? PSPI_OK : PSPI_ERR_PLUGIN_FAILED;
        case Cancel:
            return PSPI_ERR_CANCELLED;
        case ZeroSize:
            width = height = 0;
            return PSPI_OK;
        case WrongSize:
            width = image.width + 1;
            return PSPI_OK;
        case Fail:
        case NoLoad:
            break;
        }
        return PSPI_ERR_PLUGIN_FAILED;
    }

    QMap<QString, Plugin> plugins;
    QStringList loads;
    int runs = 0;
    bool lastExport = false;
    quintptr lastWindow = 0;
    QImage handed;
    int handedStride = 0;

private:
    Plugin m_loaded;
};
