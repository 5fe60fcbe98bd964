# bash completion for plimtone-render and tonekiln-convert     -*- shell-script -*-
# Installed as completions/plimtone-render, with completions/tonekiln-convert a link to it.
# Options come from each program's own --help, so that a new option is completed as soon as
# the program has it. Patches are *.pl2 files, WAV files *.wav, ROM files *.rom; folders are
# offered wherever a path goes. The export options offer their choices.

# Prints every option that "$1 --help" lists: the words that start an option line
# ("  -o, --output PATH   ..."), up to the first one that is not an option.
_plimtone_options()
{
    local line word
    local -a line_words
    while IFS= read -r line; do
        [[ $line =~ ^[[:space:]]+- ]] || continue
        read -ra line_words <<<"${line//,/ }"
        for word in "${line_words[@]}"; do
            [[ $word == -* ]] || break
            printf '%s\n' "${word%%=*}"
        done
    done < <("$1" --help 2>/dev/null)
}

_plimtone_render()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -o | --output | --dump-int32)
            _filedir
            return
            ;;
        --rom-dir)
            _filedir -d
            return
            ;;
        --wave1 | --wave2)
            _filedir wav
            return
            ;;
        --category)
            # The ids the program lists, the first word of each line; nothing when it
            # cannot list them.
            local listing line id
            local -a ids=()
            listing=$("$1" --list-categories 2>/dev/null) || return
            while IFS= read -r line; do
                read -r id _ <<<"$line"
                [[ -n $id ]] && ids+=("$id")
            done <<<"$listing"
            COMPREPLY=($(compgen -W '"${ids[@]}"' -- "$cur"))
            return
            ;;
        --amount)
            COMPREPLY=($(compgen -W 'little more' -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'wav flac ogg opus' -- "$cur"))
            return
            ;;
        --rate)
            COMPREPLY=($(compgen -W '11025 22050 44100 48000' -- "$cur"))
            return
            ;;
        --bits)
            COMPREPLY=($(compgen -W '8 16 24 32f' -- "$cur"))
            return
            ;;
        --max-size | --general-pitch | --seed | -j | --jobs | --count | --vary | --peak)
            return # a number
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_plimtone_options "$1")' -- "$cur"))
        return
    fi
    _filedir pl2
} &&
    complete -F _plimtone_render plimtone-render

_tonekiln_convert()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -o | --output)
            _filedir rom
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_plimtone_options "$1")' -- "$cur"))
        return
    fi
    _filedir wav
} &&
    complete -F _tonekiln_convert tonekiln-convert

# ex: filetype=sh
