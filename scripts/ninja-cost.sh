#!/usr/bin/env bash
# Sums the edge times of a build's .ninja_log (each edge once), by kind.
awk 'NR>1 && !seen[$1" "$2" "$5]++ { d=($2-$1)/1000; all+=d
  k = $4 ~ /\.gch$/ ? "pch" : $4 ~ /autogen/ && $4 !~ /\.o$/ ? "moc" : $4 ~ /\.o$/ ? "compile" : "link/other"
  if ($4 ~ /tests/) k = "tests " k; else k = "src " k
  s[k]+=d; n[k]++ }
  END { for (k in s) printf "%-18s %4d edges %7.1f s\n", k, n[k], s[k]; printf "total %.1f s\n", all }' "${1:-build}/.ninja_log" | sort
