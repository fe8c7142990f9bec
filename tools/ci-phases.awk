#!/usr/bin/awk -f
# Reads the phase table ./test.sh prints at its end (phase, wall s, cpu s) and
# adds the estimate for two cores, the processor time halved, per phase and in
# total. tools/ci-time.sh pipes its log's table through this; so can anyone:
#   sed -n '/^== phases/,$p' test.log | tools/ci-phases.awk
/^== phases/ { print; next }
$1 == "phase" { printf "%-22s %8s %10s %12s\n", "phase", "wall s", "cpu s", "2 cores s"; next }
NF >= 3 && $NF ~ /^[0-9.]+$/ {
  name = $1
  for (i = 2; i <= NF - 2; i++) name = name " " $i
  wall += $(NF - 1); cpu += $NF
  printf "%-22s %8d %10.0f %12.0f\n", name, $(NF - 1), $NF, $NF / 2
}
END {
  printf "%-22s %8d %10.0f %12.0f   (2 cores: %d min %d s)\n", "total", wall, cpu, cpu / 2,
         int(cpu / 2 / 60), int(cpu / 2) % 60
}
