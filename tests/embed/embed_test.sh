#!/bin/sh
# The embedding example: what reaches port 01h is printed and HLT ends the run (0), an unreadable
# file is named (2), and a step limit stops a program that never halts (3).
# $1: the i8085-embed program.
set -u
embed=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# mvi a,'H'; out 01h; mvi a,'I'; out 02h; out 01h; hlt -- the byte sent to port 02h is not printed
printf ':0B0000003E48D3013E49D302D30176F5\r\n:00000001FF\r\n' > "$dir/hi.hex"
out=$("$embed" "$dir/hi.hex"); rc=$?
[ "$rc" = 0 ] || fail "hi.hex: exit $rc"
[ "$out" = "HI" ] || fail "hi.hex printed '$out'"

err=$("$embed" "$dir/missing.hex" 2>&1 >/dev/null); rc=$?
[ "$rc" = 2 ] || fail "missing file: exit $rc"
case "$err" in *missing.hex*) ;; *) fail "missing file not named: '$err'" ;; esac

printf ':0B0000003E48D3013E49D302D30176F4\r\n' > "$dir/bad.hex"
err=$("$embed" "$dir/bad.hex" 2>&1 >/dev/null); rc=$?
[ "$rc" = 2 ] || fail "bad checksum: exit $rc"
case "$err" in *bad.hex:1*checksum*) ;; *) fail "bad checksum not reported: '$err'" ;; esac

# jmp 0000h forever
printf ':03000000C300003A\r\n:00000001FF\r\n' > "$dir/loop.hex"
"$embed" "$dir/loop.hex" --steps 1000 >/dev/null 2>&1; rc=$?
[ "$rc" = 3 ] || fail "step limit: exit $rc"
"$embed" "$dir/hi.hex" --steps 6 >/dev/null 2>&1; rc=$?
[ "$rc" = 0 ] || fail "HLT as the last allowed step: exit $rc"
"$embed" "$dir/hi.hex" --steps 5 >/dev/null 2>&1; rc=$?
[ "$rc" = 3 ] || fail "limit one step before HLT: exit $rc"

"$embed" >/dev/null 2>&1; rc=$?
[ "$rc" = 1 ] || fail "no file: exit $rc"
echo ok
