#include "platform/MoviePlayer.h"
#include "platform/MoviePlayerModule.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QVBoxLayout>

// Exported by QtGui for what must share the application's OpenGL contexts;
// declared only in its private headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

MoviePlayerModule *loadedModule = nullptr;

QString cannotPlay(const QString &why)
{
    return "The help movie cannot be played: " + why + ".";
}

void deleteShareContext()
{
    delete QOpenGLContext::globalShareContext();
    qt_gl_set_global_share_context(nullptr);
}

// The web engine renders through OpenGL contexts shared with the
// application's, and crashes at its first view without them. Qt makes that
// share context at the start when asked to (Qt::AA_ShareOpenGLContexts), and
// loads the graphics driver with it at every start; the first movie makes it
// instead, the same way, just before the web engine is loaded.
void makeShareContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    // Post routines run last first: this one after the web engine's own.
    qAddPostRoutine(deleteShareContext);
}

}

MoviePlayer::MoviePlayer(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void MoviePlayer::setMovie(const QString &path)
{
    m_movie = path;
    delete m_view;
    m_view = nullptr;
    if (!loadMoviePlayer().isEmpty())
        return;
    m_view = loadedModule->play(path, programPath("ruffle"), this);
    m_layout->addWidget(m_view);
}

QString moviePlayerModulePath()
{
    return programPath("movieplayer.so");
}

QString loadMoviePlayer()
{
    if (!loadedModule) {
        makeShareContext();
        const QString path = moviePlayerModulePath();
        QPluginLoader loader(path);
        // Every symbol is bound now: a web engine that lacks one is a module
        // that cannot be loaded, not a program ended at its first call.
        loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        QObject *instance = loader.instance();
        loadedModule = qobject_cast<MoviePlayerModule *>(instance);
        if (!loadedModule) {
            const QString why = instance ? QStringLiteral("it is not the movie player") : loader.errorString();
            if (instance)
                loader.unload();
            return cannotPlay("the movie player module \"" + path + "\" could not be loaded (" + why + ")");
        }
    }
    if (const QString fault = loadedModule->fault(programPath("ruffle")); !fault.isEmpty())
        return cannotPlay(fault);
    return {};
}

QString refusedMovie(const QString &path)
{
    QFile file(path);
    const quint32 length = declaredMovieLength(file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray());
    if (length <= MaxMovieLength)
        return {};
    return cannotPlay("the movie \"" + path + "\" declares " + QString::number(length)
                      + " bytes, more than the " + QString::number(MaxMovieLength) + " a help movie may hold");
}
