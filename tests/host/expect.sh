#!/usr/bin/env bash
# expect.sh CODE REGEX COMMAND...: passes when COMMAND exits with CODE and its output matches REGEX.
want="$1"; re="$2"; shift 2
out="$("$@" 2>&1)"; rc=$?
printf '%s\n' "$out"
if [ "$rc" != "$want" ]; then echo "expected exit code $want, got $rc"; exit 1; fi
if ! grep -Eq -- "$re" <<<"$out"; then echo "output does not match: $re"; exit 1; fi
