#!/bin/sh
# make install-files and make uninstall into a private PREFIX: the programs
# and the plug-in land where the loader finds them, and uninstall takes away
# exactly those files (a file of someone else's in the same folders stays).
#   install_test.sh SOURCE_DIR BUILD_DIR
set -eu
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with blank"
fail() { echo "install_test: $*" >&2; exit 1; }

mkdir -p "$prefix/bin"
echo mine >"$prefix/bin/other"

make -s -C "$src" install-files BUILD_DIR="$build" PREFIX="$prefix" >/dev/null
for f in bin/skiprock bin/korva lib/korva/korva_win.so share/xscreensaver/config/skiprock.xml; do
  [ -f "$prefix/$f" ] || fail "install left out $f"
done
[ -x "$prefix/bin/skiprock" ] || fail "bin/skiprock is not executable"

# The installed programs find the installed plug-in, not the build's.
loaded=$(cd "$work" && "$prefix/bin/korva" -c 'lib korva_win -nocomplain; puts [lib korva_win -loaded]')
[ "$loaded" = 1 ] || fail "the installed korva does not find lib/korva/korva_win.so"
HOME="$work" XDG_DATA_HOME="$work/data" "$prefix/bin/skiprock" /echo | grep -q '^const CSIDL_LOCAL_APPDATA 28' ||
  fail "the installed skiprock does not echo its script"

make -s -C "$src" uninstall PREFIX="$prefix" >/dev/null
left=$(cd "$prefix" && find . -type f | sort)
[ "$left" = "./bin/other" ] || fail "uninstall left or took: $left"
[ ! -e "$prefix/lib/korva" ] || fail "uninstall left lib/korva"
echo "install_test: ok"
