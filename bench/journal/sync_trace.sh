#!/bin/bash
# Where a durable post's sync goes, at the block layer: for each file synced during
# `journal_bench post` (our redo log, SQLite's WAL; the files our log names as it starts over), the write
# requests each sync sends, the time until the last of them is done, and the cache flush after
# them (medians, microseconds). Needs root and tracefs.
#   bench/journal/sync_trace.sh build/bench/journal_bench TREE N
# TREE is a tree `journal_bench make` wrote; the post runs on a copy of it.
set -euo pipefail
bench=$(realpath "$1") tree=$(realpath "$2") n=$3
t=/sys/kernel/tracing
events="block/block_rq_issue block/block_rq_complete syscalls/sys_enter_syncfs
  syscalls/sys_exit_syncfs syscalls/sys_enter_fdatasync syscalls/sys_exit_fdatasync"
work=$(mktemp -d)
size=$(cat $t/buffer_size_kb)
trap 'echo 0 > $t/tracing_on; for e in $events; do echo 0 > $t/events/$e/enable; done
  echo "$size" > $t/buffer_size_kb; rm -rf "$work"' EXIT
cp -a "$tree" "$work/tree" && sync
echo 8192 > $t/buffer_size_kb
echo > $t/trace
for e in $events; do echo 1 > $t/events/$e/enable; done
echo 1 > $t/tracing_on
"$bench" post "$work/tree" "$n" > "$work/out" &
pid=$!
# The descriptors' files, while the run has them open.
while kill -0 $pid 2>/dev/null; do
  ls -l /proc/$pid/fd 2>/dev/null | awk '/diario|sqlite/ {print $(NF-2), $NF}' >> "$work/fds"
  sleep 0.2
done
wait $pid
grep -E '^ours|^ratio' "$work/out"
echo 0 > $t/tracing_on
/usr/bin/python3 - "$t/trace" "$work/fds" <<'PY'
import os, re, statistics, sys
names = {}
for line in open(sys.argv[2]) if os.path.exists(sys.argv[2]) else []:
    fd, path = line.split()
    names[int(fd)] = 'our log' if 'diario' in path else 'SQLite ' + path.rsplit('.', 1)[-1]
calls, cur = [], None
for line in open(sys.argv[1]):
    m = re.search(r'(\d+\.\d+): sys_(syncfs|fdatasync)(\((?:fd: (0x[0-9a-f]+))?| ->)', line)
    if m:
        if m.group(3) != ' ->':
            kind = m.group(2)
            if kind == 'fdatasync' and m.group(4):
                kind += ' of ' + names.get(int(m.group(4), 16), 'fd %d' % int(m.group(4), 16))
            cur = {'kind': kind, 't0': float(m.group(1)), 'ev': []}
        elif cur:
            cur['t1'] = float(m.group(1))
            calls.append(cur)
            cur = None
        continue
    m = re.search(r'(\d+\.\d+): (block_rq_issue|block_rq_complete): \S+ (\w+)', line)
    if m and cur:
        cur['ev'].append((float(m.group(1)), m.group(2), m.group(3)))
for kind in sorted(set(c['kind'] for c in calls)):
    whole, writes, flush, requests = [], [], [], []
    for c in (c for c in calls if c['kind'] == kind):
        w = [e for e in c['ev'] if e[2].startswith('W') and e[2] != 'WS']
        f = [e for e in c['ev'] if e[2] == 'FF']
        issued = [e[0] for e in w if e[1] == 'block_rq_issue']
        done = [e[0] for e in w if e[1] == 'block_rq_complete']
        fi = [e[0] for e in f if e[1] == 'block_rq_issue']
        fd = [e[0] for e in f if e[1] == 'block_rq_complete']
        if not (issued and done and fi and fd):
            continue
        whole.append(c['t1'] - c['t0'])
        writes.append(max(done) - min(issued))
        flush.append(fd[0] - fi[0])
        requests.append(len(issued))
    if not whole:
        print(kind, 'no call with writes and a flush traced')
        continue
    us = lambda v: round(statistics.median(v) * 1e6)
    print(f'{kind}: {len(whole)} calls traced; write requests {statistics.median(requests):g}, '
          f'writes done in {us(writes)} us, flush {us(flush)} us, whole call {us(whole)} us')
PY
