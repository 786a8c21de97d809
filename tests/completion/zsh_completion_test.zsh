#!/usr/bin/env zsh
# Checks completion/_replypad: it parses, compinit in a clean ZDOTDIR takes it for replypad, and
# an interactive zsh on a pseudo-terminal, typing command lines and Tab in a scratch directory,
# offers the expected words and inserts the expected text.
#
#   zsh_completion_test.zsh <directory of _replypad>
emulate -R zsh
setopt extendedglob
zmodload zsh/zpty zsh/zselect || exit 1

completions=${1:A}
scratch=$(mktemp -d) || exit 1
trap 'zpty -d shell 2>/dev/null; rm -rf $scratch' EXIT
zsh_program=${commands[zsh]:-zsh}
passed=0
failed=0

fail() {
  (( ++failed ))
  print -r -- "FAIL: $*"
}

# It parses.
if zsh -n $completions/_replypad; then (( ++passed )); else fail "zsh -n $completions/_replypad"; fi

# compinit, in a ZDOTDIR of no startup files, finds it on fpath and says nothing.
mkdir -p $scratch/clean
loaded=$(ZDOTDIR=$scratch/clean $zsh_program -i -c "
  fpath=($completions \$fpath)
  autoload -Uz compinit && compinit -u -d $scratch/clean/.zcompdump
  print -r -- \"compdef:\${_comps[replypad]}\"
  autoload -Uz +X _replypad && print -r -- 'loaded'" 2>&1)
if [[ $loaded == $'compdef:_replypad\nloaded' ]]; then
  (( ++passed ))
else
  fail "compinit with $completions on fpath printed: $loaded"
fi

# Profiles in several letter cases, QK.CTL (no profile), a name too long for -c, a directory,
# and along PATH a second spelling of one name, beside an empty entry and a missing directory.
mkdir -p $scratch/work/logs $scratch/path1 $scratch/path2/DIR.CTL
touch $scratch/work/{QKRTB.CTL,qkerk.ctl,Mine.Ctl,QK.CTL,TOOLONGNAME.CTL,article.txt,reply.pad}
touch $scratch/path1/{QKVAN.CTL,qkrtb.ctl,readme.txt} $scratch/path2/QKNIF.ctl

# The shell under test: every word compadd adds goes to hits, and ^T writes the line as
# completion left it to buffer, then empties it.
mkdir -p $scratch/zdotdir
# None of the system's start-up files after /etc/zsh/zshenv: their styles and key bindings are
# not the ones under test.
print -r -- 'unsetopt global_rcs' >$scratch/zdotdir/.zshenv
cat >$scratch/zdotdir/.zshrc <<EOF
PS1='> '
fpath=($completions \$fpath)
autoload -Uz compinit && compinit -u -d $scratch/zdotdir/.zcompdump
zstyle ':completion:*' list-prompt ''
zstyle ':completion:*' menu no
LISTMAX=100000
path=($scratch/path1 '' $scratch/missing $scratch/path2)
cd $scratch/work
compadd() {
  # Calls that only ask which words would match add none.
  if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
    builtin compadd "\$@"
    return
  fi
  local -a added
  builtin compadd -A added "\$@"
  (( \$#added )) && print -rl -- \$added >>$scratch/hits
  builtin compadd "\$@"
}
record-buffer() {
  print -r -- "\$BUFFER" >|$scratch/buffer
  BUFFER=
}
zle -N record-buffer
bindkey '^I' complete-word
bindkey '^T' record-buffer
EOF
# A builtin passes on only what is exported: the settings go through env.
zpty -b shell env ZDOTDIR=$scratch/zdotdir TERM=dumb $zsh_program -i

# Reads what the shell writes until the file $1 exists, for 20 s at most.
wait_for() {
  local chunk deadline=$(( SECONDS + 20 ))
  while [[ ! -e $1 ]]; do
    (( SECONDS < deadline )) || return 1
    while zpty -rt shell chunk; do :; done
    zselect -t 2
  done
  while zpty -rt shell chunk; do :; done
}

typeset -i case_number=0
# complete LINE: types LINE and Tab; leaves the words offered in $offered (sorted) and the line
# afterwards in $line_after.
complete() {
  (( ++case_number ))
  rm -f $scratch/hits $scratch/buffer
  touch $scratch/hits
  zpty -w -n shell "$1"$'\t\x14'
  # A redirection, not touch: the PATH under test holds no programs.
  zpty -w shell ": >|$scratch/done$case_number"
  if ! wait_for $scratch/done$case_number; then
    fail "\"$1\": the shell did not answer"
    offered=() line_after=
    return 1
  fi
  offered=(${(fo)"$(<$scratch/hits)"})
  line_after=$(<$scratch/buffer)
}

# expect LINE WORDS...: exactly WORDS are offered.
expect() {
  local line=$1
  shift
  complete $line || return
  local -a want=(${(o)@})
  if [[ ${(j: :)offered} == ${(j: :)want} ]]; then
    (( ++passed ))
  else
    fail "\"$line\"
  expected: $want
  got:      $offered"
  fi
}

# expect_line LINE AFTER: Tab turns LINE into AFTER.
expect_line() {
  complete $1 || return
  if [[ $line_after == "$2" ]]; then
    (( ++passed ))
  else
    fail "\"$1\" became \"$line_after\", not \"$2\""
  fi
}

hosts=(-rtb -erk -big -van -nif)
profiles=(QKRTB qkerk Mine QKVAN QKNIF)
all_files=(QK.CTL QKRTB.CTL Mine.Ctl TOOLONGNAME.CTL article.txt logs qkerk.ctl reply.pad)

expect 'replypad ' $hosts -f -c --check --dry-run --recover --help -h --version -V
expect 'replypad --' --check --dry-run --recover --help --version
expect 'replypad -rtb -' -f -c
expect 'replypad -NIF -fX -' -c
expect 'replypad -fX -' $hosts -c
expect 'replypad -rtb -c' $profiles
expect 'replypad -rtb -cQ' QKRTB QKVAN QKNIF
expect 'replypad -rtb ' $all_files
expect 'replypad -rtb -fX article.txt reply.pad '
expect 'replypad --dry-run ' $hosts -f -c
expect 'replypad --check ' $hosts -c
expect 'replypad --check -rtb ' -c
expect 'replypad --recover ' $all_files
expect 'replypad --help '
# What Tab leaves on the line: -f and -c without a space, a profile or file with one; names in
# another letter case only when none is spelt as typed.
expect_line 'replypad --d' 'replypad --dry-run '
expect_line 'replypad -R' 'replypad -rtb '
expect_line 'replypad -rtb -fX -' 'replypad -rtb -fX -c'
expect_line 'replypad -rtb -fX -cqkr' 'replypad -rtb -fX -cQKRTB '
expect_line 'replypad -rtb -fX -cq' 'replypad -rtb -fX -cqkerk '
expect_line 'replypad -rtb -fX -Cmi' 'replypad -rtb -fX -CMine '
expect_line 'replypad -rtb -fX a' 'replypad -rtb -fX article.txt '
expect_line 'replypad -rtb -fX article.txt r' 'replypad -rtb -fX article.txt reply.pad '
expect_line 'replypad --recover r' 'replypad --recover reply.pad '
expect_line 'replypad -rtb -fGE' 'replypad -rtb -fGE'

print -r -- "zsh completion: $passed passed, $failed failed"
(( failed == 0 ))
