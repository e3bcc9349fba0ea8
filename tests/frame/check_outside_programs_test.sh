#!/usr/bin/env bash
# The frame check's own test: on a small tree of faults (a malformed list entry, scripts importing unlisted
# modules, tests starting unlisted programs in each way the check knows, a test spelling a listed name) it must
# fail and name exactly these faults; and it must pass the real tree's list with nothing but a well-formed
# test added.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
check="$top/scripts/check_outside_programs.sh"
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture/tests/support" "$fixture/tests/t" "$fixture/scripts" "$fixture/bench/b"
cp "$top/tests/support/OutsidePrograms.h" "$fixture/tests/support/"
cp "$top/scripts/setup.sh" "$fixture/scripts/"

# A well-formed test first: the check passes.
cat >"$fixture/tests/t/good_test.cpp" <<'CPP'
  RunTool(outside::kUnrtf.name, {"--text", path});
  posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp);
  std::system(("command -v " + zip + " >/dev/null 2>&1").c_str());
CPP
printf 'import math, os\nimport numpy as np\nfrom scipy.signal import butter\nimport helper\n' >"$fixture/bench/b/good.py"
touch "$fixture/bench/b/helper.py"
if ! out=$("$check" "$fixture" 2>&1); then
  echo "FAIL: the check refused a well-formed tree:"; echo "$out"; exit 1
fi

# Then the faults.
echo 'inline constexpr Program kBad{"bad", Need::kRequired};' >>"$fixture/tests/support/OutsidePrograms.h"
cat >"$fixture/tests/t/bad_test.cpp" <<'CPP'
  process.start("wmctrl", {"-l"});
  RunTool(QStringLiteral("optipng"), {file});
  FILE* p = popen("convert a.png b.jpg | exiftool -j", "r");
  std::system("command -v gimp >/dev/null && cd /tmp");
  posix_spawnp(&pid, "xeyes", &actions, nullptr, argv, envp);
  const char* label = "pandoc -f rtf";
CPP
printf 'import foo.bar\nfrom baz import x\n' >"$fixture/bench/b/bad.py"
out=$("$check" "$fixture" 2>&1) && { echo "FAIL: the check passed a tree of faults:"; echo "$out"; exit 1; }
expected='FAIL: OutsidePrograms.h: an entry line not in the form of the header'"'"'s comment: inline constexpr Program kBad{"bad", Need::kRequired};
FAIL: bench/b/bad.py imports foo, which OutsidePrograms.h lacks: add it with its Debian package (python3-...)
FAIL: bench/b/bad.py imports baz, which OutsidePrograms.h lacks: add it with its Debian package (python3-...)
FAIL: tests/t/bad_test.cpp starts wmctrl, which OutsidePrograms.h lacks: add it with its Debian package
FAIL: tests/t/bad_test.cpp starts optipng, which OutsidePrograms.h lacks: add it with its Debian package
FAIL: tests/t/bad_test.cpp starts convert, which OutsidePrograms.h lacks: add it with its Debian package
FAIL: tests/t/bad_test.cpp starts exiftool, which OutsidePrograms.h lacks: add it with its Debian package
FAIL: tests/t/bad_test.cpp starts gimp, which OutsidePrograms.h lacks: add it with its Debian package
FAIL: tests/t/bad_test.cpp starts xeyes, which OutsidePrograms.h lacks: add it with its Debian package
FAIL: tests/t/bad_test.cpp spells "pandoc": take the name from OutsidePrograms.h (outside::k...)'
got=$(grep '^FAIL' <<<"$out")
if [ "$got" != "$expected" ]; then
  echo "FAIL: the check named other faults than planted:"; diff <(echo "$expected") <(echo "$got"); exit 1
fi
echo "ok: the check passes a well-formed tree and names every planted fault"
