#!/bin/sh
# Runs a test binary's OrdinaryUser tests as a user whom file modes bind: as
# "nobody" when started by root, as the caller otherwise. Exit 77: no such user.
binary="$1"
if [ "$(id -u)" -ne 0 ]; then
  exec "$binary" --gtest_filter='OrdinaryUser.*'
fi
if ! id nobody >/dev/null 2>&1 || ! command -v runuser >/dev/null; then
  echo "no user 'nobody' or no runuser: cannot test as an ordinary user" >&2
  exit 77
fi
cd /tmp && exec runuser -u nobody -- env TMPDIR=/tmp "$binary" --gtest_filter='OrdinaryUser.*'
