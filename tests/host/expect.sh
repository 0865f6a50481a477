#!/usr/bin/env bash
# expect.sh CODE REGEX [--and REGEX]... COMMAND...: passes when COMMAND exits with CODE and, for each
# REGEX, some line of its output matches.
want="$1"; res=("$2"); shift 2
while [ "${1:-}" = "--and" ]; do res+=("$2"); shift 2; done
out="$("$@" 2>&1)"; rc=$?
printf '%s\n' "$out"
if [ "$rc" != "$want" ]; then echo "expected exit code $want, got $rc"; exit 1; fi
for re in "${res[@]}"; do
    if ! grep -Eq -- "$re" <<<"$out"; then echo "output does not match: $re"; exit 1; fi
done
