#pragma once

#include <QObject>
#include <functional>
#include <memory>

// Every test class of an area registers itself; the area's one executable runs them all.
namespace TestRegistry {
using Factory = std::function<std::unique_ptr<QObject>()>;
int add(const char *name, Factory factory);
}

#define VERDANTA_TEST(Class)                                                                              \
    static const int registered_##Class = TestRegistry::add(#Class, [] { return std::make_unique<Class>(); });
