// The handler of the commands this build registers without a meaning yet:
// they fail with "NAME: not available in this build" rather than fall through
// to the shell when autoexec is on. Rows using it carry KORVA_CMD_UNAVAILABLE.
#pragma once

struct interp;

int korvaNotAvailable(interp* i, int argc, char** argv, void* privdata);
