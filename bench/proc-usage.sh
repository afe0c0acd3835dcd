# Sourced by the bench scripts: what a process costs over an interval, read
# from /proc. The CPU comes from the process's own utime + stime (exited
# threads included); the wake-ups from the context switches, voluntary and
# not, of each of its threads.

# proc_snap PID...: one line a process "P pid - - ticks -" and one a thread
# "T pid tid name ticks switches".
proc_snap() {
  local p t
  for p in "$@"; do
    # The name in stat is in parentheses and may hold spaces: count the
    # fields after the last ')' (utime and stime are the 12th and 13th).
    sed 's/.*) //' "/proc/$p/stat" 2>/dev/null | awk -v p="$p" '{print "P", p, "-", "-", $12 + $13, "-"}'
    for t in "/proc/$p/task/"*; do
      awk -v p="$p" -v t="${t##*/}" '
        FILENAME ~ /stat$/ { sub(/.*\) /, ""); split($0, f, " "); ticks = f[12] + f[13]; next }
        /^Name:/ { sub(/^Name:[ \t]*/, ""); gsub(/ /, "_"); name = $0 }
        /ctxt_switches:/ { sw += $2 }
        END { if (name != "") print "T", p, t, name, ticks, sw }' "$t/stat" "$t/status" 2>/dev/null || true
    done
  done
}

# proc_measure SECS PID...: samples the processes together at the start and
# the end of SECS seconds and prints, a line each,
#   P pid cpu% wakeups/s           (cpu% of one core; every thread together)
#   T pid tid name cpu% wakeups/s  (a thread that started meanwhile counts from 0)
proc_measure() {
  local secs="$1" a b
  shift
  a="$(proc_snap "$@")"
  sleep "$secs"
  b="$(proc_snap "$@")"
  awk -v hz="$(getconf CLK_TCK)" -v s="$secs" '
    NR == FNR { t0[$1 " " $2 " " $3] = $5; w0[$1 " " $2 " " $3] = $6; next }
    {
      k = $1 " " $2 " " $3
      cpu = ($5 - t0[k]) / hz / s * 100
      if ($1 == "P") { order[++n] = $2; pcpu[$2] = cpu; next }
      threads[$2] = threads[$2] sprintf("T %s %s %s %.2f %.1f\n", $2, $3, $4, cpu, ($6 - w0[k]) / s)
      wake[$2] += ($6 - w0[k]) / s
    }
    END {
      for (i = 1; i <= n; ++i) {
        q = order[i]
        printf "P %s %.2f %.1f\n%s", q, pcpu[q], wake[q], threads[q]
      }
    }' <(echo "$a") <(echo "$b")
}
