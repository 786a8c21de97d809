# bash completion for replypad: its switches, the profiles for -c, and the article and PAD files.
#
# Installed as share/bash-completion/completions/replypad, where bash-completion loads it the
# first time replypad is completed; or source it from ~/.bashrc.

# Adds to COMPREPLY each candidate that begins with $1: as spelt if any does, else in any letter
# case, as replypad itself takes switches and profile names.
_replypad_add_matching() {
  local typed=$1 candidate
  shift
  local -a exact=() folded=()
  for candidate in "$@"; do
    if [[ $candidate == "$typed"* ]]; then
      exact+=("$candidate")
    elif [[ ${candidate,,} == "${typed,,}"* ]]; then
      folded+=("$candidate")
    fi
  done
  if ((${#exact[@]})); then
    COMPREPLY+=("${exact[@]}")
  else
    COMPREPLY+=("${folded[@]}")
  fi
}

# The profile names -c takes: <NAME>.CTL in the current directory and along PATH, in any letter
# case, each name once (the first found, as a run finds it first).
_replypad_profiles() {
  # Bytes, not characters, in the length and the letter case.
  local LC_ALL=C directory file name
  local -a directories=() names=()
  local -A seen=()
  IFS=: read -r -a directories <<<"$PATH"
  for directory in . "${directories[@]}"; do
    [[ -n $directory && -d $directory ]] || continue
    for file in "$directory"/*.[Cc][Tt][Ll]; do
      [[ -f $file ]] || continue
      name=${file##*/}
      name=${name%.*}
      # QK.CTL is the viewer's control file, not a profile; a run keeps 9 bytes of a name, so a
      # longer one would name another file.
      [[ -n $name && ${name^^} != QK ]] || continue
      ((${#name} <= 9)) || continue
      [[ -z ${seen[${name^^}]-} ]] || continue
      seen[${name^^}]=1
      names+=("$name")
    done
  done
  # printf given no names would still print an empty line, which -c would offer as a name.
  ((${#names[@]})) && printf '%s\n' "${names[@]}"
  return 0
}

# File names for the article and the PAD file; bash-completion's own when it is loaded.
_replypad_files() {
  if declare -F _filedir >/dev/null; then
    _filedir
  else
    compopt -o filenames
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
  fi
}

_replypad() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local -a hosts=(-rtb -erk -big -van -nif)
  local -a firsts=(--check --dry-run --recover --help -h --version -V)
  COMPREPLY=()

  # What the first word asks for; the words of a run start after --dry-run, those of a check
  # after --check.
  local mode=run first=1
  if ((COMP_CWORD > 1)); then
    case ${COMP_WORDS[1]} in
      --dry-run) first=2 ;;
      --check) mode=check first=2 ;;
      --recover) mode=recover ;;
      --help | -h | --version | -V) return 0 ;;
    esac
  fi
  if [[ $mode == recover ]]; then
    ((COMP_CWORD == 2)) && _replypad_files
    return 0
  fi

  # What is given already, read as replypad reads it: a host switch in any letter case and by
  # its first four characters, -f and -c in either case, any other word a path.
  local host=0 position=0 profile=0 paths=0 i word
  for ((i = first; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i],,}
    case $word in
      -rtb* | -erk* | -big* | -van* | -nif*) host=1 ;;
      -f*) position=1 ;;
      -c*) profile=1 ;;
      *) paths=$((paths + 1)) ;;
    esac
  done

  # -c takes its profile in the same word.
  if [[ ${cur,,} == -c* ]]; then
    local switch=${cur:0:2} name
    local -a profiles=()
    while IFS= read -r name; do
      profiles+=("$switch$name")
    done < <(_replypad_profiles)
    _replypad_add_matching "$cur" "${profiles[@]}"
    return 0
  fi
  # The position string is the viewer's to give: nothing to offer.
  [[ $mode == run && ${cur,,} == -f* ]] && return 0

  # A run without a host switch writes no template: until one is given, an empty word offers
  # the switches rather than the files. A check takes no files at all.
  if [[ $cur == -* || ($cur == "" && ($host == 0 || $mode == check)) ]]; then
    local -a switches=()
    ((host)) || switches+=("${hosts[@]}")
    [[ $mode == check || $position == 1 ]] || switches+=(-f)
    ((profile)) || switches+=(-c)
    ((COMP_CWORD == 1)) && switches+=("${firsts[@]}")
    _replypad_add_matching "$cur" "${switches[@]}"
    # -f and -c take their value in the same word.
    [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == -[fc] ]] && compopt -o nospace
    return 0
  fi

  [[ $mode == run ]] && ((paths < 2)) && _replypad_files
  return 0
}

complete -F _replypad replypad
