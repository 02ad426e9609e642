#include "Exception.h"

// Out of line, so that the class's vtable and type information have one home instead of a copy in
// every file that throws or catches it.
QString Exception::ClassName() const
{
    return QStringLiteral("Exception");
}
