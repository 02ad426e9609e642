/*
 * Reports the exception in flight, giving its dynamic type and message when it derives from
 * std::exception, then aborts so that the fuzzer keeps the input as a crash.
 */
#include "FuzzCheck.h"

#include <exception>
#include <typeinfo>

void FuzzUnexpectedException(const char* Routine)
{
    const std::exception_ptr current = std::current_exception();
    try {
        if (current)
            std::rethrow_exception(current);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s threw %s: %s\n", Routine, typeid(E).name(), E.what());
    } catch (...) {
        std::fprintf(stderr, "%s threw an exception of an unknown type\n", Routine);
    }
    std::abort();
}
