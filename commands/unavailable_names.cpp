// Names of the interpreter's command list whose meaning this build cannot
// tell yet (queries, debugging, procedures, lists): each fails with
// "NAME: not available in this build" instead of reaching the shell.
#include "commands/families.h"
#include "commands/unavailable.h"
#include "interp/korva.h"

namespace {

// Each row takes at least one word and, like unset's row, -1 as its upper bound, so any call
// reaches korvaNotAvailable. That handler answers with argv[0], the name as called, and never
// looks at the other words.
const CommandDef kUnavailableNames[] = {
    {"content", korvaNotAvailable, 1, -1, "content ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"explain", korvaNotAvailable, 1, -1, "explain ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"is_active", korvaNotAvailable, 1, -1, "is_active ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"logo", korvaNotAvailable, 1, -1, "logo ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"box", korvaNotAvailable, 1, -1, "box ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
};

// `on` is the only name in the Debugging group, and it fails the same way as the others.
const CommandDef kDebuggingUnavailable[] = {
    {"on", korvaNotAvailable, 1, -1, "on ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
};

// These five names share one handler and one message, differing only in name and help text.
const CommandDef kProceduresUnavailable[] = {
    {"chain", korvaNotAvailable, 1, -1, "chain ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"cli", korvaNotAvailable, 1, -1, "cli ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"interp", korvaNotAvailable, 1, -1, "interp ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"util", korvaNotAvailable, 1, -1, "util ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"walk", korvaNotAvailable, 1, -1, "walk ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
};

// The list names are single punctuation words. They are registered exactly like word names, so
// `.`, `?` and `@` each become a command that fails.
const CommandDef kListsUnavailable[] = {
    {".", korvaNotAvailable, 1, -1, ". ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"?", korvaNotAvailable, 1, -1, "? ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
    {"@", korvaNotAvailable, 1, -1, "@ ... -- not available in this build", KORVA_CMD_UNAVAILABLE},
};

}  // namespace

// Each table goes in under its own group name. The first table, whatever its names, is filed under
// Queries, the same group register_var_query_commands uses, so its rows appear alongside type,
// inspect, dump and item.
void register_unavailable_names(interp* i) {
  korvaRegisterCommands(i, kUnavailableNames, "Queries");
  korvaRegisterCommands(i, kDebuggingUnavailable, "Debugging");
  korvaRegisterCommands(i, kProceduresUnavailable, "Procedures");
  korvaRegisterCommands(i, kListsUnavailable, "Lists");
}
