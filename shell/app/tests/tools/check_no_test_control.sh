#!/usr/bin/env bash
# Usage: check_no_test_control.sh SHIPPED TEST_BUILD
# Fails when the shipped executable carries the test control socket or the
# tests' update settings: the socket's class, or the variables that switch
# either on. The test build must carry them, so a check that looks at nothing
# cannot pass.
set -euo pipefail
shipped=$1 test_build=$2
marks=(VELTRIN_TEST_CONTROL VELTRIN_TEST_UPDATER TestControl)

status=0
for mark in "${marks[@]}"; do
  if grep -aq -- "$mark" "$shipped"; then
    echo "the shipped executable $shipped contains \"$mark\"" >&2
    status=1
  fi
  if ! grep -aq -- "$mark" "$test_build"; then
    echo "the test executable $test_build lacks \"$mark\": the check would prove nothing" >&2
    status=1
  fi
done
exit $status
