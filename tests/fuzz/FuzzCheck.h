#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Helpers shared by the fuzz targets. A broken invariant aborts, so that libFuzzer keeps the input
// as a crash and the corpus replay of the normal build fails; assert() would vanish with NDEBUG.
#define FUZZ_CHECK(Condition)                                                                                          \
    do {                                                                                                               \
        if (!(Condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #Condition);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Aborts with the type of an exception that a routine was not supposed to let out.
[[noreturn]] void FuzzUnexpectedException(const char* Routine);

inline QByteArray FuzzBytes(const std::uint8_t* Data, std::size_t Size)
{
    return QByteArray(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
}

// The input as text: UTF-8, so that the fuzzer reaches characters beyond Latin-1 as well
// (malformed sequences become U+FFFD).
inline QString FuzzText(const std::uint8_t* Data, std::size_t Size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
}
