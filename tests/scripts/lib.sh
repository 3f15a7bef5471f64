# Sourced by the shell tests (tests/scripts/*_test.sh):
#   check WHAT EXPECTED ACTUAL   counts a failure, and says so, where ACTUAL is not EXPECTED
#   skip REASON                  ends the test as skipped (status 77, ctest's SKIP_RETURN_CODE)
#   finish                       ends the test: status 1 where a check failed
# A test may define cleanup, which runs as the test ends. Like a GoogleTest exe, each test
# leaves a report in the folder that GTEST_OUTPUT names, where scripts/test.sh reads which
# tests skipped themselves.
test_name=$(basename "$0" .sh)
failures=0

check() {
  [ "$2" = "$3" ] && return
  failures=$((failures + 1))
  printf 'FAILED: %s\n  expected: %s\n  actual:   %s\n' "$1" "${2//$'\n'/\\n}" "${3//$'\n'/\\n}"
}

skip() {
  echo "SKIPPED: $*"
  exit 77
}

finish() {
  [ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
  echo "every check held"
  exit 0
}

leave() {
  local status=$1 result=completed folder
  declare -F cleanup >/dev/null && cleanup
  [ "$status" -ne 77 ] || result=skipped
  case ${GTEST_OUTPUT:-} in
    xml:Z:*) folder=${GTEST_OUTPUT#xml:Z:} && folder=${folder//\\//} ;;
    *) return ;;
  esac
  cat >"$folder/$test_name.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="1" failures="$((status == 0 || status == 77 ? 0 : 1))" name="AllTests">
  <testsuite name="scripts" tests="1">
    <testcase name="$test_name" status="run" result="$result" classname="scripts" />
  </testsuite>
</testsuites>
EOF
}
trap 'leave $?' EXIT
