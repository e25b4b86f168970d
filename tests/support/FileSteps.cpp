/*
 * Replaces the C library's rename, link, unlink, mkdir and rmdir calls, and their folder-relative
 * variants, inside the test program. Each replacement calls the installed Step before any call
 * whose path lies under the watched folder, then forwards to the C library's own function. The
 * folder and the Step are held in file-level globals: constructing a FileSteps sets them, a later
 * one overwrites them, and the destructor clears them so later calls go unreported.
 */
#include "FileSteps.h"

#include <QFile>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Watched;
FileSteps::Step Watcher;
// The Step may touch files itself; this per-thread flag keeps those calls from re-entering the
// watcher on the same thread.
thread_local bool InStep = false;

bool isWatched(const char *path)
{
    // A plain byte-prefix test; because Watched ends in '/', watching /tmp/a does not match
    // /tmp/ab/x.
    return path && QByteArray(path).startsWith(Watched);
}

// A step with two paths is watched when either lies in the folder: a file
// made without a name gets its first name by a link to it.
void before(const char *operation, const char *path, const char *other = nullptr)
{
    // With no folder set, before and after a FileSteps, every call passes straight through.
    if (InStep || Watched.isEmpty() || (!isWatched(path) && !isWatched(other)))
        return;
    InStep = true;
    // When both paths are watched, the first one is reported.
    Watcher(operation, QFile::decodeName(isWatched(path) ? path : other));
    InStep = false;
}

template <typename F>
F real(const char *name)
{
    // RTLD_NEXT finds the next definition after this program's own, so each wrapper reaches the
    // library function instead of calling itself.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

FileSteps::FileSteps(const QString &folder, Step step)
{
    Watcher = std::move(step);
    // The trailing '/' makes the prefix match only whole folder names; encodeName gives the 8-bit
    // form that the C calls receive.
    Watched = QFile::encodeName(folder) + '/';
}

FileSteps::~FileSteps()
{
    // With Watched emptied, before returns at its first test even if a call arrives during
    // teardown.
    Watched.clear();
    Watcher = nullptr;
}

extern "C" {

int rename(const char *from, const char *to)
{
    before("rename", from, to);
    return real<int (*)(const char *, const char *)>("rename")(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    // The folder descriptors play no part in matching; only the path text is compared.
    before("rename", from, to);
    return real<int (*)(int, const char *, int, const char *)>("renameat")(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    before("rename", from, to);
    return real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2")(fromFolder, from, toFolder,
                                                                                         to, flags);
}

int link(const char *from, const char *to)
{
    before("link", from, to);
    return real<int (*)(const char *, const char *)>("link")(from, to);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    before("link", from, to);
    return real<int (*)(int, const char *, int, const char *, int)>("linkat")(fromFolder, from, toFolder, to, flags);
}

int unlink(const char *path)
{
    before("unlink", path);
    return real<int (*)(const char *)>("unlink")(path);
}

int unlinkat(int folder, const char *path, int flags)
{
    before("unlink", path);
    return real<int (*)(int, const char *, int)>("unlinkat")(folder, path, flags);
}

int mkdir(const char *path, mode_t mode)
{
    before("mkdir", path);
    return real<int (*)(const char *, mode_t)>("mkdir")(path, mode);
}

int rmdir(const char *path)
{
    before("rmdir", path);
    return real<int (*)(const char *)>("rmdir")(path);
}

}
