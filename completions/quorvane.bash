# SPDX-License-Identifier: MIT
# bash completion for quorvane(1)

_quorvane_files()
{
    # bash-completion's helper quotes and marks directories; plain compgen
    # does the job where it is not loaded.
    if declare -F _filedir >/dev/null; then
        _filedir "$@"
    else
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
        compopt -o filenames 2>/dev/null
    fi
}

_quorvane()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()

    local commands="eval plot html"
    local general="-h --help --version"
    local eval_options="-h --help --version -p --precision -x -a -b -c -d
        --decimal-symbol --convert --separator --tree --json --explain"
    local plot_options="-h --help --version -o --output --form -e --expression --color --step
        --x-from --x-to --y-from --y-to --width --height --grid --grid-color
        --grid-space --no-cross --cross-color --background --lines --points
        --y-max-difference --no-clear --labels --json"
    local html_options="-h --help --version --start --value --end --engine --absolute --json"
    local html_commands="title text html links images vars"
    local colours="clBlack clMaroon clGreen clOlive clNavy clPurple clTeal clGray
        clSilver clRed clLime clYellow clBlue clFuchsia clAqua clWhite clMoneyGreen
        clSkyBlue clCream clMedGray clScrollBar clBackground clActiveCaption
        clInactiveCaption clMenu clWindow clWindowFrame clMenuText clWindowText
        clCaptionText clActiveBorder clInactiveBorder clAppWorkSpace clHighlight
        clHighlightText clBtnFace clBtnShadow clGrayText clBtnText
        clInactiveCaptionText clBtnHighlight cl3DDkShadow cl3DLight clInfoText
        clInfoBk clHotLight clGradientActiveCaption clGradientInactiveCaption
        clMenuHighlight clMenuBar"

    # The command is the first word that is not an option.
    local command="" at i
    for ((at = 1; at < COMP_CWORD; at++)); do
        case ${COMP_WORDS[at]} in
            -*) ;;
            *) command=${COMP_WORDS[at]}; break ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$general" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return 0
    fi

    # After --, only expressions follow.
    for ((i = at + 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && return 0
    done

    case $command in
        eval)
            case $prev in
                -p|--precision|-x|-a|-b|-c|-d|--decimal-symbol|--separator) return 0 ;;
            esac
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W "$eval_options" -- "$cur"))
            ;;
        plot)
            case $prev in
                -o|--output|--form) _quorvane_files; return 0 ;;
                --color|--grid-color|--cross-color|--background)
                    COMPREPLY=($(compgen -W "$colours" -- "$cur")); return 0 ;;
                -e|--expression|--step|--x-from|--x-to|--y-from|--y-to|\
                --width|--height|--grid-space|--y-max-difference) return 0 ;;
            esac
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W "$plot_options" -- "$cur"))
            ;;
        html)
            case $prev in
                --start|--value|--end) return 0 ;;
                --engine)
                    COMPREPLY=($(compgen -W "static web" -- "$cur"))
                    return 0
                    ;;
            esac
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$html_options" -- "$cur"))
                return 0
            fi
            # The first word after html is what to read, the second the source.
            local words=0
            for ((i = at + 1; i < COMP_CWORD; i++)); do
                case ${COMP_WORDS[i]} in
                    --start|--value|--end|--engine) ((i++)) ;;
                    -*) ;;
                    *) ((words++)) ;;
                esac
            done
            if ((words == 0)); then
                COMPREPLY=($(compgen -W "$html_commands" -- "$cur"))
            elif ((words == 1)); then
                _quorvane_files
            fi
            ;;
    esac
    return 0
}
complete -F _quorvane quorvane
