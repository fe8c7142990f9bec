#pragma once

#include <QMap>
#include <QMutex>
#include <QString>
#include <QTimer>

#include <memory>

class CAdvanceRawReader;
class CBackFrame;
class CFuncParamManage;
class CHttpApi;
class CKv3rdPlugins;
class CKVSingleInstanceReceiver;
class CKVSoundMaterial;
class CObjectManager;
class FileDownloadController;
class FileUpdateRequestController;
class MainWindow;

// The services, workers and timers the window makes during construction and
// takes apart when it closes: the web API, the picture viewer, the frame shown
// behind the window, the object and PSD plug-in managers, the RAW reader, the
// filter plug-ins, the receiver of later starts, the motion and document
// timers, the download and update requests and the folder scanners of the
// picture browser. The window creates and connects them and deletes them in
// its teardown's order (`take…`); the controller keeps them in between.
class CWindowServiceController
{
public:
    CWindowServiceController();
    ~CWindowServiceController();
    CWindowServiceController(const CWindowServiceController &) = delete;
    CWindowServiceController &operator=(const CWindowServiceController &) = delete;

    CHttpApi *httpApi() const { return m_httpApi; }
    void setHttpApi(CHttpApi *api) { m_httpApi = api; }
    CHttpApi *takeHttpApi() { return take(m_httpApi); }

    MainWindow *imageViewer() const { return m_imageViewer; }
    void setImageViewer(MainWindow *viewer) { m_imageViewer = viewer; }
    MainWindow *takeImageViewer() { return take(m_imageViewer); }

    CBackFrame *backFrame() const { return m_backFrame; }
    void setBackFrame(CBackFrame *frame) { m_backFrame = frame; }
    CBackFrame *takeBackFrame() { return take(m_backFrame); }

    CObjectManager *objectManager() const { return m_objectManager; }
    void setObjectManager(CObjectManager *manager) { m_objectManager = manager; }
    CObjectManager *takeObjectManager() { return take(m_objectManager); }

    CAdvanceRawReader *rawReader() const { return m_rawReader; }
    void setRawReader(CAdvanceRawReader *reader) { m_rawReader = reader; }
    CAdvanceRawReader *takeRawReader() { return take(m_rawReader); }

    CKv3rdPlugins *plugins() const { return m_plugins; }
    void setPlugins(CKv3rdPlugins *plugins) { m_plugins = plugins; }
    CKv3rdPlugins *takePlugins() { return take(m_plugins); }

    CKVSingleInstanceReceiver *singleInstanceReceiver() const { return m_singleInstanceReceiver; }
    void setSingleInstanceReceiver(CKVSingleInstanceReceiver *receiver) { m_singleInstanceReceiver = receiver; }
    CKVSingleInstanceReceiver *takeSingleInstanceReceiver() { return take(m_singleInstanceReceiver); }

    // Runs while the current object has motion rows to show.
    QTimer &motionTimer() { return m_motionTimer; }
    QTimer &documentTimer() { return m_documentTimer; }

    CFuncParamManage *funcParams() const { return m_funcParams; }
    void setFuncParams(CFuncParamManage *params) { m_funcParams = params; }
    CKVSoundMaterial *soundMaterial() const { return m_soundMaterial; }
    void setSoundMaterial(CKVSoundMaterial *material) { m_soundMaterial = material; }
    const std::shared_ptr<FileDownloadController> &downloads() const { return m_downloads; }
    void setDownloads(std::shared_ptr<FileDownloadController> downloads);
    void setUpdateRequest(std::shared_ptr<FileUpdateRequestController> request);

    // The network came back (online) in online mode: the front end connects to
    // the web again, and true (the window tells nobody). False otherwise.
    static bool reconnectWebWhenOnline(bool online);


private:
    template <typename T>
    static T *take(T *&object)
    {
        T *taken = object;
        object = nullptr;
        return taken;
    }

    CHttpApi *m_httpApi = nullptr;
    MainWindow *m_imageViewer = nullptr;
    CBackFrame *m_backFrame = nullptr;
    CObjectManager *m_objectManager = nullptr;
    CAdvanceRawReader *m_rawReader = nullptr;
    CKv3rdPlugins *m_plugins = nullptr;
    CKVSingleInstanceReceiver *m_singleInstanceReceiver = nullptr;
    QTimer m_motionTimer;
    QTimer m_documentTimer;
    CFuncParamManage *m_funcParams = nullptr;
    CKVSoundMaterial *m_soundMaterial = nullptr;
    std::shared_ptr<FileDownloadController> m_downloads;
    std::shared_ptr<FileUpdateRequestController> m_updateRequest;
};
