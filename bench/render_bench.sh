#!/bin/sh
# Runs each render_bench case in a process of its own, so that each peak_rss_MB is that
# case's own peak. Usage: bench/render_bench.sh [build dir] (default build/release)
# Prints: tiles path view ms_per_frame fps draw_calls triangles peak_rss_MB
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
      "$bin" --benchmark_filter="BM_DrawBoard/tiles:$tiles/path:$path/view:$view/" \
             --benchmark_format=csv 2>/dev/null | awk -F, -v t="$tiles" -v p="$path" -v v="$view" '
        NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
        /BM_DrawBoard/ { printf "%s %s %s %.1f %.1f %s %s %.0f\n", t, p, v, $col["real_time"], $col["fps"],
                         $col["draw_calls"], $col["triangles"], $col["peak_rss_MB"] }'
    done
  done
done
