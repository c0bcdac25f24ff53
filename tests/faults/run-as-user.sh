#!/bin/sh
# Runs a test binary's OrdinaryUser tests as a user whom file modes bind: as
# "nobody" when started by root, as the caller otherwise. Exit 77: no such user.
# As "nobody" the binary runs from a copy (with the test data, when
# ROZAZIDI_TEST_DATA names it, and the crash writer, when ROZAZIDI_CRASH_WRITER
# does) in a fresh folder that user can reach: the checkout may lie in a folder
# only its owner can enter.
binary="$1"
if [ "$(id -u)" -ne 0 ]; then
  exec "$binary" --gtest_filter='OrdinaryUser.*'
fi
if ! id nobody >/dev/null 2>&1 || ! command -v runuser >/dev/null; then
  echo "no user 'nobody' or no runuser: cannot test as an ordinary user" >&2
  exit 77
fi
place=$(mktemp -d /tmp/rozazidi-as-user.XXXXXX) || exit 1
trap 'rm -rf "$place"' EXIT
cp "$binary" "$place/" || exit 1
data=
if [ -n "${ROZAZIDI_TEST_DATA:-}" ] && [ -d "$ROZAZIDI_TEST_DATA" ]; then
  cp -R "$ROZAZIDI_TEST_DATA" "$place/data" || exit 1
  data="$place/data"
fi
writer=
if [ -n "${ROZAZIDI_CRASH_WRITER:-}" ] && [ -x "$ROZAZIDI_CRASH_WRITER" ]; then
  cp "$ROZAZIDI_CRASH_WRITER" "$place/" || exit 1
  writer="$place/$(basename "$ROZAZIDI_CRASH_WRITER")"
fi
chmod -R a+rX "$place"
cd "$place" || exit 1
runuser -u nobody -- env TMPDIR=/tmp ROZAZIDI_TEST_DATA="$data" ROZAZIDI_CRASH_WRITER="$writer" \
  "$place/$(basename "$binary")" \
  --gtest_filter='OrdinaryUser.*'
