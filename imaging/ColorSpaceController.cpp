/*
 * Switches the current document between RGB and CMYK and asks for an ICC profile file. Both
 * methods work through the host, which supplies the document, the working profile and the file
 * dialog, and the controller keeps no state but that pointer. A switch is checked completely
 * before the document is touched.
 */
#include "imaging/ColorSpaceController.h"

#include "imaging/ColorSpaceHost.h"
#include "util/KVLog.h"

#include <framework/IDocument.h>

CColorSpaceController::CColorSpaceController(IColorSpaceHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CColorSpaceController::~CColorSpaceController() = default;

bool CColorSpaceController::adjustDocColorSpace(int space)
{
    IDocument *document = m_host->currentDocument();
    if (!document)
        return false;
    const bool cmyk = space == 1;
    // Any space other than 1 counts as RGB: 7 on an RGB document compares false with false and
    // returns early, leaving the modified flag alone.
    if (cmyk == (document->getColorMode() == 1))
        return false;
    const QByteArray profile = m_host->defaultIccProfile(cmyk);
    // A document in a space without its working profile could not be saved
    // or shown truly: stay where it is.
    if (profile.isEmpty()) {
        writeLog(QStringLiteral("adjustDocColorSpace: no working profile for %1; the document keeps its space")
                     .arg(cmyk ? QStringLiteral("CMYK") : QStringLiteral("RGB")));
        return false;
    }
    document->setColorMode(cmyk ? 1 : 0);
    document->setIccProfile(profile);
    // The window's record and list row change only here, after the checks that can refuse the
    // switch.
    m_host->recordDocColorSpace(cmyk ? 1 : 0);
    m_host->markDocumentRow(document);
    document->setModified(true);
    return true;
}

QString CColorSpaceController::chooseIccProfileFile()
{
    if (!m_host->frameworkStarted())
        return QString();
    const QString filter = QStringLiteral("%1 (*.icc *.icm)")
                               .arg(m_host->translate(QStringLiteral("IDS_OPEN_FILE_ICC"),
                                                      QStringLiteral("ICC color properties file")));
    const QString title = m_host->translate(QStringLiteral("IDS_FILE_OPEN"), QStringLiteral("Open"));
    return m_host->chooseOpenFile(title, m_host->appSaveDir(), filter);
}
