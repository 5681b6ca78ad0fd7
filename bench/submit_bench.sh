#!/usr/bin/env bash
# Submits one project to a main database of N targets (GET and POST mixed) served by a local
# simulator that answers every request after a set delay, through `duzuzidur-cli submit` with
# "Ports:" 25; then makes the same N requests with `curl --parallel --parallel-immediate
# --parallel-max 25`, in the same run. Prints both wall times beside the ideal N x delay / ports
# and checks the goals: within 10 % of the ideal, and not slower than curl.
#
#   bench/submit_bench.sh [BUILD_DIR]   (default: build-bench-submit, configured here when missing)
#   TARGETS=2000 DELAY_MS=100 PORTS=25 bench/submit_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench-submit}
targets=${TARGETS:-2000}
delay_ms=${DELAY_MS:-100}
ports=${PORTS:-25}

if [ ! -x "$build/app/duzuzidur-cli" ] || [ ! -x "$build/bench/target_simulator" ]; then
  if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DHALVORA_BENCH=ON >/dev/null
  else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORA_BENCH=ON >/dev/null
  fi
  cmake --build "$build" -j2 --target duzuzidur-cli target_simulator >/dev/null
fi
command -v curl >/dev/null || { echo "needs curl" >&2; exit 1; }

work=$(mktemp -d)
simulator=
cleanup() {
  [ -n "$simulator" ] && kill "$simulator" 2>/dev/null && wait "$simulator" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bench/target_simulator" "$targets" "$delay_ms" > "$work/port" &
simulator=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(head -n1 "$work/port")
[ -n "$port" ] || { echo "the simulator did not start" >&2; exit 1; }
base="http://127.0.0.1:$port"

# The installation: one domain, one project that submits to engines and FFAs, N targets.
app=$work/app
mkdir -p "$app/data/domains/projects/example.com" "$work/config"
printf '[Application]\r\nupdate=1\r\nports=%d\r\ntimeout=120\r\n' "$ports" > "$app/zaz.ini"
printf '[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n' > "$app/data/domains/domains.zro"
printf '[Projects]\r\nCount=1\r\n\r\n[List]\r\nIndex\r\n' > "$app/data/domains/example.com.zro"
printf '[Index]\r\nurl=http://www.example.com/\r\ntitle=Example Site\r\ndescription=All about examples.\r\nkey1=example,sample\r\nsubmitengines=-1\r\nsubmitffa=-1\r\n' \
  > "$app/data/domains/projects/example.com/Index.zro"
: > "$app/data/datac.czc"
python3 - "$app/data/data.czc" "$work/curl.cfg" "$targets" "$base" <<'PY'
import sys
database, config, count, base = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
# What the program sends for the project above (field names in the records' order).
form = "u=http%3A%2F%2Fwww%2Eexample%2Ecom%2F&t=Example%20Site&d=All%20about%20examples%2E&k=example%2Csample&submit=Add"
with open(database, "wb") as db, open(config, "w") as cfg:
    for i in range(1, count + 1):
        kind = "ENGINE" if i % 3 else "FFA"
        method = "POST" if i % 2 else "GET"
        target = f"{base}/t{i}"
        values = [str(i), f"Target {i}", kind, "english", "", "Worldwide", "1", "Daily", "All", "",
                  f"http://site{i}.example.com/", target, method, "t", "u", "d", "", "", "", "", "", "", "", "",
                  "", "", "", "", "", "", "k", "", "", "", "NO", "&submit=Add"]
        assert len(values) == 36
        db.write((",".join(values) + "\r\n").encode("latin-1"))
        if method == "POST":
            cfg.write(f'url = "{target}"\ndata = "{form}"\n')
        else:
            cfg.write(f'url = "{target}?{form}"\n')
        cfg.write('output = "/dev/null"\n')
        if i < count:
            cfg.write("next\n")
PY

now() { date +%s.%N; }
stats() { curl -s "$base/__stats"; }
stats >/dev/null

start=$(now)
XDG_CONFIG_HOME=$work/config "$build/app/duzuzidur-cli" --appdir "$app" submit example.com Index > "$work/cli.out"
ours=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
ours_stats=$(stats)
tally=$(tail -n1 "$work/cli.out")

start=$(now)
curl -s --parallel --parallel-immediate --parallel-max "$ports" -K "$work/curl.cfg" 2>/dev/null
theirs=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
curl_stats=$(stats)

ideal=$(awk -v n="$targets" -v d="$delay_ms" -v p="$ports" 'BEGIN { print n * d / 1000 / p }')
echo "targets: $targets (GET and POST mixed), delay ${delay_ms} ms, ports $ports"
printf '%-34s %8.3f s\n' "ideal (N x delay / ports)" "$ideal"
printf '%-34s %8.3f s   %s; server saw %s\n' "duzuzidur-cli submit" "$ours" "$tally" "$ours_stats"
printf '%-34s %8.3f s   server saw %s\n' "curl --parallel-max $ports" "$theirs" "$curl_stats"
echo
awk -v a="$ours" -v i="$ideal" -v c="$theirs" 'BEGIN {
  printf "ideal: %+.1f %% from the ideal, goal within 10 %%: %s\n", (a / i - 1) * 100, (a <= i * 1.10 ? "met" : "MISSED")
  printf "curl:  %.3f s against %.3f s, goal not slower: %s\n", a, c, (a <= c ? "met" : "MISSED")
}'
