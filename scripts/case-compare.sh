# Sourced by the parity scripts (wine-parity.sh, wasm.sh): the comparison of one protocol
# case run on two sides, each left by the case runner in DIR/SIDE (tools/runner/case.h).
# The caller defines fail MESSAGE..., which counts a failure in $failures.

# The files a ghost writes into its directory.
WRITTEN_FILES=(rkvar.txt rkconf.txt ai.teach.txt)

# same LABEL A B SIDE_A SIDE_B [A_TEXT B_TEXT]: two files are equal, else the difference.
same() {
  cmp -s "$2" "$3" && return 0
  fail "$1 differ (- $4, + $5):"
  diff -u --label "$4" --label "$5" "${6:-$2}" "${7:-$3}" | sed -n '1,80s/^/    /p' || true
}

# compare_case NAME DIR SIDE_A SIDE_B: the replies, the files the ghost wrote, the names of
# its files and the log of both runs are the same.
compare_case() {
  local name=$1 dir=$2 a=$3 b=$4 f
  # A side whose host failed has nothing to compare.
  [ -f "$dir/$a/compare/replies" ] && [ -f "$dir/$b/compare/replies" ] || return 0
  same "$name: replies" "$dir"/{"$a","$b"}/compare/replies "$a" "$b" \
    "$dir"/{"$a","$b"}/compare/replies.txt
  for f in "${WRITTEN_FILES[@]}"; do
    if [ -f "$dir/$a/ghost/$f" ] || [ -f "$dir/$b/ghost/$f" ]; then
      same "$name: $f" "$dir/$a/ghost/$f" "$dir/$b/ghost/$f" "$a" "$b"
    fi
  done
  # Nothing else may appear or go, such as a temporary file left by a failed write.
  same "$name: the ghost's files" "$dir"/{"$a","$b"}/compare/files "$a" "$b"
  if [ -f "$dir/$a/compare/log" ] && [ -f "$dir/$b/compare/log" ]; then
    same "$name: logs" "$dir"/{"$a","$b"}/compare/log "$a" "$b" "$dir"/{"$a","$b"}/compare/log.txt
  fi
}
