#include "mainwindow/frmMain.h"

#include "startup/frmSplash.h"
#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace {
frmMain *Instance = nullptr;

// One lock per program folder: a second copy on the same records ends silently.
QString lockPath()
{
    const QByteArray folder = QCryptographicHash::hash(programFolder().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(QDir::tempPath()).filePath("verdanta-" + folder.left(16) + ".lock");
}
}

frmMain::frmMain()
{
    setObjectName("frmMain");
    setWindowTitle("Selworth");
    Instance = this;
}

frmMain::~frmMain()
{
    if (Instance == this)
        Instance = nullptr;
}

frmMain *frmMain::instance() { return Instance; }

frmMain *frmMain::load()
{
    auto *window = new frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->Form_Load()) {
        delete window;
        return nullptr;
    }
    return window;
}

bool frmMain::Form_Load()
{
    m_singleCopy = std::make_unique<QLockFile>(lockPath());
    m_singleCopy->setStaleLockTime(0);
    if (!m_singleCopy->tryLock(0))
        return false;
    frmSplash::closeStartSplash();
    return true;
}
