#!/bin/sh
# Dev tool: headless screenshots of every scene at a few frames (some with scripted input), so two
# builds can be compared pixel for pixel.
#   tools/screens.sh BINARY OUTDIR           write OUTDIR/<scene>-<frame>.png
#   cmp -s a/x.png b/x.png, or: (cd a && md5sum *.png) | (cd b && md5sum -c --quiet)
set -eu
bin=$1; out=$2
mkdir -p "$out"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
printf '20 key_down right\n21 key_up right\n40 key_down down\n41 key_up down\n60 key_down return\n61 key_up return\n' >"$tmp/nav.txt"
printf '10 key_down i\n11 key_up i\n30 tap 270 700\n90 key_down l\n91 key_up l\n150 key_down s\n151 key_up s\n' >"$tmp/ads.txt"
shot() {  # name scene frames [input]
  rm -rf "$tmp/data"
  "$bin" --headless --data-dir "$tmp/data" --remote-host http://127.0.0.1:9 --geo-host http://127.0.0.1:9 \
    --scene "$2" --frames "$3" ${4:+--input "$4"} --screenshot "$out/$1-$3.png" >/dev/null 2>&1 || echo "failed: $1 $3"
}
for s in ${SCENES:-splash menu test demo-world ui-demo viewkit-demo viewkit-demo-2 skeleton-demo device-demo ads-demo}; do
  for f in 30 120 300; do shot "$s" "$s" "$f"; done
done
for f in 90 200; do shot ui-nav ui-demo "$f" "$tmp/nav.txt"; shot viewkit-nav viewkit-demo "$f" "$tmp/nav.txt"; done
for f in 100 200 400; do shot ads-script ads-demo "$f" "$tmp/ads.txt"; done
for f in 60 115 240; do shot splash-agree splash "$f" "$tmp/nav.txt"; done
