// Stands in for the C library's lock calls, put before it by LD_PRELOAD, as a
// disk that grants no locks does (a network share without its lock service):
// every lock asked for on a file below the folder that NO_LOCKS_BELOW names
// is refused with ENOLCK. Every other call goes to the C library.
#include "../support/DescriptorPath.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool refusedFor(int fd)
{
    const char *below = std::getenv("NO_LOCKS_BELOW");
    if (!below || !*below)
        return false;
    const DescriptorPath file(fd);
    const size_t length = std::strlen(below);
    return file.known && std::strncmp(file.path, below, length) == 0
           && (file.path[length] == '/' || file.path[length] == '\0');
}

bool isLock(int command)
{
    return command == F_GETLK || command == F_SETLK || command == F_SETLKW || command == F_OFD_GETLK
           || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

using Fcntl = int (*)(int, int, ...);

int fcntlCall(const char *name, int fd, int command, void *argument)
{
    if (isLock(command) && refusedFor(fd)) {
        errno = ENOLCK;
        return -1;
    }
    const auto real = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, name));
    return real(fd, command, argument);
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if (refusedFor(fd)) {
        errno = ENOLCK;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

// The third argument is a number or a pointer, passed alike on this machine.
extern "C" int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return fcntlCall("fcntl", fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return fcntlCall("fcntl64", fd, command, argument);
}
