#include "platform/MoviePlayer.h"
#include "platform/MoviePlayerModule.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QPluginLoader>
#include <QVBoxLayout>

namespace {

MoviePlayerModule *loadedModule = nullptr;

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
    if (loadedModule)
        return {};
    const QString path = moviePlayerModulePath();
    QPluginLoader loader(path);
    QObject *instance = loader.instance();
    loadedModule = qobject_cast<MoviePlayerModule *>(instance);
    if (loadedModule)
        return {};
    const QString why = instance ? QStringLiteral("it is not the movie player") : loader.errorString();
    if (instance)
        loader.unload();
    return "The help movie cannot be played: the movie player module \"" + path + "\" could not be loaded ("
           + why + ").";
}

void prepareMoviePlayer()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
