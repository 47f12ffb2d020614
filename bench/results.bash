# Sourced by the benchmark scripts: each writes its figures to one results file,
# "name value unit" a line, which bench/summary reads.
#
#   bench_results_open NAME     results go to $BENCH_RESULTS/NAME.txt (default
#                               build/bench; the file is emptied)
#   bench_record NAME VALUE UNIT
#   bench_ms LATENCY            wrk's latency ("812.00us", "14.30ms", "1.20s") in ms

bench_results_open() {
  local dir=${BENCH_RESULTS:-${BUILD_DIR:-build}/bench}
  mkdir -p "$dir"
  BENCH_RESULTS_FILE=$dir/$1.txt
  : >"$BENCH_RESULTS_FILE"
}

bench_record() {
  echo "$1 $2 $3" >>"$BENCH_RESULTS_FILE"
}

bench_ms() {
  awk -v t="$1" 'BEGIN {
    v = t + 0
    if (t ~ /us$/) v /= 1000
    else if (t ~ /ms$/) v = v
    else if (t ~ /m$/) v *= 60000
    else if (t ~ /s$/) v *= 1000
    printf "%.3f", v
  }'
}
