#!/usr/bin/env bash
# Completes replypad command lines with completion/replypad.bash in a scratch directory and
# checks the words offered, alone or over bash-completion's own helpers.
#
#   bash_completion_test.sh <completion/replypad.bash> [<bash-completion's bash_completion>]
#
# Exit status 77 (skipped) when the second file is named but missing.
set -u

script=$(cd "$(dirname "$1")" && pwd)/${1##*/}
helpers=${2-}
if [[ -n $helpers && ! -f $helpers ]]; then
  echo "skipped: $helpers is missing (Debian's package bash-completion)"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sort_program=$(command -v sort)

# Profiles in several letter cases, QK.CTL (no profile), a name too long for -c, and along PATH
# a second spelling of one name, beside an empty entry and a missing directory.
mkdir -p "$scratch/work/logs" "$scratch/path1" "$scratch/path2"
touch "$scratch/work/"{QKRTB.CTL,qkerk.ctl,Mine.Ctl,QK.CTL,TOOLONGNAME.CTL,article.txt,reply.pad}
touch "$scratch/work/my notes.txt" "$scratch/path1/"{QKVAN.CTL,qkrtb.ctl,readme.txt}
touch "$scratch/path2/QKNIF.ctl"
mkdir "$scratch/path2/DIR.CTL"
search_path="$scratch/path1::$scratch/missing:$scratch/path2"
cd "$scratch/work" || exit 1

if [[ -n $helpers ]]; then
  # shellcheck disable=SC1090
  source "$helpers" || exit 1
  declare -F _filedir >/dev/null || { echo "$helpers defines no _filedir"; exit 1; }
fi
# shellcheck disable=SC1090
loaded=$( (source "$script") 2>&1)
if [[ -n $loaded ]]; then
  printf 'loading %s printed:\n%s\n' "$script" "$loaded"
  exit 1
fi
# shellcheck disable=SC1090
source "$script"
if [[ $(complete -p replypad) != "complete -F _replypad replypad" ]]; then
  echo "replypad is not completed by _replypad: $(complete -p replypad 2>&1)"
  exit 1
fi

# compopt works only while readline completes: record what is asked instead.
compopt() { options+=" $*"; }

passed=0
failed=0

# run_completion LINE: completes LINE with the cursor at its end (a trailing blank starts an
# empty word), leaving the words offered in COMPREPLY and what compopt was asked in options.
run_completion() {
  local line=$1
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  options=""
  COMPREPLY=()
  PATH=$search_path _replypad replypad "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
}

# expect LINE WORDS...: exactly WORDS are offered, in any order.
expect() {
  local line=$1 got want
  shift
  run_completion "$line"
  got=$( ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C "$sort_program")
  want=$( (($#)) && printf '%s\n' "$@" | LC_ALL=C "$sort_program")
  if [[ $got == "$want" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL: "%s"\n  expected: %s\n  got:      %s\n' "$line" "${want//$'\n'/ }" "${got//$'\n'/ }"
  fi
}

# expect_option LINE OPTION: completing LINE asks compopt for OPTION, or with "" for no nospace.
expect_option() {
  local line=$1 want=$2
  run_completion "$line"
  if [[ $options == *"$want"* && ($want != "" || $options != *nospace*) ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL: "%s" asked compopt for "%s", not "%s"\n' "$line" "$options" "$want"
  fi
}

all_files=(QK.CTL QKRTB.CTL Mine.Ctl TOOLONGNAME.CTL article.txt logs 'my notes.txt' qkerk.ctl
  reply.pad)
hosts=(-rtb -erk -big -van -nif)
profiles=(-cQKRTB -cqkerk -cMine -cQKVAN -cQKNIF)

# The first word: every switch; no files while no host switch is given.
expect 'replypad ' "${hosts[@]}" -f -c --check --dry-run --recover --help -h --version -V
expect 'replypad -' "${hosts[@]}" -f -c --check --dry-run --recover --help -h --version -V
expect 'replypad --' --check --dry-run --recover --help --version
expect 'replypad --d' --dry-run
# Host switches in any letter case, as spelt when they match so.
expect 'replypad -R' -rtb
expect 'replypad -n' -nif
# What a run still lacks.
expect 'replypad -rtb -' -f -c
expect 'replypad -NIF -fX -' -c
expect 'replypad -rtbx -fX -cMine -'
expect 'replypad -fX -' "${hosts[@]}" -c
# The position string is the viewer's.
expect 'replypad -rtb -fGENE'
expect 'replypad -rtb -f'
# Profiles: here and along PATH, once each, the first spelling found; not QK.CTL, not a name
# longer than a run keeps, not a directory.
expect 'replypad -rtb -c' "${profiles[@]}"
expect 'replypad -rtb -C' -CQKRTB -Cqkerk -CMine -CQKVAN -CQKNIF
expect 'replypad -rtb -cQ' -cQKRTB -cQKVAN -cQKNIF
expect 'replypad -rtb -cq' -cqkerk
expect 'replypad -rtb -cqkr' -cQKRTB
expect 'replypad -rtb -cmine' -cMine
expect 'replypad -rtb -cTOO'
# No profile anywhere: -c offers nothing, not itself again.
cd "$scratch/work/logs" || exit 1
saved_path=$search_path
search_path=$scratch/missing
expect 'replypad -rtb -c'
search_path=$saved_path
cd "$scratch/work" || exit 1
# The article and the PAD file; nothing once both are given.
expect 'replypad -rtb ' "${all_files[@]}"
expect 'replypad -rtb -fX a' article.txt
expect 'replypad -rtb -fX article.txt r' reply.pad
expect 'replypad -rtb -fX l' logs
expect 'replypad -rtb -fX m' 'my notes.txt'
expect 'replypad -rtb -fX article.txt reply.pad '
expect 'replypad article.txt -rtb -fX ' "${all_files[@]}"
expect 'replypad -rtb -fX article.txt -cMine ' "${all_files[@]}"
# --dry-run: what a run takes.
expect 'replypad --dry-run ' "${hosts[@]}" -f -c
expect 'replypad --dry-run -' "${hosts[@]}" -f -c
expect 'replypad --dry-run -van -fX a' article.txt
expect 'replypad --dry-run -van -c' "${profiles[@]}"
# --check: a host switch and -c.
expect 'replypad --check ' "${hosts[@]}" -c
expect 'replypad --check -rtb ' -c
expect 'replypad --check -rtb -f'
expect 'replypad --check -rtb -cQ' -cQKRTB -cQKVAN -cQKNIF
expect 'replypad --check -rtb -cMine '
# --recover: one file.
expect 'replypad --recover r' reply.pad
expect 'replypad --recover ' "${all_files[@]}"
expect 'replypad --recover reply.pad '
# --help and --version stand alone.
expect 'replypad --help '
expect 'replypad -V -'
# -f and -c take their value in the same word; other words end with a space.
expect_option 'replypad -rtb -fX -' nospace
expect_option 'replypad -rtb -fX -c' ""
expect_option 'replypad --re' ""
expect_option 'replypad -rtb a' filenames

echo "bash completion${helpers:+ over $helpers}: $passed passed, $failed failed"
((failed == 0))
