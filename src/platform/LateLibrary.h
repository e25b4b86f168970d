#pragma once

#include <QLibrary>
#include <QString>

// A shared library loaded at its first use rather than by every start of the
// program: the libraries that it needs in turn would otherwise be loaded at
// each start too, before the first window shows. It stays loaded.
class LateLibrary
{
public:
    LateLibrary(const QString &name, int version) : m_library(name, version) {}

    // Points the function at the library's symbol of that name; false when
    // the library or the symbol cannot be found.
    template <typename Function>
    bool resolve(Function *&function, const char *symbol)
    {
        function = reinterpret_cast<Function *>(m_library.resolve(symbol));
        if (!function && m_error.isEmpty())
            m_error = m_library.isLoaded() ? "the library " + m_library.fileName() + " lacks the symbol " + symbol
                                           : m_library.errorString();
        return function != nullptr;
    }

    // Why the library, or the first symbol asked for that it lacks, was not found.
    QString errorString() const { return m_error; }

private:
    QLibrary m_library;
    QString m_error;
};
