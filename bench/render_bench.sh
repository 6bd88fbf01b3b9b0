#!/bin/sh
# Runs each render_bench case in a process of its own, so that each peak_rss_MB is that
# case's own peak. Usage: bench/render_bench.sh [build dir] (default build/release)
# Prints one line per case: tiles path view ms_per_frame fps draw_calls triangles peak_rss_MB
set -e
dir=${1:-build/release}
bin="$dir/bench/render_bench"
[ -x "$bin" ] || { echo "no $bin: build the release preset first" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen
echo "tiles path view ms_per_frame fps draw_calls triangles peak_rss_MB"
for tiles in 1024 16384 65536 262144; do
  for view in 0 1; do
    for path in 1 2 0; do
      if [ "$path" = 0 ] && [ "$tiles" -gt 16384 ]; then continue; fi
      "$bin" --benchmark_filter="BM_DrawBoard/tiles:$tiles/path:$path/view:$view/" 2>/dev/null |
        awk -v t="$tiles" -v p="$path" -v v="$view" '
          /^BM_DrawBoard/ {
            ms = $2
            for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[2] != "") val[kv[1]] = kv[2] }
            sub(/\/s$/, "", val["fps"])
            print t, p, v, ms, val["fps"], val["draw_calls"], val["triangles"], val["peak_rss_MB"]
          }'
    done
  done
done
