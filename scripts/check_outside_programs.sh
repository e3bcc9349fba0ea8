#!/usr/bin/env bash
# The frame test (the first ctest entry): every outside program and Python module that tests, fuzz runs and
# benchmark scripts start is listed in tests/support/OutsidePrograms.h, and
#   - every required program of the list is on PATH and its Debian package is in scripts/setup.sh's list;
#   - every Python module of the list is importable and its package is in that list;
#   - every module that a Python script of tests/ or bench/ imports (standard library and the scripts' own
#     modules aside) is on the list;
#   - no C++ file of tests/ or bench/ starts a program (QProcess, RunTool, popen, std::system, exec*,
#     posix_spawn) that the list lacks, or spells a listed program's name instead of taking it from the header.
# Each failure names the package to add.  Optional programs (the file pickers) are reported, never required.
# Usage: check_outside_programs.sh [source tree, default: the tree of this script]
set -uo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
header="$top/tests/support/OutsidePrograms.h"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The list: name, package, need, kind per entry line.
entry_re='^inline constexpr Program k[A-Za-z0-9]+\{"([^"]+)", "([^"]+)", Need::(kRequired|kOptional), Kind::(kProgram|kPythonModule)\};$'
names=() packages=() needs=() kinds=()
while IFS= read -r line; do
  if [[ "$line" =~ $entry_re ]]; then
    names+=("${BASH_REMATCH[1]}") packages+=("${BASH_REMATCH[2]}") needs+=("${BASH_REMATCH[3]}")
    kinds+=("${BASH_REMATCH[4]}")
  else
    fail "OutsidePrograms.h: an entry line not in the form of the header's comment: $line"
  fi
done < <(grep -E '^inline constexpr Program ' "$header")
if [ ${#names[@]} -eq 0 ]; then
  fail "OutsidePrograms.h lists no program"
fi

mapfile -t setup_packages < <("$top/scripts/setup.sh" --list)
in_setup() {
  local p
  for p in "${setup_packages[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}
listed() {  # listed <name> <kind>
  local i
  for i in "${!names[@]}"; do [ "${names[$i]}" = "$1" ] && [ "${kinds[$i]}" = "$2" ] && return 0; done
  return 1
}

# The Python modules of the Debian packages belong to the system interpreter, which the scripts' first lines
# name (#!/usr/bin/python3); another python3 earlier on PATH (pyenv, a virtualenv) does not see them.
python=/usr/bin/python3
have_python=0
[ -x "$python" ] && have_python=1
for i in "${!names[@]}"; do
  name=${names[$i]} package=${packages[$i]}
  if [ "${needs[$i]}" = kOptional ]; then
    if command -v "$name" >/dev/null 2>&1; then
      echo "ok: optional $name is installed (tests give it a stand-in anyway)"
    else
      echo "ok: optional $name is not installed"
    fi
    continue
  fi
  in_setup "$package" || fail "$name: add its Debian package $package to scripts/setup.sh"
  if [ "${kinds[$i]}" = kProgram ]; then
    if command -v "$name" >/dev/null 2>&1; then
      echo "ok: $name ($package)"
    else
      fail "$name is not on PATH: install the Debian package $package (scripts/setup.sh)"
    fi
  elif [ $have_python -eq 1 ] && "$python" -c "import $name" >/dev/null 2>&1; then
    echo "ok: Python module $name ($package)"
  else
    fail "Python module $name cannot be imported by $python: install the Debian package $package (scripts/setup.sh)"
  fi
done

# Modules the Python scripts import.
if [ $have_python -eq 1 ]; then
  mapfile -t stdlib < <("$python" -c 'import sys; print("\n".join(sorted(sys.stdlib_module_names)))')
  is_stdlib() {
    local m
    for m in "${stdlib[@]}"; do [ "$m" = "$1" ] && return 0; done
    return 1
  }
  while IFS= read -r script; do
    folder=$(dirname "$script")
    while IFS= read -r module; do
      [ -n "$module" ] || continue
      is_stdlib "$module" && continue
      [ -e "$folder/$module.py" ] || [ -d "$folder/$module" ] && continue
      listed "$module" kPythonModule ||
        fail "${script#$top/} imports $module, which OutsidePrograms.h lacks: add it with its Debian package (python3-...)"
    done < <(sed -nE -e 's/^[[:space:]]*from[[:space:]]+([A-Za-z_][A-Za-z0-9_]*).*/\1/p' \
                     -e 's/^[[:space:]]*import[[:space:]]+(.*)$/\1/p' "$script" |
             tr ',' '\n' | sed -E 's/^[[:space:]]+//; s/[[:space:].].*$//' | grep -E '^[A-Za-z_][A-Za-z0-9_]*$')
  done < <(find "$top/tests" "$top/bench" -name '*.py' -type f 2>/dev/null | sort)
fi

# Programs started from C++ tests and benchmarks.
shell_builtins=" command cd test [ echo exit true false printf exec set export "
check_command_text() {  # check_command_text <file> <text of a command line>
  local file=$1 text=$2 segment word
  while IFS= read -r segment; do
    read -r word rest <<<"$segment"
    [ -n "${word:-}" ] || continue
    if [ "$word" = command ]; then
      word=$(sed -nE 's/^-v[[:space:]]+([^[:space:]]+).*/\1/p' <<<"$rest")
      [ -n "$word" ] || continue
    fi
    case " $shell_builtins " in *" $word "*) continue ;; esac
    case "$word" in /proc/self/*) continue ;; esac
    word=${word##*/}
    listed "$word" kProgram || fail "${file#$top/} starts $word, which OutsidePrograms.h lacks: add it with its Debian package"
  done < <(sed -E 's/(\&\&|\|\||;|\|)/\n/g' <<<"$text")
}
# The program is the first argument of these calls (a command line for popen and system), the second of
# posix_spawn's.
literal='(QStringLiteral\(|QString\(|std::string\()?"([^"]*)"'
call_re="(\\.start|RunTool|QProcess::execute|startDetached|popen|system|exec[lv]p?e?)[[:space:]]*\\([[:space:]]*\\(?[[:space:]]*$literal"
spawn_re="posix_spawnp?[[:space:]]*\\([^,()]*,[[:space:]]*$literal"
# One pass of grep over all files for each question (file name, then the match).
mapfile -d '' sources < <(find "$top/tests" "$top/bench" \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -type f \
                          ! -path "$header" -print0 | sort -z)
if [ ${#sources[@]} -gt 0 ]; then
  while IFS= read -r hit; do
    file=${hit%%:*}
    check_command_text "$file" "$(sed -E 's/.*"([^"]*)"$/\1/' <<<"${hit#*:}")"
  done < <(grep -oHE -e "$call_re" -e "$spawn_re" "${sources[@]}")
  program_names=()
  for i in "${!names[@]}"; do
    [ "${kinds[$i]}" = kProgram ] && program_names+=("${names[$i]//./\\.}")
  done
  alternatives=$(IFS='|'; echo "${program_names[*]}")
  while IFS= read -r hit; do
    file=${hit%%:*} spelled=${hit#*:\"}
    spelled=${spelled%%[ \"]*}
    fail "${file#$top/} spells \"$spelled\": take the name from OutsidePrograms.h (outside::k...)"
  done < <(grep -oHE "\"($alternatives)( [^\"]*)?\"" "${sources[@]}" | sort -u -t: -k1,1 -k2,2)
fi

if [ $failures -ne 0 ]; then
  echo "$failures problem(s) with the outside programs"
  exit 1
fi
echo "ok: every outside program and Python module the tests start is listed and installed"
