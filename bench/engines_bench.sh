#!/usr/bin/env bash
# Opens and counts a generated main database of 100,000 records with the program's own code, and
# reads the same file with `wc -l` and with Python's csv module, in the same run. Prints wall time
# and peak memory (maximum resident set size) of each, and checks the goals: faster than Python's
# csv module, and peak memory no more than twice the file's size.
#
#   bench/engines_bench.sh [BUILD_DIR]   (default: build-bench, configured here when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
records=${RECORDS:-100000}

if [ ! -x "$build/bench/engines_bench" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORA_BENCH=ON -DHALVORA_LOGIC_ONLY=ON \
        -DHALVORA_WERROR=ON >/dev/null
  cmake --build "$build" -j2 --target engines_bench >/dev/null
fi
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package 'time')" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/data.czc

python3 - "$file" "$records" <<'PY'
import random, sys
path, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
types = ["ENGINE"] * 5 + ["FFA"] * 4 + ["NETWORKS"]
freqs = ["Daily", "Weekly", "Monthly", "Yearly"]
with open(path, "wb") as out:
    for i in range(1, count + 1):
        kind = rng.choice(types)
        host = f"site{i}.example.com"
        name = f"\"Target {i}, {kind.title()}\"" if i % 7 == 0 else f"Target {i}"
        values = [str(i), name, kind, "english", "", "Worldwide",
                  str(rng.randint(2, 60)) if kind == "NETWORKS" else "1", rng.choice(freqs),
                  "Index Only" if i % 11 == 0 else "All", "", f"http://{host}/", f"http://{host}/cgi-bin/add.cgi",
                  "POST" if i % 3 else "GET", "title", "url", "description", "category", f"Cat{i % 40 + 1}",
                  "first_name", "last_name", "company", "address1", "address2", "email", "city", "state", "zip",
                  "country", "phone", "fax", "keywords", "", "", "", "NO", "&submit=Add+URL&agree=yes"]
        out.write((",".join(values).rstrip(",") + "\r\n").encode("latin-1"))
PY

cat > "$work/count.py" <<'PY'
import csv, sys
counts = {"ENGINE": 0, "FFA": 0, "NETWORKS": 0}
total = 0
with open(sys.argv[1], newline="", encoding="latin-1") as f:
    rows = list(csv.reader(f))
for row in rows:
    kind = row[2].strip() if len(row) > 2 else ""
    if kind in counts:
        counts[kind] += 1
        if kind == "NETWORKS":
            total += int(row[6])
print(f"records={len(rows)} engines={counts['ENGINE']} ffa={counts['FFA']} networks={counts['NETWORKS']} "
      f"network_total={total}")
PY

size=$(stat -c %s "$file")
echo "file: $records records, $size bytes"

# measure NAME COMMAND...: prints the command's output, its wall time and peak memory.
declare -A seconds kbytes
measure() {
  local name=$1; shift
  /usr/bin/time -v -o "$work/time.$name" "$@" > "$work/out.$name"
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.$name")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.$name")
  seconds[$name]=$(awk -v t="$wall" 'BEGIN { n = split(t, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }')
  kbytes[$name]=$rss
  printf '%-28s %8.3f s %10d KiB   %s\n' "$name" "${seconds[$name]}" "$rss" "$(tr '\n' ' ' < "$work/out.$name")"
}

measure "open+count (this program)" "$build/bench/engines_bench" "$file"
measure "wc -l" wc -l "$file"
measure "python3 csv" python3 "$work/count.py" "$file"

ours=${seconds["open+count (this program)"]}
python=${seconds["python3 csv"]}
rss=${kbytes["open+count (this program)"]}
limit=$(( size * 2 / 1024 ))
echo
awk -v a="$ours" -v b="$python" 'BEGIN { printf "time:   %s against Python csv (%.3f s vs %.3f s)\n", (a < b ? "faster" : "SLOWER"), a, b }'
printf 'memory: peak %d KiB, goal at most %d KiB (twice the file): %s\n' "$rss" "$limit" \
  "$([ "$rss" -le "$limit" ] && echo met || echo MISSED)"
