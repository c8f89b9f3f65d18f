#!/usr/bin/env bash
# Runs every workload on korva, tclsh and jimsh: one warm-up, then the median
# wall time of RUNS runs of the whole process; checks that the three print the
# same checksum line; prints the times, the ratios and the peak memory.
#   bench/run.sh KORVA_BINARY [RUNS]
set -u
korva=${1:?korva binary}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
workloads="balls fib loop text lists arrays"

# "seconds kilobytes" of one run; the output goes to $out.
measure() {
  local out=$1
  shift
  /usr/bin/time -f "%e %M" -o "$out.time" "$@" >"$out" 2>/dev/null
  cat "$out.time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

status=0
tmp=$(mktemp -d)
printf "%-8s %9s %9s %9s %12s %12s %9s %9s %9s\n" workload korva tclsh jimsh korva/tclsh korva/jimsh "korva MB" "tclsh MB" "jimsh MB"
for w in $workloads; do
  declare -A time mem sum
  for peer in korva tclsh jimsh; do
    case $peer in
      korva) cmd=("$korva" "$here/$w.kv") ;;
      tclsh) cmd=(tclsh "$here/$w.tcl") ;;
      jimsh) cmd=(jimsh "$here/$w.tcl") ;;
    esac
    if ! command -v "${cmd[0]}" >/dev/null 2>&1; then
      time[$peer]=nan; mem[$peer]=nan; sum[$peer]=missing
      continue
    fi
    measure "$tmp/out" "${cmd[@]}" >/dev/null  # warm-up
    : >"$tmp/times"
    : >"$tmp/mems"
    for ((r = 0; r < runs; r++)); do
      read -r secs kb < <(measure "$tmp/out" "${cmd[@]}")
      echo "$secs" >>"$tmp/times"
      echo "$kb" >>"$tmp/mems"
    done
    time[$peer]=$(median <"$tmp/times")
    mem[$peer]=$(awk '{ if ($1 > m) m = $1 } END { printf "%.1f", m / 1024 }' "$tmp/mems")
    sum[$peer]=$(tail -n 1 "$tmp/out")
  done
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else print "-" }'; }
  printf "%-8s %9s %9s %9s %12s %12s %9s %9s %9s\n" "$w" "${time[korva]}" "${time[tclsh]}" "${time[jimsh]}" \
    "$(ratio "${time[korva]}" "${time[tclsh]}")" "$(ratio "${time[korva]}" "${time[jimsh]}")" \
    "${mem[korva]}" "${mem[tclsh]}" "${mem[jimsh]}"
  for peer in tclsh jimsh; do
    if [ "${sum[$peer]}" != missing ] && [ "${sum[$peer]}" != "${sum[korva]}" ]; then
      echo "  checksum differs: korva '${sum[korva]}' $peer '${sum[$peer]}'"
      status=1
    fi
  done
  unset time mem sum
done
rm -rf "$tmp"
exit $status
