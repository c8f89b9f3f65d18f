// The table of interpreter routines handed to every plug-in.
#pragma once

#include "plugin_host/plugin_abi.h"

// The host's seventeen routines in slot order.
const korva_common_routines& korvaCommonRoutines();
// Calls a plug-in's _export_common_routines with the table, argument by argument.
int32_t korvaExportCommonRoutines(korva_export_common_routines_fn receive);
