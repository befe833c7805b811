// The error of the checked downcast, out of line so that every cast inlined stays small.
#include "tarnwick/platform/Casts.h"

#include "tarnwick/platform/Exceptions.h"
#include "tarnwick/platform/ResStrings.h"

namespace tarnwick {

void RaiseInvalidCast() { throw EInvalidCast(LoadResString(SInvalidCast)); }

}  // namespace tarnwick
