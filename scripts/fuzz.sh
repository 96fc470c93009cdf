#!/usr/bin/env bash
# Fuzzes every reader of data from outside the program or from the save (libFuzzer with ASan and
# UBSan, built with clang in build-fuzz), one target at a time, each for a number of runs shared
# by NINEFOLD_FUZZ_WORKERS processes (default 3, one core each).
# Usage: scripts/fuzz.sh [runs-per-target [target...]]   (default 1000000 runs, every target)
# Prints one line per target (runs, seconds, result) and keeps them in build-fuzz/fuzz-summary.txt;
# a crash leaves its input in build-fuzz/artifacts/ and the exit code is 1.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-1000000}"
shift $(( $# > 0 ? 1 : 0 ))
workers="${NINEFOLD_FUZZ_WORKERS:-3}"
per_worker=$(( (runs + workers - 1) / workers ))
build="$here/build-fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_card_definitions fuzz_localization_table fuzz_arena_layout fuzz_scene_file
    fuzz_owned_cards fuzz_shop_slots fuzz_notification_store fuzz_saved_time fuzz_script fuzz_save_backup
    fuzz_match_history fuzz_match_replay fuzz_saved_match)
fi

NINEFOLD_EXTRA_PACKAGES="clang libclang-rt-dev" CC=clang CXX=clang++ \
  "$here/scripts/setup.sh" "$build" -DNINEFOLD_FUZZ=ON -DNINEFOLD_TESTS=OFF -DNINEFOLD_BENCH=OFF

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p "$build/artifacts"
summary="$build/fuzz-summary.txt"
: > "$summary"
failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  # Seeds: the game's own files and saved values of each kind.
  case "$t" in
    fuzz_card_definitions) cp -n "$here/resources/Data/cards.json" "$corpus/" ;;
    fuzz_localization_table) cp -n "$here"/resources/Localization/*.csv "$corpus/" ;;
    fuzz_scene_file) cp -n "$here"/resources/Scenes/*.json "$corpus/" ;;
    fuzz_arena_layout) printf '00+1x2BB000000000000' > "$corpus/seed" ;;
    fuzz_owned_cards)
      printf '06100,01110,06010,06070,01130,06050,06080,01140,01050,06100,01110,06010,06010,06020,' > "$corpus/seed"
      printf '00000,06102,06103,' > "$corpus/deck" ;;
    fuzz_shop_slots) printf '06102' > "$corpus/entry"; printf 'True,False,True' > "$corpus/claims" ;;
    fuzz_notification_store)
      book='{"version":1,"nextId":3,"channels":[{"id":"reward_id","name":"Rewards","importance":3}],'
      book+='"notifications":[{"id":2,"channel":"reward_id","title":"Ready","text":"Come",'
      book+='"fireTime":1700000000,"status":"scheduled"}]}'
      printf '%s' "$book" > "$corpus/seed" ;;
    fuzz_saved_time) printf '25.12.2026 13:45:00' > "$corpus/seed" ;;
    fuzz_script) printf 'wait-for GUI/Main/Play 10\nclick GUI/Main/Play\nwait 2.5\ndrag A B\n' > "$corpus/seed" ;;
    fuzz_match_history)
      entry='{"date":"25.12.2026 13:45:00","arena":2,"faction":3,"opponentStars":4,"result":"won","score":[6,3],'
      entry+='"gold":100,"stars":2,"firstMatch":false,"replay":"match-1.jsonl"}'
      printf '[%s,%s]' "$entry" "$entry" > "$corpus/seed" ;;
    fuzz_match_replay)
      # Two whole matches as the recorder writes them.
      "$build/ninefold" --simulate 2 --seed 1 --data-dir "$build/replay-seed" --record "$corpus/seed.jsonl" \
        > /dev/null 2>&1 || true ;;
    fuzz_saved_match) cp -n "$here/fuzz/seeds/match_in_progress.json" "$corpus/" ;;
    fuzz_save_backup)
      # A save that has played: two simulated matches (gold, stars, cards, the match history).
      rm -rf "$build/backup-seed"
      "$build/ninefold" --simulate 2 --seed 1 --data-dir "$build/backup-seed" > /dev/null 2>&1 || true
      "$build/ninefold" --data-dir "$build/backup-seed" --export "$corpus/seed.json" > /dev/null 2>&1 || true ;;
  esac
  logs="$build/logs/$t"
  rm -rf "$logs"
  mkdir -p "$logs"
  start=$(date +%s)
  set +e
  # Each worker writes fuzz-N.log in the folder it starts in.
  (cd "$logs" && "$build/fuzz/$t" -jobs="$workers" -workers="$workers" -runs="$per_worker" -timeout=20 \
    -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$t-" "$corpus" > "$logs/main.log" 2>&1)
  rc=$?
  set -e
  seconds=$(( $(date +%s) - start ))
  done_runs=$(cat "$logs"/fuzz-*.log 2>/dev/null | sed -n 's/^Done \([0-9]*\) runs.*/\1/p' | awk '{n += $1} END {print n + 0}')
  result="ok"
  if [ $rc -ne 0 ] || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|deadly signal" \
    "$logs"/*.log; then
    result="CRASH (exit $rc, see $logs)"
    failed=1
  fi
  line="$t: $done_runs runs in ${seconds} s ; $result"
  echo "$line" | tee -a "$summary"
done
exit $failed
