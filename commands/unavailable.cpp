/*
 * Reports any command routed here as an error naming that command.
 */
#include "commands/unavailable.h"

#include "interp/korva.h"

int korvaNotAvailable(interp* i, int, char** argv, void*) {
  return korvaError(i, argv[0], "not available in this build");
}
