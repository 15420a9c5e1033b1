#!/usr/bin/env bash
# completion_test.sh COMPLETION: the bash completion of veltrano-mini-cli
# offers the commands, the options of the command at hand and file names
# where a FILE goes.
set -uo pipefail
source /usr/share/bash-completion/bash_completion || {
    echo "bash-completion is missing: run scripts/setup.sh --tests" >&2
    exit 1
}
source "$1"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir units
touch kotlarnica.json state.bin

failures=0
# expect "REPLIES" WORD...: completing the last word after the others gives
# REPLIES (sorted, space separated). "=" stands alone as bash splits it.
expect()
{
    local want=$1
    shift
    COMP_WORDS=(veltrano-mini-cli "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_LINE=${COMP_LINE// = /=} # as typed: --simulate=STATE
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _veltrano_mini_cli 2>/dev/null
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$want" ]]; then
        echo "FAIL: veltrano-mini-cli $*|  want [$want]  got [$got]"
        failures=$((failures + 1))
    fi
}

commands="backup diff help list memory provision restore status"
globals="--help --json --no-progress --path --progress --quiet --serial --simulate --simulate= --units --version"

expect "$commands" ""
expect "restore" "--json" "--serial" "A1B2" "r"
expect "memory" "--path" "/dev/hidraw3" "m"
expect "$globals" "--"
expect "--json" "--j"
expect "--watch" "status" "--w"
expect "--all" "restore" "kotlarnica.json" "--a"
expect "--no-progress --no-verify" "restore" "--n"
expect "" "list" "--w"
expect "--dry-run" "restore" "--d"
expect "--transliterate" "diff" "--t"
expect "--count" "provision" "--co"
expect "--timeout" "provision" "--t"
expect "" "provision" "--count" ""
expect "" "provision" "--timeout" ""
# FILE arguments: file and folder names, only for the one FILE
for command in backup restore diff memory provision; do
    expect "kotlarnica.json state.bin units" "$command" ""
    expect "kotlarnica.json" "$command" "k"
    expect "" "$command" "kotlarnica.json" ""
done
expect "kotlarnica.json" "--serial" "A1B2" "diff" "k"
# --simulate=STATE names a file; a serial number is not completed
expect "state.bin" "--simulate" "=" "st"
expect "kotlarnica.json state.bin units" "--simulate" "=" ""
expect "" "--serial" ""
expect "" "--units" ""
expect "list" "--simulate" "--units" "3" "l"
expect "provision" "help" "p"
expect "" "help" "backup" ""
expect "" "list" ""

# after --, a word that begins with a dash is a file
touch -- -odd.json
expect "-odd.json" "diff" "--" "-o"
expect "" "diff" "--" "-odd.json" ""

if ((failures)); then
    echo "$failures completion(s) wrong"
    exit 1
fi
echo "completion: all cases as expected"
