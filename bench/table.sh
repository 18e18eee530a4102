# The benchmarks' table: print_table prints the rows gathered in $ROWS (one "figure|ours|
# reference|ratio" a line) in aligned columns under a heading. Sourced by run.sh and
# first_page.sh.
print_table() {
  printf '%s' "$ROWS" | awk -F'|' '
    BEGIN { w1 = length("figure"); w2 = length("ours"); w3 = length("reference") }
    { f[NR] = $1; o[NR] = $2; r[NR] = $3; q[NR] = $4
      if (length($1) > w1) w1 = length($1); if (length($2) > w2) w2 = length($2); if (length($3) > w3) w3 = length($3) }
    END {
      fmt = "%-" w1 "s  %" w2 "s  %-" w3 "s  %s\n"
      printf fmt, "figure", "ours", "reference", "ratio"
      for (i = 1; i <= NR; ++i) printf fmt, f[i], o[i], r[i], q[i]
    }'
}
