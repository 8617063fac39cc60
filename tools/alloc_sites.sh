#!/bin/sh
# Dev tool: resolves the allocation sites a benchmark prints under ORBIT_ALLOC_TRACE=1 into
# functions and source lines (frames inside libraries without debug info keep their symbol).
#   ORBIT_ALLOC_TRACE=1 build/test/bench/bench_gameplay --benchmark_filter=GameplayFrame 2>sites.txt
#   tools/alloc_sites.sh sites.txt
set -eu
python3 - "$1" <<'PY'
import re, subprocess, sys
frame = re.compile(r'^(?P<path>[^(\[]+)\((?P<sym>[^)+]*)\+?(?P<off>0x[0-9a-f]+)?\) ?\[(?P<addr>0x[0-9a-f]+)\]$')
cache = {}
def resolve(path, off):
    key = (path, off)
    if key not in cache:
        pc = hex(int(off, 16) - 1)
        out = subprocess.run(['addr2line', '-f', '-C', '-i', '-e', path, pc], capture_output=True, text=True).stdout.split('\n')
        pairs = [(out[i], out[i + 1]) for i in range(0, len(out) - 1, 2)]
        cache[key] = ' <- '.join(f'{fn} ({loc.split("/work/")[-1]})' for fn, loc in pairs if fn != '??') or None
    return cache[key]
for line in open(sys.argv[1], errors='replace'):
    line = line.rstrip('\n')
    m = frame.match(line)
    if not m:
        print(line)
        continue
    path, sym, off = m['path'], m['sym'], m['off']
    lib = path.rsplit('/', 1)[-1]
    if not sym and off:
        r = resolve(path, off)
        print(f'    {r}' if r else f'    {lib}+{off}')
    else:
        print(f'    {lib}: {sym}')
PY
