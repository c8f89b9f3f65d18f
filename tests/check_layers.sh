#!/usr/bin/env bash
# Fails when a source file includes a header against the direction of the
# layers:
#   support <- platform <- interp <- expr, preproc <- commands <- plugin_host <- host
# Above interp only its public headers (interp/korva.h, interp/value.h) may be included; the
# preprocessor's calc rewriting may use the infix translator (expr/infix.h);
# the plug-in sees support, platform and plugin_host/plugin_abi.h only.
set -u
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2

allowed() {  # layer -> allowed include prefixes
  local public="support/ platform/ interp/korva.h interp/value.h"
  case "$1" in
    support) echo "support/" ;;
    platform) echo "support/ platform/" ;;
    interp) echo "support/ platform/ interp/" ;;
    expr) echo "$public expr/" ;;
    preproc) echo "$public expr/infix.h preproc/" ;;
    commands) echo "$public expr/ preproc/ commands/" ;;
    plugin_host) echo "$public expr/ preproc/ commands/ plugin_host/" ;;
    host) echo "$public expr/ preproc/ commands/ plugin_host/ host/" ;;
    korva_win) echo "support/ platform/ plugin_host/plugin_abi.h korva_win/" ;;
  esac
}

status=0
for layer in support platform interp expr preproc commands plugin_host host korva_win; do
  [ -d "$layer" ] || continue
  prefixes=$(allowed "$layer")
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}; line=${rest%%:*}
    inc=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"${rest#*:}")
    [ -n "$inc" ] || continue
    ok=0
    case "$inc" in
      */*) ;;
      *) ok=1 ;;  # a header beside the file itself
    esac
    case "$inc" in *..*) ok=0 ;; esac
    if [ $ok = 0 ] && [[ "$inc" != *..* ]]; then
      for p in $prefixes; do
        if [[ "$inc" == "$p"* ]]; then ok=1; break; fi
      done
    fi
    if [ $ok = 0 ]; then
      echo "$file:$line: layer '$layer' may not include \"$inc\"" >&2
      status=1
    fi
  done < <(grep -rn --include='*.cpp' --include='*.h' --include='*.c' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer")
done

# The operating system and the locale stay behind platform/: no locale-bound
# case folding (support/ascii_compare.h folds ASCII), no local time read and no
# writes to stderr past the console layer.
for layer in support interp expr preproc commands plugin_host host korva_win; do
  [ -d "$layer" ] || continue
  while IFS= read -r hit; do
    echo "$hit: OS or locale call outside platform/" >&2
    status=1
  done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' \
    '<strings\.h>|\bstrn?casecmp[[:space:]]*\(|\blocaltime(_r)?[[:space:]]*\(|fprintf[[:space:]]*\([[:space:]]*stderr' "$layer")
done
[ $status = 0 ] && echo "layer includes and OS calls: ok"
exit $status
