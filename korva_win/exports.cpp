// The plug-in's exported interface (placeholder until the commands exist).
#include "plugin_host/plugin_abi.h"
